/*
 * Keeps the notes in a PostgreSQL table through one long-lived ServerConnection. operationStarts
 * sets a deadline that every statement of one operation shares through left(). Failures pass
 * through failed(), which records the fault and, when the connection closed, the moment and the
 * error, so that ensureOpen answers at once for 900 ms instead of waiting again. While live, the
 * store LISTENs on its channel and watches the socket, counting other connections' changes in
 * m_othersChanges and emitting changed(); while broken, a one-second timer keeps calling
 * reconnect. Edits and removals use the conditional statements, so a note changed elsewhere is
 * left alone and reported unchanged.
 */
#include "notesdata/ServerNotesStore.h"

#include "database/Database.h"
#include "notesdata/NotesSchema.h"

#include <QSocketNotifier>
#include <QTimer>

namespace zorvatel::notesdata {

namespace {

// Ordered by ID, so callers may take the last note as the highest ID.
const char selectAllSql[] = R"(SELECT "ID", "NAZEV", "TEXT" FROM "POZNAMKY" ORDER BY "ID")";
// A note changed or removed only while it is still what was read ($1 to
// $3); a NULL reads as empty.
const char updateUnchanged[] = R"(UPDATE "POZNAMKY" SET "NAZEV" = $4, "TEXT" = $5
    WHERE "ID" = $1 AND COALESCE("NAZEV", ''::bytea) = $2 AND COALESCE("TEXT", ''::bytea) = $3)";
const char deleteUnchanged[] = R"(DELETE FROM "POZNAMKY"
    WHERE "ID" = $1 AND COALESCE("NAZEV", ''::bytea) = $2 AND COALESCE("TEXT", ''::bytea) = $3)";

// What is left until a deadline; at least a moment, so that a call made
// at the last moment still fails by itself rather than waits.
std::chrono::milliseconds remaining(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline passed 200 ms ago gives -200 ms, returned as 1 ms.
    return std::max(left, std::chrono::milliseconds(1));
}

// LISTEN takes a channel name, not a value, so it cannot be bound and is built into the statement.
const QString listenStatement = QStringLiteral("LISTEN ") + QLatin1String(ServerNotesStore::channel);

} // namespace

ServerNotesStore::ServerNotesStore(const QString &connection, QObject *parent)
    : NotesStore(parent)
    , m_connectionString(connection)
    , m_serverName(ServerConnection::describe(connection))
    , m_retry(new QTimer(this))
{
    // One second is longer than the 900 ms window in ensureOpen, so each retry really tries to
    // open again instead of repeating the last error.
    m_retry->setInterval(1000);
    connect(m_retry, &QTimer::timeout, this, &ServerNotesStore::reconnect);
}

ServerNotesStore::~ServerNotesStore() = default;

// Always returns false, so callers can write "return failed()" or "|| failed()". When the
// connection closed, the break is recorded and watch() starts the retry timer if the store is
// live.
bool ServerNotesStore::failed()
{
    m_fault = m_connection.lastFault();
    if (!m_connection.serverName().isEmpty())
        m_serverName = m_connection.serverName();
    fail(m_connection.lastError());
    if (!m_connection.isOpen()) {
        m_brokenAt = std::chrono::steady_clock::now();
        m_brokenFault = m_fault;
        m_brokenError = m_connection.lastError();
        watch();
    }
    return false;
}

void ServerNotesStore::operationStarts()
{
    m_fault = ServerFault::None;
    // Every statement of this operation shares this one deadline.
    m_deadline = std::chrono::steady_clock::now() + m_limit;
}

std::chrono::milliseconds ServerNotesStore::left() const
{
    return remaining(m_deadline);
}

bool ServerNotesStore::connectNow()
{
    start();
    return ensureOpen();
}

bool ServerNotesStore::ensureOpen()
{
    if (m_connection.isOpen())
        return true;
    // Broken a moment ago: told at once rather than waited for again, so
    // that one wait never follows another (the retry comes a second later).
    if (std::chrono::steady_clock::now() - m_brokenAt < std::chrono::milliseconds(900)) {
        m_fault = m_brokenFault;
        return fail(m_brokenError);
    }
    if (!m_connection.open(m_connectionString, left()))
        return failed();
    // LISTEN belongs to a session, so each new connection must listen again, or notifications
    // would stop after a reconnect.
    if (m_live && !m_connection.run(listenStatement, left()))
        return failed();
    watch();
    return true;
}

void ServerNotesStore::setLive(bool live)
{
    m_live = live;
    // Gives the LISTEN below a fresh deadline; its result is not checked.
    operationStarts();
    if (live && m_connection.isOpen())
        m_connection.run(listenStatement, left());
    watch();
    // Listening from the first moment, not from the first retry.
    if (live && !m_connection.isOpen())
        QTimer::singleShot(0, this, &ServerNotesStore::reconnect);
}

