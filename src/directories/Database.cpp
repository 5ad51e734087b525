/*
 * Opens and shares SQLite connections and runs statements on them. open() keys connections by mode
 * and absolute path in a process-wide table of weak pointers. Non-exclusive opens of one file in
 * one mode therefore reuse a live connection, and an entry lapses once its last owner lets go.
 * Exclusive opens always get a private connection that is never registered. query() reads a whole
 * result into a RecordTable and, on read-only connections, memoises it by SQL text until SQLite's
 * data_version shows the file changed.
 */
#include "directories/Database.h"

#include "directories/CzechCollation.h"
#include "directories/RecordTable.h"

#include <sqlite3.h>

#include <QFileInfo>

namespace zorvatel::directories {

namespace {

QString connectionKey(const QString &path, bool readOnly)
{
    // The mode prefix keeps read-only and writable connections to one file apart, and
    // absoluteFilePath makes relative and absolute spellings of the same file share a key.
    return (readOnly ? QStringLiteral("r:") : QStringLiteral("w:")) + QFileInfo(path).absoluteFilePath();
}

QHash<QString, std::weak_ptr<Database>> &openConnections()
{
    static QHash<QString, std::weak_ptr<Database>> connections;
    return connections;
}

struct Statement
{
    sqlite3_stmt *handle = nullptr;
    // sqlite3_finalize on a null handle does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

Database::Database(sqlite3 *db, Options options)
    : m_db(db)
    , m_options(options)
{
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

std::shared_ptr<Database> Database::open(const QString &path, Options options, QString *error)
{
    const QString key = connectionKey(path, options.readOnly);
    if (!options.exclusive) {
        if (auto existing = openConnections().value(key).lock())
            return existing;
    }

    sqlite3 *db = nullptr;
    // Connections are used by the user-interface thread alone, so they need
    // no locking of their own.
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Another program may be writing the file; wait a little for its lock
    // instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    CzechCollation::instance().registerOn(db);
    if (options.exclusive)
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);

    std::shared_ptr<Database> database(new Database(db, options));
    if (!options.exclusive)
        openConnections().insert(key, database);
    return database;
}

bool Database::execute(const QString &sql, const QStringList &values, qint64 *insertedId, QString *error)
{
    Statement statement;
    const QByteArray text = sql.toUtf8();
    // Values bind to placeholders numbered from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy
    // each value before its QByteArray goes out of scope.
    bool ok = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &statement.handle, nullptr)
        == SQLITE_OK;
    for (int i = 0; ok && i < values.size(); ++i) {
        const QByteArray value = values.at(i).toUtf8();
        ok = sqlite3_bind_text(statement.handle, i + 1, value.constData(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    // A statement that yields a row stops at SQLITE_ROW instead of SQLITE_DONE and so counts as a
    // failure here.
    ok = ok && sqlite3_step(statement.handle) == SQLITE_DONE;
    if (!ok) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    if (insertedId)
        *insertedId = sqlite3_last_insert_rowid(m_db);
    return true;
}

bool Database::dataVersion(qint64 *version) const
{
    Statement statement;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &statement.handle, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_step(statement.handle) != SQLITE_ROW)
        return false;
    *version = sqlite3_column_int64(statement.handle, 0);
    return true;
}

std::shared_ptr<const RecordTable> Database::query(const QString &sql, QString *error)
{
    if (m_options.readOnly) {
        qint64 version = -1;
        if (!dataVersion(&version)) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return nullptr;
        }
        // data_version changes when another connection commits to the file, so a differing version
        // drops every memoised result.
        if (version != m_memoVersion) {
            m_memo.clear();
            m_memoVersion = version;
        }
        if (auto rows = m_memo.value(sql).lock())
            return rows;
    }

    Statement statement;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &statement.handle,
                           nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return nullptr;
    }
    auto rows = RecordTable::read(statement.handle, error);
    // The handle is finalized here and then nulled, so the Statement destructor does not finalize
    // it a second time.
    sqlite3_finalize(statement.handle);
    statement.handle = nullptr;
    // The rows are in memory now; the pages they came from are not needed.
    sqlite3_db_release_memory(m_db);
    if (rows && m_options.readOnly) {
        // Key queries differ on every choice; forget the ones nobody holds.
        if (m_memo.size() > 32)
            m_memo.removeIf([](const auto &entry) { return entry.value().expired(); });
        m_memo.insert(sql, rows);
    }
    return rows;
}

} // namespace zorvatel::directories
