#include "notesdata/ServerNotesStore.h"

#include "database/Database.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesSchema.h"

#include <QFile>

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

namespace zorvatel::notesdata {

namespace {

// The notes table as the server holds it. Its names are those of the notes
// file, quoted so that they keep their case.
const char createTable[] = R"(CREATE TABLE IF NOT EXISTS "POZNAMKY" (
    "ID" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    "NAZEV" bytea,
    "TEXT" bytea))";
// Every change of the notes, told to every copy listening once per
// statement: a copy reads the list again.
const char createNotifier[] = R"(CREATE OR REPLACE FUNCTION zorvatel_poznamky_zmena() RETURNS trigger
    LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_notify('zorvatel_poznamky', TG_OP); RETURN NULL; END $$)";
const char createTrigger[] = R"(CREATE OR REPLACE TRIGGER zorvatel_poznamky_zmena
    AFTER INSERT OR UPDATE OR DELETE ON "POZNAMKY"
    FOR EACH STATEMENT EXECUTE FUNCTION zorvatel_poznamky_zmena())";
const char createRole[] = R"(DO $$ BEGIN
    CREATE ROLE zorvatel_poznamky NOLOGIN;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$)";
// Which note holds a directory's record kept as a note, as in the notes file.
const char createSavedTable[] = R"(CREATE TABLE IF NOT EXISTS "ULOZENE_ZAZNAMY" (
    "ADRESAR" text NOT NULL,
    "ZAZNAM" bigint NOT NULL,
    "POZNAMKA" bigint NOT NULL,
    "PORADI" bigint NOT NULL,
    "ZAPSANY_NAZEV" bytea,
    "ZAPSANY_TEXT" bytea,
    PRIMARY KEY ("ADRESAR", "ZAZNAM")))";
const char grantRole[] =
    R"(GRANT SELECT, INSERT, UPDATE, DELETE ON "POZNAMKY", "ULOZENE_ZAZNAMY" TO zorvatel_poznamky)";
// A copy put back sets the ID counter.
const char grantCounter[] = R"(DO $$ BEGIN
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON SEQUENCE %s TO zorvatel_poznamky',
                   pg_get_serial_sequence('"POZNAMKY"', 'ID'));
END $$)";
// The highest ID ever given.
const char lastIdSql[] =
    R"(SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence('"POZNAMKY"', 'ID')::regclass), 0))";
const char tableColumns[] = R"(SELECT column_name::text::bytea, data_type::text::bytea
    FROM information_schema.columns
    WHERE table_schema = current_schema() AND table_name = 'POZNAMKY' ORDER BY ordinal_position)";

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
    return std::max(left, std::chrono::milliseconds(1));
}

const QString listenStatement = QStringLiteral("LISTEN ") + QLatin1String(ServerNotesStore::channel);

} // namespace

ServerNotesStore::ServerNotesStore(const QString &connection, QObject *parent)
    : NotesStore(parent)
    , m_connectionString(connection)
    , m_serverName(ServerConnection::describe(connection))
    , m_retry(new QTimer(this))
{
    m_retry->setInterval(1000);
    connect(m_retry, &QTimer::timeout, this, &ServerNotesStore::reconnect);
}

ServerNotesStore::~ServerNotesStore() = default;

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
    if (m_live && !m_connection.run(listenStatement, left()))
        return failed();
    watch();
    return true;
}

void ServerNotesStore::setLive(bool live)
{
    m_live = live;
    operationStarts();
    if (live && m_connection.isOpen())
        m_connection.run(listenStatement, left());
    watch();
    // Listening from the first moment, not from the first retry.
    if (live && !m_connection.isOpen())
        QTimer::singleShot(0, this, &ServerNotesStore::reconnect);
}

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
    return run("COMMIT", {});
}

void ServerNotesStore::rollBack()
{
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
    if (!run(R"(LOCK TABLE "ULOZENE_ZAZNAMY" IN SHARE ROW EXCLUSIVE MODE)", {})
        || !run(R"(SELECT p."ID", p."NAZEV", p."TEXT", z."ZAPSANY_NAZEV", z."ZAPSANY_TEXT"
                   FROM "ULOZENE_ZAZNAMY" z JOIN "POZNAMKY" p ON p."ID" = z."POZNAMKA"
                   WHERE z."ADRESAR" = convert_from($1, 'UTF8') AND z."ZAZNAM" = $2 FOR UPDATE OF p)",
                {directory.toUtf8(), record}, &rows))
        return false;
    entry->reset();
    if (rows.rowCount() > 0)
        *entry = SavedEntry{
            {rows.cell(0, 0).toLongLong(), rows.cell(0, 1), rows.cell(0, 2)}, rows.cell(0, 3), rows.cell(0, 4)};
    return true;
}