// The notifier is rebuilt each time, since a reopened connection may have another socket; it is
// dropped whenever the store is not live or the connection is closed.
void ServerNotesStore::watch()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (!m_live) {
        m_retry->stop();
        return;
    }
    if (!m_connection.isOpen()) {
        // Broken: tried again every second until the server is back.
        m_retry->start();
        return;
    }
    m_retry->stop();
    m_notifier = new QSocketNotifier(qintptr(m_connection.socket()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ServerNotesStore::notified);
}

void ServerNotesStore::notified()
{
    int count = 0;
    if (!m_connection.takeNotifications(&count)) {
        // The connection broke; changes made meanwhile are told once it is
        // back.
        QTimer::singleShot(0, this, &ServerNotesStore::watch);
        return;
    }
    if (count > 0) {
        m_othersChanges += count;
        Q_EMIT changed();
    }
}

void ServerNotesStore::reconnect()
{
    operationStarts();
    // Nothing to do when already open; when opening fails, failed() has the timer try again.
    if (m_connection.isOpen() || !ensureOpen())
        return;
    // What colleagues did while the connection was down went untold.
    ++m_othersChanges;
    Q_EMIT changed();
    Q_EMIT reachable();
}

database::RowStore::Read ServerNotesStore::readRows(bool apart, const database::RecordTable::FirstRowHandler &)
{
    // The rows come all at once, on a connection of the read's own or on
    // the store's, the cells as they came.
    Read read;
    ServerRows rows;
    bool done = false;
    // Apart, the read opens its own connection with its own deadline, leaving the store's
    // connection and m_deadline untouched; only m_fault is set.
    if (apart) {
        ServerConnection connection;
        const auto deadline = std::chrono::steady_clock::now() + m_limit;
        done = connection.open(m_connectionString, m_limit)
            && connection.run(QString::fromUtf8(selectAllSql), {}, &rows, remaining(deadline));
        read.error = connection.lastError();
        m_fault = connection.lastFault();
    } else {
        start();
        done = ensureOpen() && run(selectAllSql, {}, &rows);
        read.error = lastError();
    }
    if (done) {
        read.rows = rows.table({QString(NotesSchema::id), QString(NotesSchema::name), QString(NotesSchema::text)});
        if (!read.rows)
            read.error = QStringLiteral("the notes are too large to show");
    }
    // Set whether the run failed or the rows did not fit in one table.
    if (!read.rows)
        read.failure = database::Failure::Other;
    return read;
}

bool ServerNotesStore::changeCount(qint64 *count) const
{
    *count = m_othersChanges;
    return true;
}

bool ServerNotesStore::run(const char *sql, const QList<ServerValue> &values, ServerRows *rows)
{
    return m_connection.run(QString::fromUtf8(sql), values, rows, left()) || failed();
}

