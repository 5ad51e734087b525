/*
 * Takes, lists and restores timestamped copies of the notes file in a folder, working through a
 * NotesStore. A copy's name is the database's base name, a prefix, the time it was taken and an
 * optional number within that second. backUp copies the file and then trims ordinary copies to the
 * newest kept. restore first checks that the copy holds notes, then keeps a copy of the current
 * notes under a separate prefix, and only then replaces them. The last error from the store or
 * from these checks stays in m_error and m_failure.
 */
#include "notesdata/NotesBackup.h"

#include "database/FileLocations.h"
#include "database/RecordTable.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesSchema.h"
#include "notesdata/NotesStore.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zorvatel::notesdata {

namespace {

// Every field has a fixed width, so comparing names as strings also compares the times.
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

// After the copy prefix, a kept name has letters where copyName expects the year's digits, so kept
// copies are never counted or trimmed together with ordinary ones.
QString keptPrefix()
{
    return baseName() + QStringLiteral("-pred-obnovou-");
}

// A copy's name: its prefix, the time it was taken, its number within
// that second.
QRegularExpression copyPattern(const QString &prefix)
{
    // The prefix is placed into group 1 as given, so callers escape it. Group 2 holds the time,
    // and group 3 holds the optional "-n".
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

// Both prefixes are alternatives inside group 1, so group 2 still captures the time for either
// kind of copy.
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
    // Everything from position kept onward is removed. With kept or fewer matching files, nothing
    // is removed.
    for (qsizetype i = NotesBackup::kept; i < files.size(); ++i)
        QFile::remove(files.at(i));
}

} // namespace

NotesBackup::NotesBackup(NotesStore &store)
    : m_store(store)
{
}

// Copies the store's last error and returns false, so a caller can write return storeFailed().
bool NotesBackup::storeFailed()
{
    m_error = m_store.lastError();
    m_failure = m_store.lastFailure();
    return false;
}

void NotesBackup::removeLeftovers(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // The wildcard only narrows the listing. The pattern keeps just files named
    // "<base>-….mdb.part", optionally followed by -journal, -wal or -shm.
    static const QRegularExpression leftover(
        QStringLiteral("^%1-.*\\.mdb\\.part(-journal|-wal|-shm)?$").arg(QRegularExpression::escape(baseName())));
    const QDir dir(folder);
    const QStringList all = dir.entryList({baseName() + QStringLiteral("-*.mdb.part*")}, QDir::Files);
    for (const QString &file : all) {
        if (leftover.match(file).hasMatch())
            QFile::remove(dir.filePath(file));
    }
}

// mkpath also succeeds when the folder already exists. The loop takes the first name not yet
// present: the stamp alone, then "-1", "-2", and so on. An empty result means failure, with the
// reason in m_error and m_failure.
QString NotesBackup::copyInto(const QString &folder, const QString &prefix, const QDateTime &now)
{
    removeLeftovers(folder);
    m_error.clear();
    m_failure = database::Failure::None;
    if (!QDir().mkpath(folder)) {
        m_failure = database::Failure::Missing;
        m_error = QStringLiteral("cannot make the folder %1").arg(folder);
        return {};
    }
    const QString stamp = prefix + now.toString(timeFormat);
    QString path = QDir(folder).filePath(stamp + QStringLiteral(".mdb"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stamp + QStringLiteral("-%1.mdb").arg(n));
    if (!m_store.copyTo(path)) {
        storeFailed();
        return {};
    }
    return path;
}

QString NotesBackup::backUp(const QString &folder, const QDateTime &now)
{
    const QString path = copyInto(folder, copyPrefix(), now);
    // Trimming happens only after a successful copy.
    if (!path.isEmpty())
        keepNewest(folder, copyName());
    return path;
}

// The copy is opened on its own connection, apart from the store. m_notNotes is set when the file
// is not a database, is corrupt, fails quick_check, or lacks the id, name or text columns. It
// stays false for failures such as a file that cannot be opened.
bool NotesBackup::holdsNotes(const QString &path)
{
    m_notNotes = false;
    int code = 0;
    const auto copy = database::Database::open(path, database::Database::Options().ownConnection(), &m_error, &code);
    if (!copy) {
        m_failure = database::failureOf(code, m_error);
        return false;
    }
    const auto columns = copy->query(NotesSchema::sql("SELECT name FROM pragma_table_info('{notes}')"), &m_error);
    const auto check = columns ? copy->query(QStringLiteral("PRAGMA quick_check"), &m_error) : nullptr;
    if (!check) {
        code = copy->lastErrorCode();
        m_failure = database::failureOf(code, m_error);
        // Not a database, or one whose pages are damaged or missing.
        m_notNotes = m_failure == database::Failure::NotADatabase || (code & 0xFF) == SQLITE_CORRUPT;
        return false;
    }
    QStringList names;
    for (int row = 0; row < columns->rowCount(); ++row)
        names << columns->text(row, 0);
    // quick_check returns a single row reading "ok" when it finds no problems.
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
    // The current notes are copied before anything is replaced, so a failed copy leaves them
    // untouched. After a successful restore, the returned path leads back to them.
    const QString keptCopy = copyInto(folder, keptPrefix(), now);
    if (keptCopy.isEmpty())
        return {};
    if (!m_store.replaceWith(copy)) {
        storeFailed();
        return {};
    }
    keepNewest(folder, keptName());
    return keptCopy;
}

// The copy is read through its own FileNotesStore and never written. Only notes present now are
// counted. For example, with ids 1, 3 and 4 now and 1, 2 and 4 in the copy, where note 4 differs,
// note 3 is missing and note 4 is unequal, giving 2.
bool NotesBackup::replacedBy(const QString &copy, int *replaced)
{
    *replaced = 0;
    if (!holdsNotes(copy))
        return false;
    FileNotesStore copied(copy);
    QList<Note> from;
    QList<Note> now;
    if (!copied.list(&from)) {
        m_error = copied.lastError();
        m_failure = copied.lastFailure();
        return false;
    }
    if (!m_store.list(&now))
        return storeFailed();
    // Both in ID order: a note is kept only where the copy holds it alike.
    auto there = from.cbegin();
    for (const Note &note : std::as_const(now)) {
        while (there != from.cend() && there->id < note.id)
            ++there;
        if (there == from.cend() || *there != note)
            ++*replaced;
    }
    return true;
}

QStringList NotesBackup::copies(const QString &folder)
{
    return matching(folder, anyCopyName());
}

QDateTime NotesBackup::takenAt(const QString &path)
{
    const QRegularExpressionMatch match = anyCopyName().match(QFileInfo(path).fileName());
    // The number within the second is ignored. A name that does not match gives an invalid
    // QDateTime.
    return match.hasMatch() ? QDateTime::fromString(match.captured(2), timeFormat) : QDateTime();
}

bool NotesBackup::keptBeforeRestore(const QString &path)
{
    return keptName().match(QFileInfo(path).fileName()).hasMatch();
}

} // namespace zorvatel::notesdata
