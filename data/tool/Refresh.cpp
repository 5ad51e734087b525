#include "Refresh.h"

#include "Builder.h"
#include "Facts.h"
#include "Refreshing.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <set>

namespace zorvatel::data {

namespace {

constexpr int listedAtMost = 50;

using namespace refreshing;

// The columns a publisher's file must have, found by name; false, with the
// problem, when one is missing.
bool findColumns(const PublisherFile &file, const QStringList &names, QList<int> *fields, QList<Problem> *problems)
{
    QStringList missing;
    for (const QString &name : names) {
        fields->append(file.column(name));
        if (fields->last() < 0)
            missing << name;
    }
    if (!missing.isEmpty())
        problems->append({file.path, 1,
                          QStringLiteral("the header lacks %1 (it reads \"%2\")")
                              .arg(missing.join(QStringLiteral(", ")), file.header.join(QLatin1Char(';')).left(200))});
    return missing.isEmpty();
}

// Every record has as many fields as the header.
bool wholeRecords(const PublisherFile &file, QList<Problem> *problems)
{
    const int before = problems->size();
    for (const CsvRecord &record : file.records) {
        if (record.fields.size() != file.header.size())
            problems->append(
                {file.path, record.line,
                 QStringLiteral("has %1 fields, the header has %2").arg(record.fields.size()).arg(file.header.size())});
    }
    return problems->size() == before;
}

// A record as the refresh writes it: its fields in the table's column
// order, ID last.
using Row = QStringList;

// Our data file as read and checked, its records where the reader put them.
struct DataFile
{
    CsvFile csv;
    QList<int> fieldOf; // each table column's field, ID last

    QStringView value(qsizetype record, int column) const
    {
        return csv.records.at(record).fields.at(fieldOf.at(column));
    }
};

// How a table's records are known and named by a refresh.
struct Identity
{
    QList<int> columns; // the key's columns, in Key order
    QList<int> shown;   // the columns a report names a record by

    Key of(const DataFile &data, qsizetype record) const
    {
        Key key;
        key.a = data.value(record, columns.at(0));
        if (columns.size() > 1)
            key.b = data.value(record, columns.at(1));
        if (columns.size() > 2)
            key.c = data.value(record, columns.at(2));
        return key;
    }

    // A new row of a target: its key and value in their columns.
    void fill(const Target &target, int valueColumn, Row *row) const
    {
        (*row)[columns.at(0)] = target.key.a.toString();
        if (columns.size() > 1)
            (*row)[columns.at(1)] = target.key.b.toString();
        if (columns.size() > 2)
            (*row)[columns.at(2)] = target.key.c.toString();
        if (valueColumn >= 0)
            (*row)[valueColumn] = target.value.toString();
    }