bool ServerNotesStore::selectNotes(const char *sql, const QList<ServerValue> &values, QList<Note> *notes)
{
    ServerRows rows;
    // Appends to the list instead of replacing it; a NULL cell becomes empty bytes.
    if (!ensureOpen() || !run(sql, values, &rows))
        return false;
    notes->reserve(notes->size() + rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        notes->append({rows.cell(r, 0).toLongLong(), rows.cell(r, 1), rows.cell(r, 2)});
    return true;
}

bool ServerNotesStore::begin()
{
    return ensureOpen() && run("BEGIN", {});
}

bool ServerNotesStore::commit()
{
    // No ensureOpen here: a commit belongs to the connection that began the transaction, and a new
    // one would hold nothing to commit.
    return run("COMMIT", {});
}

void ServerNotesStore::rollBack()
{
    // A closed connection has already lost its transaction on the server, so nothing is sent; the
    // result of the rollback is not checked.
    if (m_connection.isOpen())
        m_connection.run(QStringLiteral("ROLLBACK"), left());
}

bool ServerNotesStore::selectAll(QList<Note> *notes)
{
    return selectNotes(selectAllSql, {}, notes);
}

bool ServerNotesStore::selectOne(qint64 id, std::optional<Note> *note)
{
    QList<Note> found;
    // The ID is the primary key, so there is at most one row.
    if (!selectNotes(R"(SELECT "ID", "NAZEV", "TEXT" FROM "POZNAMKY" WHERE "ID" = $1)", {id}, &found))
        return false;
    *note = found.isEmpty() ? std::nullopt : std::optional<Note>(found.first());
    return true;
}

bool ServerNotesStore::insertRow(const Note &note, qint64 *id)
{
    ServerRows rows;
    if (!run(R"(INSERT INTO "POZNAMKY" ("NAZEV", "TEXT") VALUES ($1, $2) RETURNING "ID")", {note.name, note.text},
             &rows))
        return false;
    *id = rows.rowCount() == 1 ? rows.cell(0, 0).toLongLong() : 0;
    // Anything other than a single row with a positive ID counts as a failure, with the ID left at
    // 0.
    return *id > 0 || fail(QStringLiteral("the server gave the new note no ID"));
}

bool ServerNotesStore::updateWhere(const Note &note, const Note &expected, bool *changed)
{
    ServerRows rows;
    if (!run(updateUnchanged, {expected.id, expected.name, expected.text, note.name, note.text}, &rows))
        return false;
    *changed = rows.changed() > 0;
    return true;
}

bool ServerNotesStore::deleteWhere(const Note &expected, bool *changed)
{
    ServerRows rows;
    if (!run(deleteUnchanged, {expected.id, expected.name, expected.text}, &rows))
        return false;
    *changed = rows.changed() > 0;
    return true;
}

bool ServerNotesStore::deleteId(qint64 id)
{
    return run(R"(DELETE FROM "POZNAMKY" WHERE "ID" = $1)", {id});
}

bool ServerNotesStore::overwriteRow(const Note &note)
{
    return run(R"(UPDATE "POZNAMKY" SET "NAZEV" = $2, "TEXT" = $3 WHERE "ID" = $1)", {note.id, note.name, note.text});
}

bool ServerNotesStore::savedEntry(const QString &directory, qint64 record, std::optional<SavedEntry> *entry)
{
    // Records are kept one at a time, and the note read stays as read.
    ServerRows rows;
    // The note row stays locked by FOR UPDATE until the transaction ends. Values are bound only as
    // bigint or bytea, so the directory goes as UTF-8 bytes and is converted on the server.
    if (!run(R"(LOCK TABLE "ULOZENE_ZAZNAMY" IN SHARE ROW EXCLUSIVE MODE)", {})
        || !run(R"(SELECT p."ID", p."NAZEV", p."TEXT", z."ZAPSANY_NAZEV", z."ZAPSANY_TEXT"
                   FROM "ULOZENE_ZAZNAMY" z JOIN "POZNAMKY" p ON p."ID" = z."POZNAMKA"
                   WHERE z."ADRESAR" = convert_from($1, 'UTF8') AND z."ZAZNAM" = $2 FOR UPDATE OF p)",
                {directory.toUtf8(), record}, &rows))
        return false;
    // Reset first, so a record with no entry leaves an empty optional rather than a value from
    // before.
    entry->reset();
    if (rows.rowCount() > 0)
        *entry = SavedEntry{
            {rows.cell(0, 0).toLongLong(), rows.cell(0, 1), rows.cell(0, 2)}, rows.cell(0, 3), rows.cell(0, 4)};
    return true;
}

bool ServerNotesStore::keepSaved(const QString &directory, qint64 record, qint64 note, const QByteArray &name,
                                 const QByteArray &text)
{
    // The order is one above the highest so far, also when an entry is replaced: if the highest is
    // 7 it becomes 8, so the latest kept record always sorts first in lastSavedNote.
    return run(R"(INSERT INTO "ULOZENE_ZAZNAMY"
                      ("ADRESAR", "ZAZNAM", "POZNAMKA", "PORADI", "ZAPSANY_NAZEV", "ZAPSANY_TEXT")
                  VALUES (convert_from($1, 'UTF8'), $2, $3,
                          (SELECT COALESCE(MAX("PORADI"), 0) + 1 FROM "ULOZENE_ZAZNAMY"), $4, $5)
                  ON CONFLICT ("ADRESAR", "ZAZNAM") DO UPDATE SET "POZNAMKA" = EXCLUDED."POZNAMKA",
                      "PORADI" = EXCLUDED."PORADI", "ZAPSANY_NAZEV" = EXCLUDED."ZAPSANY_NAZEV",
                      "ZAPSANY_TEXT" = EXCLUDED."ZAPSANY_TEXT")",
               {directory.toUtf8(), record, note, name, text});
}

bool ServerNotesStore::lastSavedNote(qint64 *note)
{
    *note = 0;
    start();
    ServerRows rows;
    // The join skips entries whose note no longer exists, so the result is the latest kept record
    // whose note is still there, or 0 when there is none.
    if (!ensureOpen()
        || !run(R"(SELECT p."ID" FROM "ULOZENE_ZAZNAMY" z JOIN "POZNAMKY" p ON p."ID" = z."POZNAMKA"
                   ORDER BY z."PORADI" DESC LIMIT 1)",
                {}, &rows))
        return false;
    if (rows.rowCount() > 0)
        *note = rows.cell(0, 0).toLongLong();
    return true;
}

} // namespace zorvatel::notesdata
