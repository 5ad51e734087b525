#include "notesdata/NotesBackup.h"

#include "database/FileLocations.h"
#include "database/RecordTable.h"
#include "notesdata/NotesSchema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zorvatel::notesdata {

namespace {

const QString timeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

// "zorpoz-2026-12-13-093000.mdb", and "…-093000-1.mdb" for a second copy
// in the same second.
QString baseName()
{
    return QFileInfo(QString::fromLatin1(database::notesDatabaseName)).completeBaseName();
}

QString copyPrefix()
{
    return baseName() + QLatin1Char('-');
}

QString keptPrefix()
{
    return baseName() + QStringLiteral("-pred-obnovou-");
}

// A copy's name: its prefix, the time it was taken, its number within
// that second.
QRegularExpression copyPattern(const QString &prefix)
{
    return QRegularExpression(QStringLiteral("^(%1)(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-\\d+)?\\.mdb$").arg(prefix));
}

const QRegularExpression &copyName()
{
    static const QRegularExpression name = copyPattern(QRegularExpression::escape(copyPrefix()));
    return name;
}

const QRegularExpression &keptName()
{
    static const QRegularExpression name = copyPattern(QRegularExpression::escape(keptPrefix()));
    return name;
}

const QRegularExpression &anyCopyName()
{
    static const QRegularExpression name = copyPattern(QRegularExpression::escape(copyPrefix()) + QLatin1Char('|')
                                                       + QRegularExpression::escape(keptPrefix()));
    return name;
}

// Files of the folder whose names match, newest first: the time in the name
// sorts them, and a copy numbered within its second comes after its first.
QStringList matching(const QString &folder, const QRegularExpression &name)
{
    QList<QPair<QString, QString>> files; // when, and the file
    const QStringList all = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files);
    for (const QString &file : all) {
        const QRegularExpressionMatch match = name.match(file);
        if (match.hasMatch())
            files.append({match.captured(2) + match.captured(3), file});
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList paths;
    for (const auto &file : std::as_const(files))
        paths << QDir(folder).filePath(file.second);
    return paths;
}

void keepNewest(const QString &folder, const QRegularExpression &name)
{
    const QStringList files = matching(folder, name);
    for (qsizetype i = NotesBackup::kept; i < files.size(); ++i)
        QFile::remove(files.at(i));
}

} // namespace

NotesBackup::NotesBackup(const QString &notesPath)
    : NotesFile(notesPath)
{
}

void NotesBackup::removeLeftovers(const QString &folder)
{
    if (folder.isEmpty())
        return;
    static const QRegularExpression leftover(
        QStringLiteral("^%1-.*\\.mdb\\.part(-journal|-wal|-shm)?$").arg(QRegularExpression::escape(baseName())));
    const QDir dir(folder);
    const QStringList all = dir.entryList({baseName() + QStringLiteral("-*.mdb.part*")}, QDir::Files);
    for (const QString &file : all) {
        if (leftover.match(file).hasMatch())
            QFile::remove(dir.filePath(file));
    }
}

