/*
 * Moves the notes between the server and a notes file. copyTo reads every note and the server's ID
 * counter in one transaction, then writes them into a new file under a ".part" name that is
 * renamed to the target only once complete. replaceWith empties the server's table and refills it
 * from a file. importNotes adds only those notes the server does not already hold. Both server
 * writes lock the table before touching it, so another writer waits until they are done.
 */
#include "notesdata/ServerNotesStore.h"

#include "database/Database.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesSchema.h"

#include <QFile>
#include <QHash>

// The office's notes copied into a notes file, replaced by one, and notes
// brought in from one.

namespace zorvatel::notesdata {

namespace {

// The highest ID ever given.
const char lastIdSql[] =
    R"(SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence('"POZNAMKY"', 'ID')::regclass), 0))";

} // namespace

bool ServerNotesStore::copyTo(const QString &path)
{
    // One consistent state: the notes and the counter read in one
    // transaction.
    QList<Note> notes;
    ServerRows last;
    const bool read = transaction([&] { return selectAll(&notes) && run(lastIdSql, {}, &last); });
    if (!read)
        return false;
    // The leftover of an earlier failed copy is removed first, so the copy starts from nothing.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QString error;
    {
        // The block ends the copy's Database object before the file is renamed below.
        const std::unique_ptr<database::Database> copy = database::Database::create(part, &error);
        QList<QVariantList> rows;
        for (const Note &note : std::as_const(notes))
            rows.append({note.id, note.name, note.text});
        // The file's counter is the larger of the server's last given ID and the highest note ID
        // (the list is ordered by ID, so the last note holds it): with a counter of 40 and notes
        // up to 35 it is 40, so the file never gives an ID the server already gave.
        const qint64 counter =
            std::max(last.rowCount() > 0 ? last.cell(0, 0).toLongLong() : 0, notes.isEmpty() ? 0 : notes.last().id);
        // Every step runs in one SQLite transaction, and the first failure stops the rest; the
        // part file is then removed, and the target is left as it was.
        const bool written = copy && copy->run(QStringLiteral("BEGIN"), &error)
            && copy->run(NotesSchema::createNotesTableSql(), &error)
            && copy->run(NotesSchema::createSavedRecordsTableSql(), &error)
            && copy->executeEach(NotesSchema::sql("INSERT INTO {notes} ({id}, {name}, {text}) VALUES (?, ?, ?)"), rows,
                                 &error)
            && copy->execute(
                NotesSchema::sql("INSERT OR REPLACE INTO sqlite_sequence (name, seq) VALUES ('{notes}', ?)"), {counter},
                nullptr, &error)
            && copy->run(QStringLiteral("COMMIT"), &error);
        if (!written) {
            QFile::remove(part);
            return fail(error, database::Failure::Other);
        }
    }
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return fail(QStringLiteral("cannot name the copy %1").arg(path), database::Failure::Other);
    }
    return true;
}

bool ServerNotesStore::replaceWith(const QString &copyPath)
{
    FileNotesStore copy(copyPath);
    QList<Note> notes;
    if (!copy.list(&notes))
        return fail(copy.lastError(), copy.lastFailure());
    // Zero for an empty file. The setval below takes the greatest of this, the current counter and
    // 1: a file reaching 12 on a server already at 50 leaves the counter at 50.
    const qint64 highest = notes.isEmpty() ? 0 : notes.last().id;
    return inTransaction([&] {
        if (!run(R"(LOCK TABLE "POZNAMKY" IN EXCLUSIVE MODE)", {}) || !run(R"(DELETE FROM "POZNAMKY")", {}))
            return false;
        for (const Note &note : std::as_const(notes)) {
            // The ID column is generated always, so keeping the file's IDs needs OVERRIDING SYSTEM
            // VALUE.
            if (!run(R"(INSERT INTO "POZNAMKY" ("ID", "NAZEV", "TEXT") OVERRIDING SYSTEM VALUE VALUES ($1, $2, $3))",
                     {note.id, note.name, note.text}))
                return false;
        }
        // The counter never goes back: IDs the replaced notes had are not
        // given again.
        return run(R"(SELECT setval(pg_get_serial_sequence('"POZNAMKY"', 'ID'),
                          GREATEST($1, COALESCE(pg_sequence_last_value(
                              pg_get_serial_sequence('"POZNAMKY"', 'ID')::regclass), 0), 1)))",
                   {highest});
    });
}

bool ServerNotesStore::importNotes(const QList<Note> &notes, int *imported, int *alreadyThere)
{
    int brought = 0;
    int there = 0;
    const bool done = inTransaction([&] {
        // Two imports at once would each find the other's notes missing.
        QList<Note> held;
        // This lock mode conflicts with itself, so a second import waits here until the first
        // commits.
        if (!run(R"(LOCK TABLE "POZNAMKY" IN SHARE ROW EXCLUSIVE MODE)", {}) || !selectAll(&held))
            return false;
        // Notes are matched by name and text, as a multiset: if the server holds two identical
        // notes and three come in, two count as already there and the third is inserted.
        QHash<QPair<QByteArray, QByteArray>, int> copies;
        for (const Note &note : std::as_const(held))
            ++copies[{note.name, note.text}];
        for (const Note &note : notes) {
            int &left = copies[{note.name, note.text}];
            if (left > 0) {
                --left;
                ++there;
                continue;
            }
            qint64 id = 0;
            if (!insertRow(note, &id))
                return false;
            ++brought;
        }
        return true;
    });
    *imported = done ? brought : 0;
    *alreadyThere = done ? there : 0;
    return done;
}

} // namespace zorvatel::notesdata