    // "Obec, Okres, PSČ" as a report names a record.
    template <typename ValueAt>
    QString named(ValueAt valueAt) const
    {
        QString name;
        for (const int column : shown) {
            if (!name.isEmpty())
                name += QLatin1String(", ");
            name += valueAt(column);
        }
        return name;
    }
};

// What the publisher's file makes of our table: the records that stay, in
// their order, then the new ones.
struct Reconciled
{
    struct Kept
    {
        qsizetype record;
        qsizetype changedBy; // the target whose value it takes; -1: none
    };
    std::vector<Kept> kept;
    QList<Row> added;
    std::vector<qsizetype> removedRecords;
    std::vector<qsizetype> returnedRecords; // of the retired file
    RefreshReport report;
    qint64 highestId = 0;
};

Reconciled reconcile(const DataFile &existing, const DataFile &retired, const Targets &targets,
                     const Identity &identity, qint64 highestId, const std::function<void(Row *)> &completeNew)
{
    Reconciled result;
    const int id = int(existing.fieldOf.size()) - 1;
    std::vector<bool> present(size_t(targets.list.size()), false);
    result.kept.reserve(size_t(existing.csv.records.size()));
    // Our rows mostly stand in the order of the list they were made from:
    // the target after the last one found is tried before the index.
    qsizetype next = 0;
    for (qsizetype record = 0; record < existing.csv.records.size(); ++record) {
        const auto valueAt = [&](int column) { return existing.value(record, column); };
        highestId = qMax(highestId, valueAt(id).toLongLong());
        const Key key = identity.of(existing, record);
        const qsizetype found =
            next < targets.list.size() && targets.list.at(next).key == key ? next : targets.find(key);
        if (found >= 0)
            next = found + 1;
        if (found < 0 || present[size_t(found)]) {
            result.report.removed << identity.named(valueAt);
            result.removedRecords.push_back(record);
            continue;
        }
        present[size_t(found)] = true;
        const Target &target = targets.list.at(found);
        if (targets.valueColumn < 0 || valueAt(targets.valueColumn) == target.value) {
            ++result.report.kept;
            result.kept.push_back({record, -1});
            continue;
        }
        ++result.report.changed;
        result.report.changedRows << identity.named(
            [&](int column) { return column == targets.valueColumn ? target.value : valueAt(column); });
        result.kept.push_back({record, found});
    }
    // Records that went once: found by their keys, they come back as they
    // were, with the value the list gives now.
    QHash<Key, qsizetype> retiredOfKey;
    for (qsizetype record = 0; record < retired.csv.records.size(); ++record)
        retiredOfKey.insert(identity.of(retired, record), record);
    for (qsizetype t = 0; t < targets.list.size(); ++t) {
        if (present[size_t(t)])
            continue;
        Row row(id + 1);
        const qsizetype back = retiredOfKey.value(targets.list.at(t).key, -1);
        if (back >= 0) {
            for (int c = 0; c <= id; ++c)
                row[c] = retired.value(back, c).toString();
            if (targets.valueColumn >= 0)
                row[targets.valueColumn] = targets.list.at(t).value.toString();
            retiredOfKey.remove(targets.list.at(t).key);
            result.returnedRecords.push_back(back);
            result.report.returned << identity.named([&row](int column) { return QStringView(row.at(column)); });
        } else {
            identity.fill(targets.list.at(t), targets.valueColumn, &row);
            row[id] = QString::number(++highestId);
            completeNew(&row);
            result.report.added << identity.named([&row](int column) { return QStringView(row.at(column)); });
        }
        result.added.append(row);
    }
    result.highestId = highestId;
    return result;
}

// Česká pošta's parts of municipalities: a row per part, district and
// postal code, and a row under the municipality's own name where none of
// its parts bears it. The postal codes are written in `postalCode`, which
// outlives the targets.
bool postTargets(const PublisherFile &file, PostalCodes *postalCode, Targets *targets, QList<Problem> *problems)
{
    QList<int> fields;
    if (!findColumns(
            file,
            {QStringLiteral("nazcobce"), QStringLiteral("psc"), QStringLiteral("nazobce"), QStringLiteral("nazokresu")},
            &fields, problems)
        || !wholeRecords(file, problems))
        return false;
    // The municipalities' own names, each once where the list keeps a
    // municipality's parts together (as it does).
    QList<Key> municipalities;
    const int before = problems->size();
    // Room for the rows under the municipalities' own names too.
    targets->reserve(file.records.size() + file.records.size() / 8);
    for (const CsvRecord &record : file.records) {
        const QStringView part = QStringView(record.fields.at(fields.at(0))).trimmed();
        const QStringView code = (*postalCode)(record.fields.at(fields.at(1)));
        const QStringView municipality = QStringView(record.fields.at(fields.at(2))).trimmed();
        const QStringView district = QStringView(record.fields.at(fields.at(3))).trimmed();
        if (code.isEmpty()) {
            problems->append(
                {file.path, record.line,
                 QStringLiteral("the postal code \"%1\" is not of five digits").arg(record.fields.at(fields.at(1)))});
            continue;
        }
        if (part.isEmpty() || municipality.isEmpty() || district.isEmpty()) {
            problems->append({file.path, record.line, QStringLiteral("has an empty name of a place or district")});
            continue;
        }
        targets->add(Target{{part, district, code}, {}});
        const Key own{municipality, district, code};
        if (municipalities.isEmpty() || !(municipalities.constLast() == own))
            municipalities.append(own);
    }
    // After every part: a municipality gets a row of its own name only where
    // none of its parts has it.
    for (const Key &own : std::as_const(municipalities))
        targets->add(Target{own, {}});
    return problems->size() == before;
}

// The central bank's code list: a row per bank code with its provider.
bool bankTargets(const PublisherFile &file, int nameColumn, Targets *targets, QList<Problem> *problems)
{
    QList<int> fields;
    if (!findColumns(file, {QStringLiteral("Kód platebního styku"), QStringLiteral("Poskytovatel platebních služeb")},
                     &fields, problems)
        || !wholeRecords(file, problems))
        return false;
    targets->valueColumn = nameColumn;
    const int before = problems->size();
    for (const CsvRecord &record : file.records) {
        const QStringView value = QStringView(record.fields.at(fields.at(0))).trimmed();
        const QStringView provider = QStringView(record.fields.at(fields.at(1))).trimmed();
        if (!isBankCode(value)) {
            problems->append(
                {file.path, record.line, QStringLiteral("the bank code \"%1\" is not of four digits").arg(value)});
            continue;
        }
        if (provider.isEmpty()) {
            problems->append({file.path, record.line, QStringLiteral("has no provider's name")});
            continue;
        }
        if (!targets->add(Target{{value, {}, {}}, provider}))
            problems->append({file.path, record.line, QStringLiteral("repeats the bank code %1").arg(value)});
    }
    return problems->size() == before;
}

// The data file as the refresh leaves it, ID first as the data files have it.
QByteArray dataCsv(const TableSpec &spec, const DataFile &existing, const Targets &targets, const Reconciled &result)
{
    const QStringList names = spec.columnNames();
    const int id = int(names.size()) - 1;
    QByteArray out = csvLine(QStringList{QStringLiteral("ID")} + names.mid(0, id));
    out.reserve(out.size() + (existing.csv.records.size() + result.added.size()) * 48);
    QStringList line(names.size());
    for (const Reconciled::Kept &kept : result.kept) {
        const QStringList &fields = existing.csv.records.at(kept.record).fields;
        line[0] = fields.at(existing.fieldOf.at(id));
        for (int c = 0; c < id; ++c)
            line[c + 1] = fields.at(existing.fieldOf.at(c));
        if (kept.changedBy >= 0)
            line[targets.valueColumn + 1] = targets.list.at(kept.changedBy).value.toString();
        appendCsvLine(&out, line);
    }
    for (const Row &row : result.added) {
        line[0] = row.at(id);
        for (int c = 0; c < id; ++c)
            line[c + 1] = row.at(c);
        appendCsvLine(&out, line);
    }
    return out;
}

// The retired file as the refresh leaves it: the records that stay retired,
// then those removed now (which replace a retired row of the same ID: the
// data file may have been put back from an older copy).
QByteArray retiredCsv(const TableSpec &spec, const DataFile &existing, const DataFile &retired,
                      const Reconciled &result)
{
    const QStringList names = spec.columnNames();
    const int id = int(names.size()) - 1;
    QByteArray out = csvLine(QStringList{QStringLiteral("ID")} + names.mid(0, id));
    QStringList line(names.size());
    const auto append = [&](const DataFile &file, qsizetype record) {
        line[0] = file.value(record, id).toString();
        for (int c = 0; c < id; ++c)
            line[c + 1] = file.value(record, c).toString();
        appendCsvLine(&out, line);
    };
    const std::set<qsizetype> returned(result.returnedRecords.begin(), result.returnedRecords.end());
    QSet<QStringView> removedIds;
    for (const qsizetype record : result.removedRecords)
        removedIds.insert(existing.value(record, id));
    for (qsizetype record = 0; record < retired.csv.records.size(); ++record) {
        if (!returned.count(record) && !removedIds.contains(retired.value(record, id)))
            append(retired, record);
    }
    for (const qsizetype record : result.removedRecords)
        append(existing, record);
    return out;
}

} // namespace

qsizetype mostRemoved(qsizetype records)
{
    return qMax<qsizetype>(records / 50, 3);
}

QString retiredFileName(const QString &dataFileName)
{
    return QStringLiteral("retired-") + dataFileName;
}

QString RefreshReport::toText() const
{
    QString text = QStringLiteral("%1: %2 kept, %3 changed, %4 new, %5 back, %6 removed\n")
                       .arg(dataFile)
                       .arg(kept)
                       .arg(changed)
                       .arg(added.size())
                       .arg(returned.size())
                       .arg(removed.size());
    const auto list = [&text](const char *what, const QStringList &rows) {
        for (qsizetype i = 0; i < rows.size() && i < listedAtMost; ++i)
            text += QStringLiteral("  %1 %2\n").arg(QLatin1String(what), rows.at(i));
        if (rows.size() > listedAtMost)
            text += QStringLiteral("  … and %1 more\n").arg(rows.size() - listedAtMost);
    };
    list("new:", added);
    list("back:", returned);
    list("removed:", removed);
    list("changed:", changedRows);
    if (!unknownPostalCodes.isEmpty())
        text += QStringLiteral("  postal codes with no known post office (Pošta left empty): %1\n")
                    .arg(unknownPostalCodes.join(QStringLiteral(", ")));
    return text;
}

bool refreshFromPublisher(Publisher publisher, const QString &publisherPath, const QString &dataFolder,
                          const RefreshOptions &options, RefreshReport *report, QList<Problem> *problems)
{
    const TableSpec &spec =
        *tableSpec(publisher == Publisher::CeskaPosta ? QStringLiteral("PSC") : QStringLiteral("BANKY"));
    const QDir folder(dataFolder);
    const QString dataPath = folder.filePath(spec.fileName);
    const QString idsPath = folder.filePath(QString::fromLatin1(highestIdsFile));
    const QString datesPath = folder.filePath(QString::fromLatin1(dataDatesFile));
    const QString retiredPath = folder.filePath(retiredFileName(spec.fileName));

    PublisherFile file;
    DataFile existing;
    DataFile retired;
    TableFacts highestIds;
    TableFacts dates;
    if (!readPublisherFile(publisherPath, &file, problems) || !readCsv(dataPath, &existing.csv, problems)
        || !checkTableFile(spec, existing.csv, &existing.fieldOf, problems)
        || !readTableFacts(idsPath, QStringLiteral("highest_id"), false, &highestIds, problems)
        || !readTableFacts(datesPath, QStringLiteral("date"), true, &dates, problems))
        return false;
    const bool hasRetired = QFileInfo::exists(retiredPath);
    if (hasRetired
        && (!readCsv(retiredPath, &retired.csv, problems)
            || !checkTableFile(spec, retired.csv, &retired.fieldOf, problems)))
        return false;

    const QStringList names = spec.columnNames();
    Targets targets;
    Identity identity;
    PostalCodes postalCodes;
    std::function<void(Row *)> completeNew = [](Row *) {};
    // Each postal code has one delivering office: the one our rows give.
    std::vector<QStringView> officeOfCode;
    QStringList unknownCodes;
    QSet<QString> unknownSeen;
    if (publisher == Publisher::CeskaPosta) {
        if (!postTargets(file, &postalCodes, &targets, problems))
            return false;
        const int obec = int(names.indexOf(QStringLiteral("Obec")));
        const int okres = int(names.indexOf(QStringLiteral("Okres")));
        const int psc = int(names.indexOf(QStringLiteral("PSČ")));
        const int posta = int(names.indexOf(QStringLiteral("Pošta")));
        identity.columns = {obec, okres, psc};
        identity.shown = {obec, okres, psc};
        officeOfCode.resize(100000);
        for (const DataFile *rows : {&existing, &retired}) {
            for (qsizetype record = 0; record < rows->csv.records.size(); ++record) {
                const QStringView office = rows->value(record, posta);
                const int code = postalNumber(rows->value(record, psc));
                if (!office.isEmpty() && code >= 0 && officeOfCode[size_t(code)].isEmpty())
                    officeOfCode[size_t(code)] = office;
            }
        }
        completeNew = [&, psc, posta](Row *row) {
            const QString &code = row->at(psc);
            const QStringView office = officeOfCode[size_t(postalNumber(code))];
            if (!office.isEmpty())
                (*row)[posta] = office.toString();
            else if (!unknownSeen.contains(code)) {
                unknownSeen.insert(code);
                unknownCodes << code;
            }
        };
    } else {
        const int code = int(names.indexOf(QStringLiteral("SKP")));
        const int name = int(names.indexOf(QStringLiteral("Názevbanky")));
        if (!bankTargets(file, name, &targets, problems))
            return false;
        identity.columns = {code};
        identity.shown = {code, name};
    }

    const Reconciled result =
        reconcile(existing, retired, targets, identity, highestIds.value(spec.table).toLongLong(), completeNew);
    *report = result.report;
    report->dataFile = dataPath;
    report->unknownPostalCodes = unknownCodes;

    const qsizetype before = existing.csv.records.size();
    if (!options.force && report->removed.size() > mostRemoved(before)) {
        problems->append({publisherPath, 0,
                          QStringLiteral("would remove %1 of the %2 records of %3, more than the %4 a list of "
                                         "that size may lose at once (a list cut short?); nothing was changed "
                                         "(give --force if that is right)")
                              .arg(report->removed.size())
                              .arg(before)
                              .arg(spec.fileName)
                              .arg(mostRemoved(before))});
        return false;
    }
    if (options.dryRun)
        return true;

    highestIds.insert(spec.table, QString::number(result.highestId));
    const QDate date =
        options.sourceDate.isValid() ? options.sourceDate : QFileInfo(publisherPath).lastModified().toUTC().date();
    dates.insert(spec.table, date.toString(Qt::ISODate));
    QList<QPair<QString, QByteArray>> files{{dataPath, dataCsv(spec, existing, targets, result)},
                                            {idsPath, tableFactsCsv(QStringLiteral("highest_id"), highestIds)},
                                            {datesPath, tableFactsCsv(QStringLiteral("date"), dates)}};
    if (hasRetired || !result.removedRecords.empty())
        files.append({retiredPath, retiredCsv(spec, existing, retired, result)});
    return writeAllOrNone(files, problems);
}

} // namespace zorvatel::data