QString NotesBackup::copyInto(const QString &folder, const QString &prefix, const QDateTime &now)
{
    removeLeftovers(folder);
    if (!open())
        return {};
    if (!QDir().mkpath(folder)) {
        m_errorCode = SQLITE_CANTOPEN;
        m_error = QStringLiteral("cannot make the folder %1").arg(folder);
        return {};
    }
    const QString stamp = prefix + now.toString(timeFormat);
    QString path = QDir(folder).filePath(stamp + QStringLiteral(".mdb"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stamp + QStringLiteral("-%1.mdb").arg(n));
    if (!m_db->backupTo(path, &m_error)) {
        m_errorCode = m_db->lastErrorCode();
        return {};
    }
    return path;
}

QString NotesBackup::backUp(const QString &folder, const QDateTime &now)
{
    const QString path = copyInto(folder, copyPrefix(), now);
    if (!path.isEmpty())
        keepNewest(folder, copyName());
    return path;
}

qint64 NotesBackup::highestNoteId()
{
    // The highest ID the table holds or has ever handed out.
    QString ignored;
    const auto rows =
        m_db->query(NotesSchema::sql("SELECT MAX(IFNULL((SELECT MAX({id}) FROM {notes}), 0), "
                                     "IFNULL((SELECT seq FROM sqlite_sequence WHERE name = '{notes}'), 0))"),
                    &ignored);
    if (rows && rows->rowCount() > 0)
        return rows->text(0, 0).toLongLong();
    // A file without the sequence table: its IDs alone.
    const auto ids = m_db->query(NotesSchema::sql("SELECT IFNULL(MAX({id}), 0) FROM {notes}"), &ignored);
    return ids && ids->rowCount() > 0 ? ids->text(0, 0).toLongLong() : 0;
}

void NotesBackup::keepIdsAbove(qint64 highest)
{
    // The copy's counter is older than the notes it replaced: it goes on
    // from the highest ID the replaced notes had handed out, so no ID is
    // given twice (another copy of the program may still show a note of
    // it). A file whose table hands out no IDs of its own has no counter.
    QString ignored;
    if (!m_db->execute(NotesSchema::sql("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = '{notes}'"),
                       {highest}, nullptr, &ignored))
        return;
    if (m_db->changes() == 0)
        m_db->execute(NotesSchema::sql("INSERT INTO sqlite_sequence (name, seq) SELECT '{notes}', ? WHERE EXISTS "
                                       "(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '{notes}' "
                                       "AND sql LIKE '%AUTOINCREMENT%')"),
                      {highest}, nullptr, &ignored);
}

bool NotesBackup::holdsNotes(const QString &path)
{
    m_notNotes = false;
    const auto copy =
        database::Database::open(path, database::Database::Options().ownConnection(), &m_error, &m_errorCode);
    if (!copy)
        return false;
    const auto columns = copy->query(NotesSchema::sql("SELECT name FROM pragma_table_info('{notes}')"), &m_error);
    const auto check = columns ? copy->query(QStringLiteral("PRAGMA quick_check"), &m_error) : nullptr;
    if (!check) {
        m_errorCode = copy->lastErrorCode();
        // Not a database, or one whose pages are damaged or missing.
        m_notNotes = database::failureOf(m_errorCode, m_error) == database::Failure::NotADatabase
            || (m_errorCode & 0xFF) == SQLITE_CORRUPT;
        return false;
    }
    QStringList names;
    for (int row = 0; row < columns->rowCount(); ++row)
        names << columns->text(row, 0);
    const bool whole = check->rowCount() == 1 && check->text(0, 0) == QLatin1String("ok");
    if (whole && names.contains(NotesSchema::id) && names.contains(NotesSchema::name)
        && names.contains(NotesSchema::text))
        return true;
    m_notNotes = true;
    m_error = QStringLiteral("not a notes file");
    return false;
}

QString NotesBackup::restore(const QString &copy, const QString &folder, const QDateTime &now)
{
    if (!holdsNotes(copy))
        return {};
    const QString keptCopy = copyInto(folder, keptPrefix(), now);
    if (keptCopy.isEmpty())
        return {};
    const qint64 highest = highestNoteId();
    if (!m_db->restoreFrom(copy, &m_error)) {
        m_errorCode = m_db->lastErrorCode();
        return {};
    }
    keepIdsAbove(highest);
    keepNewest(folder, keptName());
    return keptCopy;
}

QStringList NotesBackup::copies(const QString &folder)
{
    return matching(folder, anyCopyName());
}

QDateTime NotesBackup::takenAt(const QString &path)
{
    const QRegularExpressionMatch match = anyCopyName().match(QFileInfo(path).fileName());
    return match.hasMatch() ? QDateTime::fromString(match.captured(2), timeFormat) : QDateTime();
}

bool NotesBackup::keptBeforeRestore(const QString &path)
{
    return keptName().match(QFileInfo(path).fileName()).hasMatch();
}

} // namespace zorvatel::notesdata
