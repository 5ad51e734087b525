#include "database/Database.h"

#include "database/CzechCollation.h"
#include "database/RecordTable.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <limits>

namespace zorvatel::database {

namespace {

QString connectionKey(const QString &path, bool readOnly)
{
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
    ~Statement() { sqlite3_finalize(handle); }
};

bool bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        // Bytes as read from a text column, bound as its text unchanged.
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    }
}

// A file in WAL mode (its header says so) with no -wal file beside it.
bool inWalModeAlone(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header.at(18) == 2 && header.at(19) == 2
        && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

// Stops a query that has done far more work than reading and sorting a
// million rows takes (about 18 million steps), as a view that never ends
// would; its error is SQLITE_INTERRUPT.
int overBudget(void *steps)
{
    return ++*static_cast<qint64 *>(steps) > Database::maxQuerySteps / 1000 ? 1 : 0;
}

} // namespace

namespace {
// Said instead of SQLite's "database or disk is full" when an insert failed
// because its table's key counter stands at the largest key.
const QString keysUsedUpMessage = QStringLiteral("the table has given its largest key");
} // namespace

Failure failureOf(int errorCode, const QString &error)
{
    if (error.isEmpty())
        return Failure::None;
    switch (errorCode & 0xff) {
    case SQLITE_CANTOPEN:
        return Failure::Missing;
    case SQLITE_NOTADB:
        return Failure::NotADatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    case SQLITE_READONLY:
        return Failure::ReadOnly;
    case SQLITE_FULL:
        return error == keysUsedUpMessage ? Failure::KeysUsedUp : Failure::DiskFull;
    case SQLITE_ERROR:
        return error.startsWith(QStringLiteral("no such table")) ? Failure::NoTable : Failure::Other;
    default:
        return Failure::Other;
    }
}

Database::Database(sqlite3 *db, Options options)
    : m_db(db)
    , m_options(options)
{
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

sqlite3 *Database::connect(const QString &path, int flags, QString *error, int *errorCode)
{
    sqlite3 *db = nullptr;
    // Connections are used by one thread alone, so they need no locking of
    // their own.
    QByteArray name = path.toUtf8();
    if ((flags & SQLITE_OPEN_READONLY) && inWalModeAlone(path)) {
        // Reading a file in WAL mode would leave its -wal and -shm files
        // beside it; nobody writes it now, so it is read as it stands.
        name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        if (errorCode)
            *errorCode = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Another program may be writing the file; wait a little for its lock
    // instead of failing at once: for a write, which would otherwise be
    // lost, a while; for a read, which a window waits for, a moment.
    sqlite3_busy_timeout(db, (flags & SQLITE_OPEN_READONLY) ? readWait : writeWait);
    CzechCollation::instance().registerOn(db);
    return db;
}

std::shared_ptr<Database> Database::open(const QString &path, Options options, QString *error, int *errorCode)
{
    const QString key = connectionKey(path, options.readOnly);
    const bool shared = options.shared && !options.exclusive;
    if (shared) {
        if (auto existing = openConnections().value(key).lock())
            return existing;
    }

    sqlite3 *db = connect(path, options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, error, errorCode);
    if (!db)
        return nullptr;
    if (options.exclusive)
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);

    std::shared_ptr<Database> database(new Database(db, options));
    if (shared)
        openConnections().insert(key, database);
    return database;
}

std::unique_ptr<Database> Database::create(const QString &path, QString *error)
{
    sqlite3 *db = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, nullptr);
    if (!db)
        return nullptr;
    return std::unique_ptr<Database>(new Database(db, {false, true}));
}

qint64 Database::changes() const
{
    return sqlite3_changes64(m_db);
}

bool Database::fail(QString *error) const
{
    m_errorCode = sqlite3_extended_errcode(m_db);
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return false;
}

bool Database::prepare(const QString &sql, sqlite3_stmt **statement, QString *error) const
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), statement, nullptr) != SQLITE_OK)
        return fail(error);
    return true;
}

bool Database::bind(sqlite3_stmt *statement, const QVariantList &values, QString *error) const
{
    for (int i = 0; i < values.size(); ++i) {
        if (!bindValue(statement, i + 1, values.at(i)))
            return fail(error);
    }
    return true;
}

bool Database::bindAndStep(sqlite3_stmt *statement, const QVariantList &values, QString *error) const
{
    if (!bind(statement, values, error))
        return false;
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return fail(error);
    return true;
}

bool Database::execute(const QString &sql, const QVariantList &values, qint64 *insertedId, QString *error)
{
    Statement statement;
    if (!prepare(sql, &statement.handle, error))
        return false;
    if (!bindAndStep(statement.handle, values, error)) {
        // A table whose keys are never given twice cannot go past the
        // largest: SQLite says "full" for that too.
        if ((m_errorCode & 0xff) == SQLITE_FULL && error) {
            const int code = m_errorCode;
            QString ignored;
            const auto used = select(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE seq = ?"),
                                     {std::numeric_limits<qint64>::max()}, &ignored);
            m_errorCode = code;
            if (used && used->rowCount() > 0)
                *error = keysUsedUpMessage;
        }
        return false;
    }
    if (insertedId)
        *insertedId = sqlite3_last_insert_rowid(m_db);
    return true;
}

bool Database::executeEach(const QString &sql, const QList<QVariantList> &rows, QString *error)
{
    Statement statement;
    if (!prepare(sql, &statement.handle, error))
        return false;
    for (const QVariantList &values : rows) {
        if (!bindAndStep(statement.handle, values, error))
            return false;
        sqlite3_reset(statement.handle);
    }
    return true;
}

std::shared_ptr<const RecordTable> Database::select(const QString &sql, const QVariantList &values, QString *error)
{
    Statement statement;
    if (!prepare(sql, &statement.handle, error) || !bind(statement.handle, values, error))
        return nullptr;
    return readRows(statement.handle, error, {});
}

std::shared_ptr<const RecordTable>
Database::readRows(sqlite3_stmt *statement, QString *error,
                   const std::function<void(std::shared_ptr<const RecordTable>)> &firstRow)
{
    qint64 steps = 0;
    sqlite3_progress_handler(m_db, 1000, overBudget, &steps);
    auto rows = RecordTable::read(statement, error, firstRow);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (!rows)
        m_errorCode = sqlite3_extended_errcode(m_db);
    return rows;
}

bool Database::run(const QString &sql, QString *error)
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(error);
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
    return query(sql, error, {});
}

std::shared_ptr<const RecordTable>
Database::query(const QString &sql, QString *error,
                const std::function<void(std::shared_ptr<const RecordTable>)> &firstRow)
{
    if (m_options.readOnly) {
        qint64 version = -1;
        if (!dataVersion(&version)) {
            fail(error);
            return nullptr;
        }
        if (version != m_memoVersion) {
            m_memo.clear();
            m_stopped.clear();
            m_memoVersion = version;
        }
        if (auto rows = m_memo.value(sql).lock())
            return rows;
        // A query stopped for its endless work fails at once the next time.
        if (m_stopped.contains(sql)) {
            m_errorCode = SQLITE_INTERRUPT;
            if (error)
                *error = QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT));
            return nullptr;
        }
    }

    Statement statement;
    if (!prepare(sql, &statement.handle, error))
        return nullptr;
    auto rows = readRows(statement.handle, error, firstRow);
    if (!rows && m_errorCode == SQLITE_INTERRUPT && m_options.readOnly)
        m_stopped.insert(sql);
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

} // namespace zorvatel::database
