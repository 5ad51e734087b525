/*
 * Turns the table data files into a finished directory database and keeps those files up to date
 * from public lists. checkTableFile and readTableData read a data file through readCsv, map the
 * table's columns (ID last) to the file's fields, and collect every problem with its line.
 * buildDirectoryDatabase reads all directory tables and their source dates, then writes one
 * database under a temporary name that a single rename puts in place. importPublicFile matches a
 * public file's records to the existing data file by natural key so they keep their IDs, and
 * numbers new records above the stored highest ID. It then writes the data file and
 * highest-ids.csv together through writeAllOrNone, while ensureNotesDatabase creates an empty
 * notes database only where none exists.
 */
#include "Builder.h"

#include "Facts.h"

#include "database/Database.h"
#include "database/DirectoryInfo.h"
#include "notesdata/NotesSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zorvatel::data {

namespace {

// The rows of a table as values to bind: text, and the key (last) as a
// whole number.
QList<QVariantList> boundRows(const QList<QStringList> &rows)
{
    QList<QVariantList> bound;
    bound.reserve(rows.size());
    for (const QStringList &row : rows) {
        QVariantList values;
        values.reserve(row.size());
        for (int i = 0; i < row.size() - 1; ++i)
            values.append(row.at(i));
        // The ID text has already been checked as a positive whole number, so "42" binds as the
        // integer 42 rather than as text; every other field stays text, empty ones included.
        values.append(row.last().toLongLong());
        bound.append(values);
    }
    return bound;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "ddd dd"
bool validPostalCode(const QString &value)
{
    return value.size() == 6 && isDigit(value.at(0)) && isDigit(value.at(1)) && isDigit(value.at(2))
        && value.at(3) == u' ' && isDigit(value.at(4)) && isDigit(value.at(5));
}

bool validBankCode(const QString &value)
{
    return value.size() == 4 && std::all_of(value.begin(), value.end(), isDigit);
}

} // namespace

bool checkTableFile(const TableSpec &spec, const CsvFile &file, QList<int> *fieldOf, QList<Problem> *problems)
{
    // Problems already in the list belong to other files; only those from `before` on count toward
    // this file's result and are reordered below.
    const int before = problems->size();
    const QStringList names = spec.columnNames();
    fieldOf->clear();
    for (const QString &name : names) {
        // A missing column is recorded as -1 in fieldOf, but checking goes on so that every header
        // problem is reported in one run.
        const int index = static_cast<int>(file.header.indexOf(name));
        if (index < 0)
            problems->append({file.path, 1, QStringLiteral("the header lacks the column \"%1\"").arg(name)});
        fieldOf->append(index);
    }
    for (const QString &name : std::as_const(file.header)) {
        if (!names.contains(name))
            problems->append({file.path, 1, QStringLiteral("the header names an unknown column \"%1\"").arg(name)});
    }
    // The record checks below index through fieldOf, so they run only on a complete header with no
    // unknown names.
    if (problems->size() > before)
        return false;

    // columnNames() ends with the ID, so the last mapped field holds each record's ID.
    const int idField = fieldOf->last();
    // If listColumn is not among the names this is -1, and the emptiness check below never fires.
    const int listColumn = static_cast<int>(names.indexOf(spec.listColumn));
    // Each ID with its line, sorted once the records are read: a repeated
    // ID stands next to its first line.
    std::vector<std::pair<qint64, int>> ids;
    ids.reserve(size_t(file.records.size()));
    for (const CsvRecord &record : std::as_const(file.records)) {
        const auto problem = [&](const QString &message) { problems->append({file.path, record.line, message}); };
        // A record of the wrong width is reported once and skipped, since its fields cannot be
        // matched to columns by position.
        if (record.fields.size() != file.header.size()) {
            problem(
                QStringLiteral("has %1 fields, the header has %2").arg(record.fields.size()).arg(file.header.size()));
            continue;
        }
        const QString &idValue = record.fields.at(idField);
        bool isNumber = false;
        const qint64 id = idValue.toLongLong(&isNumber);
        // toLongLong fails on text such as "12a" or "", and zero or negative IDs are refused; only
        // valid IDs join the duplicate check.
        if (!isNumber || id <= 0)
            problem(QStringLiteral("the ID \"%1\" is not a positive whole number").arg(idValue));
        else
            ids.emplace_back(id, record.line);

        for (int c = 0; c < spec.columns.size(); ++c) {
            const ColumnSpec &column = spec.columns.at(c);
            const QString &value = record.fields.at(fieldOf->at(c));
            if (c == listColumn && value.trimmed().isEmpty())
                problem(QStringLiteral("the list column \"%1\" is empty").arg(column.name));
            // An empty postal code is accepted; only a filled one must match, so "123 45" passes
            // and "12345" fails.
            if (column.check == Check::PostalCode && !value.isEmpty() && !validPostalCode(value))
                problem(QStringLiteral("the postal code \"%1\" in \"%2\" is not of the form ddd dd")
                            .arg(value, column.name));
            // A bank code is required: an empty value fails the four-digit test.
            if (column.check == Check::BankCode && !validBankCode(value))
                problem(QStringLiteral("the bank code \"%1\" is not of four digits").arg(value));
        }
    }
    std::sort(ids.begin(), ids.end());
    // unsorted marks where duplicate-ID problems begin; if any were added, all of this file's
    // problems are stably re-sorted by line, so those of one line keep the order they were found
    // in.
    const qsizetype unsorted = problems->size();
    // `first` stays on the earliest entry of the current run of equal IDs.
    for (size_t i = 1, first = 0; i < ids.size(); ++i) {
        if (ids[i].first != ids[first].first)
            first = i;
        else
            problems->append(
                {file.path, ids[i].second,
                 QStringLiteral("duplicate ID %1 (first at line %2)").arg(ids[i].first).arg(ids[first].second)});
    }
    // In the order of the lines, as the rest.
    if (problems->size() > unsorted)
        std::stable_sort(problems->begin() + before, problems->end(),
                         [](const Problem &a, const Problem &b) { return a.line < b.line; });
    return problems->size() == before;
}

bool readTableData(const TableSpec &spec, const QString &path, TableData *data, QList<Problem> *problems)
{
    // spec is set before reading so the TableData names its table even when reading fails, and
    // rows are cleared so a failed read leaves none.
    data->spec = &spec;
    data->rows.clear();
    CsvFile file;
    QList<int> fieldOf;
    if (!readCsv(path, &file, problems) || !checkTableFile(spec, file, &fieldOf, problems))
        return false;
    data->rows.reserve(file.records.size());
    for (const CsvRecord &record : std::as_const(file.records)) {
        QStringList row;
        row.reserve(fieldOf.size());
        // Fields are picked through fieldOf, so each row is in the spec's column order with the ID
        // last, whatever order the file's header used.
        for (int index : std::as_const(fieldOf))
            row.append(record.fields.at(index));
        data->rows.append(row);
    }
    return true;
}

bool buildDirectoryDatabase(const QString &dataFolder, const QString &outputPath, QList<Problem> *problems)
{
    QList<TableData> tables;
    bool ok = true;
    for (const TableSpec &spec : directoryTables()) {
        TableData data;
        // The read comes before `&& ok`, so every table is read and all their problems are
        // reported even after one fails.
        ok = readTableData(spec, QDir(dataFolder).filePath(spec.fileName), &data, problems) && ok;
        tables.append(data);
    }
    // The date of each table's source; the data as a whole is as old as its
    // oldest source.
    QMap<QString, QDate> dates;
    ok = readDataDates(dataFolder, &dates, problems) && ok;
    if (!ok)
        return false;
    QList<QVariantList> facts;
    QDate oldest;
    // QMap iterates by table name, so the source-date facts are stored in that order while the
    // earliest date is tracked.
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        facts.append(
            {QLatin1String(database::DirectoryInfo::sourceDatePrefix) + it.key(), it.value().toString(Qt::ISODate)});
        if (!oldest.isValid() || it.value() < oldest)
            oldest = it.value();
    }
    // The overall data date goes first; readDataDates has already made every date valid, so oldest
    // is valid given at least one directory table.
    facts.prepend({QString::fromLatin1(database::DirectoryInfo::dataDateKey), oldest.toString(Qt::ISODate)});