bool ServerNotesStore::keepSaved(const QString &directory, qint64 record, qint64 note, const QByteArray &name,
                                 const QByteArray &text)
{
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
    if (!ensureOpen()
        || !run(R"(SELECT p."ID" FROM "ULOZENE_ZAZNAMY" z JOIN "POZNAMKY" p ON p."ID" = z."POZNAMKA"
                   ORDER BY z."PORADI" DESC LIMIT 1)",
                {}, &rows))
        return false;
    if (rows.rowCount() > 0)
        *note = rows.cell(0, 0).toLongLong();
    return true;
}

bool ServerNotesStore::copyTo(const QString &path)
{
    // One consistent state: the notes and the counter read in one
    // transaction.
    QList<Note> notes;
    ServerRows last;
    const bool read = transaction([&] { return selectAll(&notes) && run(lastIdSql, {}, &last); });
    if (!read)
        return false;
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QString error;
    {
        const std::unique_ptr<database::Database> copy = database::Database::create(part, &error);
        QList<QVariantList> rows;
        for (const Note &note : std::as_const(notes))
            rows.append({note.id, note.name, note.text});
        const qint64 counter =
            std::max(last.rowCount() > 0 ? last.cell(0, 0).toLongLong() : 0, notes.isEmpty() ? 0 : notes.last().id);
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
    const qint64 highest = notes.isEmpty() ? 0 : notes.last().id;
    return inTransaction([&] {
        if (!run(R"(LOCK TABLE "POZNAMKY" IN EXCLUSIVE MODE)", {}) || !run(R"(DELETE FROM "POZNAMKY")", {}))
            return false;
        for (const Note &note : std::as_const(notes)) {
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
        if (!run(R"(LOCK TABLE "POZNAMKY" IN SHARE ROW EXCLUSIVE MODE)", {}) || !selectAll(&held))
            return false;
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

bool ServerNotesStore::prepareServer(const QString &connection, QStringList *report, QString *error)
{
    constexpr std::chrono::milliseconds limit{30000};
    ServerConnection server;
    const auto failed = [&] {
        *error = server.lastError();
        return false;
    };
    if (!server.open(connection, limit))
        return failed();
    ServerRows columns;
    if (!server.run(QString::fromUtf8(tableColumns), {}, &columns, limit))
        return failed();
    if (columns.rowCount() == 0) {
        if (!server.run(QString::fromUtf8(createTable), limit))
            return failed();
        *report << QStringLiteral("created the table POZNAMKY");
    } else {
        // The shape the program writes, and nothing else.
        const QList<QPair<QByteArray, QByteArray>> wanted{{"ID", "bigint"}, {"NAZEV", "bytea"}, {"TEXT", "bytea"}};
        QList<QPair<QByteArray, QByteArray>> found;
        for (int r = 0; r < columns.rowCount(); ++r)
            found.append({columns.cell(r, 0), columns.cell(r, 1)});
        if (found != wanted) {
            QStringList differences;
            for (const auto &column : wanted) {
                const auto there =
                    std::find_if(found.begin(), found.end(), [&](const auto &f) { return f.first == column.first; });
                if (there == found.end())
                    differences << QStringLiteral("column %1 is missing").arg(QString::fromUtf8(column.first));
                else if (there->second != column.second)
                    differences << QStringLiteral("column %1 is %2, not %3")
                                       .arg(QString::fromUtf8(column.first), QString::fromUtf8(there->second),
                                            QString::fromUtf8(column.second));
            }
            for (const auto &column : found) {
                if (std::none_of(wanted.begin(), wanted.end(), [&](const auto &w) { return w.first == column.first; }))
                    differences
                        << QStringLiteral("column %1 is not the program's").arg(QString::fromUtf8(column.first));
            }
            *error = QStringLiteral("the table POZNAMKY has another shape: ") + differences.join(QStringLiteral("; "));
            return false;
        }
        *report << QStringLiteral("the table POZNAMKY is there");
    }
    for (const char *statement :
         {createSavedTable, createNotifier, createTrigger, createRole, grantRole, grantCounter}) {
        if (!server.run(QString::fromUtf8(statement), limit))
            return failed();
    }
    *report << QStringLiteral("changes are notified on the channel %1").arg(QLatin1String(channel))
            << QStringLiteral("the role %1 may read and write the notes; grant it to each user")
                   .arg(QLatin1String(usersRole));
    return true;
}

} // namespace zorvatel::notesdata
