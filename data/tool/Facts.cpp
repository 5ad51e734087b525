/*
 * Reads and writes the small table,value CSV files kept beside the data, and replaces several
 * files so that all or none change. readTableFacts builds a table-to-value map through readCsv;
 * readDataDates uses it to require a valid date for every directory table, and tableFactsCsv
 * writes such a map back. writeAllOrNone writes and syncs each file as PATH.part, then moves them
 * in one by one. It keeps each old file linked as PATH.old so that a failure can put back those
 * already moved, and writeWhole is its one-file case.
 */
#include "Facts.h"

#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace zorvatel::data {

bool readTableFacts(const QString &path, const QString &valueColumn, bool required, TableFacts *facts,
                    QList<Problem> *problems)
{
    facts->clear();
    // An optional file that does not exist gives an empty map, not a problem.
    if (!required && !QFile::exists(path))
        return true;
    CsvFile file;
    if (!readCsv(path, &file, problems))
        return false;
    const qsizetype table = file.header.indexOf(QStringLiteral("table"));
    const qsizetype value = file.header.indexOf(valueColumn);
    // Columns are found by name, so extra columns and any column order are accepted.
    if (table < 0 || value < 0) {
        problems->append({path, 1, QStringLiteral("the header must be \"table,%1\"").arg(valueColumn)});
        return false;
    }
    for (const CsvRecord &record : std::as_const(file.records)) {
        // The first record of the wrong width stops reading, leaving facts only partly filled.
        if (record.fields.size() != file.header.size()) {
            problems->append(
                {path, record.line,
                 QStringLiteral("has %1 fields, the header has %2").arg(record.fields.size()).arg(file.header.size())});
            return false;
        }
        // A table named twice keeps the value of its last line.
        facts->insert(record.fields.at(table), record.fields.at(value));
    }
    return true;
}

QByteArray tableFactsCsv(const QString &valueColumn, const TableFacts &facts)
{
    QByteArray out = csvLine({QStringLiteral("table"), valueColumn});
    // QMap iterates in key order, so the written file is sorted by table.
    for (auto it = facts.cbegin(); it != facts.cend(); ++it)
        out += csvLine({it.key(), it.value()});
    return out;
}

bool readDataDates(const QString &dataFolder, QMap<QString, QDate> *dates, QList<Problem> *problems)
{
    const QString path = QDir(dataFolder).filePath(QString::fromLatin1(dataDatesFile));
    TableFacts facts;
    if (!readTableFacts(path, QStringLiteral("date"), true, &facts, problems))
        return false;
    bool ok = true;
    for (const TableSpec &spec : directoryTables()) {
        // A table absent from the file gives an empty string, which parses to an invalid date and
        // is reported like a malformed one.
        const QDate date = QDate::fromString(facts.value(spec.table), Qt::ISODate);
        if (!date.isValid()) {
            problems->append({path, 0, QStringLiteral("needs the date of %1 as yyyy-mm-dd").arg(spec.table)});
            ok = false;
        }
        // Every table is checked before returning, so all missing or malformed dates are reported
        // at once.
        dates->insert(spec.table, date);
    }
    return ok;
}

bool writeWhole(const QString &path, const QByteArray &content, QList<Problem> *problems)
{
    return writeAllOrNone({{path, content}}, problems);
}

bool writeAllOrNone(const QList<QPair<QString, QByteArray>> &files, QList<Problem> *problems)
{
    const auto name = [](const QString &path) { return QFile::encodeName(path); };
    const auto removeParts = [&files] {
        for (const auto &[path, content] : files)
            QFile::remove(path + QStringLiteral(".part"));
    };
    for (const auto &[path, content] : files) {
        QFile file(path + QStringLiteral(".part"));
        // Each content is synced to disk before any rename, so no file is placed while its data is
        // still only in memory.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()
            || !file.flush() || ::fsync(file.handle()) != 0) {
            problems->append({path, 0, QStringLiteral("cannot be written: %1").arg(file.errorString())});
            file.close();
            removeParts();
            return false;
        }
    }
    // Each old file is kept as PATH.old until all new ones are in place;
    // a rename replaces a file in one step, so readers see the old or the
    // new.
    for (const auto &[path, content] : files)
        QFile::remove(path + QStringLiteral(".old")); // left by a run cut short
    // placed lists the files moved in so far, for undo; the leftover .old files were removed just
    // before because link refuses an existing target.
    QList<QString> placed;
    for (const auto &[path, content] : files) {
        const bool existed = QFileInfo::exists(path);
        const QString old = path + QStringLiteral(".old");
        // A hard link keeps the old content under PATH.old while PATH itself stays until rename
        // replaces it in one step; a path that did not exist needs no link.
        if ((!existed || ::link(name(path).constData(), name(old).constData()) == 0)
            && std::rename(name(path + QStringLiteral(".part")).constData(), name(path).constData()) == 0) {
            placed << path;
            continue;
        }
        problems->append({path, 0, QStringLiteral("cannot be put in place; no file was changed")});
        // Undo covers the files placed so far: a kept .old is renamed back, and a file that had no
        // predecessor is removed.
        for (const QString &back : std::as_const(placed)) {
            const QString kept = back + QStringLiteral(".old");
            if (QFileInfo::exists(kept))
                std::rename(name(kept).constData(), name(back).constData());
            else
                QFile::remove(back);
        }
        removeParts();
        return false;
    }
    // The old copies are dropped only after every file is in place.
    for (const auto &[path, content] : files)
        QFile::remove(path + QStringLiteral(".old"));
    return true;
}

} // namespace zorvatel::data