    const QString temporary = outputPath + QStringLiteral(".new");
    // Leftovers of an earlier failed run are removed so the build does not start on top of them.
    QFile::remove(temporary);
    {
        QString error;
        auto db = database::Database::create(temporary, &error);
        // Journaling and syncing are off and everything runs in one transaction; a build that
        // fails anywhere discards the temporary file whole, so it needs no recovery.
        bool written = db && db->run(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN"), &error);
        // The && chain stops at the first failed statement, leaving its message in `error`; later
        // steps are skipped, not run.
        for (const TableData &data : std::as_const(tables)) {
            written = written && db->run(data.spec->createTableSql(), &error)
                && db->executeEach(data.spec->insertSql(), boundRows(data.rows), &error)
                && db->run(data.spec->createIndexSql(), &error);
        }
        written = written && db->run(database::DirectoryInfo::createTableSql(), &error)
            && db->executeEach(database::DirectoryInfo::insertSql(), facts, &error)
            && db->run(QStringLiteral("COMMIT"), &error);
        if (!written) {
            // The database is closed before its file is removed.
            db.reset();
            problems->append({outputPath, 0, QStringLiteral("cannot be written: %1").arg(error)});
            QFile::remove(temporary);
            return false;
        }
    }
    // One rename puts it in place: there is always a whole directory file,
    // the old one or the new one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(outputPath).constData()) != 0) {
        // The temporary is removed; the existing output file is left as it was.
        problems->append({outputPath, 0, QStringLiteral("cannot be put in place")});
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool ensureNotesDatabase(const QString &path, QString *error)
{
    // An existing file, whatever it holds, is kept as it is.
    if (QFile::exists(path))
        return true;
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    {
        auto db = database::Database::create(temporary, error);
        if (!db || !db->run(notesdata::NotesSchema::createNotesTableSql(), error)) {
            db.reset();
            QFile::remove(temporary);
            return false;
        }
    }
    // QFile::rename does not overwrite, so a file that appeared at path in the meantime is kept
    // and false is returned.
    return QFile::rename(temporary, path);
}

bool importPublicFile(const TableSpec &spec, const QString &publicPath, const QString &dataPath,
                      QList<Problem> *problems, int *kept, int *added)
{
    const QStringList names = spec.columnNames();
    // Joins the natural-key fields with a control character, so ("ab","c") and ("a","bc") give
    // different keys as long as no field holds that character.
    const auto keyOf = [&](const QStringList &row) {
        QStringList key;
        for (const QString &column : spec.naturalKey)
            key.append(row.at(names.indexOf(column)));
        return key.join(QChar(0x1f));
    };

    QHash<QString, qint64> idOfKey;
    // Above every ID the table has ever used, not only those it holds.
    const QString idsPath = QFileInfo(dataPath).dir().filePath(QString::fromLatin1(highestIdsFile));
    TableFacts highestIds;
    if (!readTableFacts(idsPath, QStringLiteral("highest_id"), false, &highestIds, problems))
        return false;
    // A table missing from highest-ids.csv reads as 0, so its IDs then continue above the data
    // file's largest.
    qint64 lastId = highestIds.value(spec.table).toLongLong();
    if (QFile::exists(dataPath)) {
        TableData existing;
        // The existing data file is fully checked first; its IDs are known to be positive, so a
        // looked-up 0 below can only mean the key is absent.
        if (!readTableData(spec, dataPath, &existing, problems))
            return false;
        for (const QStringList &row : std::as_const(existing.rows)) {
            const qint64 id = row.last().toLongLong();
            idOfKey.insert(keyOf(row), id);
            // lastId becomes the larger of the recorded highest and the file's largest: recorded
            // 120 and largest 97 give 120, so the next new record gets 121.
            lastId = qMax(lastId, id);
        }
    }

    CsvFile incoming;
    if (!readCsv(publicPath, &incoming, problems))
        return false;
    QList<int> fieldOf;
    // Only the spec's columns are looked up; other columns of the public file are ignored, and
    // their order does not matter.
    for (const ColumnSpec &column : spec.columns) {
        const int index = static_cast<int>(incoming.header.indexOf(column.name));
        if (index < 0) {
            problems->append({publicPath, 1, QStringLiteral("the header lacks the column \"%1\"").arg(column.name)});
            return false;
        }
        fieldOf.append(index);
    }

    // The output header puts ID first, then the other column names; each row written below follows
    // the same order.
    QByteArray out = csvLine(QStringList{QStringLiteral("ID")} + names.mid(0, names.size() - 1));
    QHash<QString, int> lineOfKey;
    int keptCount = 0;
    int addedCount = 0;
    for (const CsvRecord &record : std::as_const(incoming.records)) {
        if (record.fields.size() != incoming.header.size()) {
            problems->append({publicPath, record.line,
                              QStringLiteral("has %1 fields, the header has %2")
                                  .arg(record.fields.size())
                                  .arg(incoming.header.size())});
            continue;
        }
        QStringList row;
        for (int index : std::as_const(fieldOf))
            row.append(record.fields.at(index).trimmed());
        // An empty last entry gives the row the layout of names, ID last, that keyOf indexes by;
        // it is removed again before writing.
        row.append(QString());
        const QString key = keyOf(row);
        // The first line holding a key wins; later ones are reported and left out.
        if (lineOfKey.contains(key)) {
            problems->append(
                {publicPath, record.line, QStringLiteral("repeats the record of line %1").arg(lineOfKey.value(key))});
            continue;
        }
        lineOfKey.insert(key, record.line);
        // QHash::value gives 0 for an unknown key, and stored IDs are positive, so 0 means a new
        // record.
        qint64 id = idOfKey.value(key);
        if (id > 0) {
            ++keptCount;
        } else {
            // New IDs count up from lastId in the public file's order.
            id = ++lastId;
            ++addedCount;
        }
        row.removeLast();
        out += csvLine(QStringList{QString::number(id)} + row);
    }
    // Any problem stops the import here, before anything is written.
    if (!problems->isEmpty())
        return false;

    // The highest ID is stored even when no record was added, so it never drops below the existing
    // maximum.
    highestIds.insert(spec.table, QString::number(lastId));
    // Both files are replaced together or not at all, so the recorded highest ID never falls
    // behind the data file.
    if (!writeAllOrNone({{dataPath, out}, {idsPath, tableFactsCsv(QStringLiteral("highest_id"), highestIds)}},
                        problems))
        return false;
    // The counts are set only on success, and only where the caller asked for them.
    if (kept)
        *kept = keptCount;
    if (added)
        *added = addedCount;
    return true;
}

} // namespace zorvatel::data
