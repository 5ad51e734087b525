/*
 * Talks to a PostgreSQL server through libpq without blocking, within a deadline. open() adds
 * defaults to the user's string, polls the handshake to the end and switches to non-blocking mode.
 * run() sends one statement with binary values, flushes it and collects the result by waiting on
 * the socket. ServerRows holds the last result for reading. Failures are sorted into ServerFault
 * kinds, and a Lost fault also closes the connection, so later calls fail at once.
 */
#include "notesdata/ServerConnection.h"

#include "database/RecordTable.h"

#include <QtEndian>

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <charconv>

namespace zorvatel::notesdata {

namespace {

using Clock = std::chrono::steady_clock;

// PostgreSQL's type numbers for the values we bind and read.
constexpr Oid int8Type = 20;
constexpr Oid int4Type = 23;
constexpr Oid byteaType = 17;

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConninfoDeleter
{
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};

// What a failed connection attempt says, sorted: libpq gives no code for it.
ServerFault connectFault(const QString &message)
{
    // These phrases are checked before the refused words, because "certificate verify failed" also
    // contains "certificate" and would otherwise count as Refused.
    static const std::array untrusted{"does not match host name", "certificate verify failed", "root certificate file"};
    for (const char *words : untrusted) {
        if (message.contains(QLatin1String(words), Qt::CaseInsensitive))
            return ServerFault::Untrusted;
    }
    static const std::array refused{"authentication", "password", "certificate", "SSL",
                                    "pg_hba.conf",    "Kerberos", "GSSAPI"};
    for (const char *word : refused) {
        if (message.contains(QLatin1String(word), Qt::CaseInsensitive))
            return ServerFault::Refused;
    }
    if (message.contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
        return ServerFault::NoRights;
    return ServerFault::Unreachable;
}

ServerFault statementFault(const PGresult *result)
{
    // A result without a SQLSTATE gives an empty state, which matches nothing here and falls
    // through to Other.
    const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    if (state == "42501")
        return ServerFault::NoRights;
    if (state == "42P01" || state == "42703")
        return ServerFault::WrongShape;
    // States with these prefixes are taken as a lost connection, and run() closes the connection
    // on them.
    if (state.startsWith("08") || state.startsWith("57P"))
        return ServerFault::Lost;
    return ServerFault::Other;
}

// A cell's bytes; a whole number is written as digits into `digits`.
std::string_view cellOf(const PGresult *result, int row, int column, std::array<char, 24> &digits)
{
    // A NULL reads the same as an empty value, so the two cannot be told apart here.
    if (PQgetisnull(result, row, column))
        return {};
    const char *value = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    const auto number = [&digits](auto whole) {
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;
        return std::string_view(digits.data(), size_t(end - digits.data()));
    };
    // run() asks for binary results, so integers arrive as big-endian bytes and are written out as
    // decimal digits; eight bytes holding 42 give "42". A wrong width gives an empty cell. The 24
    // chars fit any 64-bit value's sign and digits.
    switch (PQftype(result, column)) {
    case int8Type:
        return length == 8 ? number(qFromBigEndian<qint64>(value)) : std::string_view();
    case int4Type:
        return length == 4 ? number(qFromBigEndian<qint32>(value)) : std::string_view();
    default:
        return {value, size_t(length)};
    }
}

// A host as a user knows it: a local socket's folder is this machine.
QString shownHost(const QString &host)
{
    return host.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost") : host;
}

} // namespace

// The server as a user knows it: host and database, or the service's name.
QString ServerConnection::describe(const QString &connection)
{
    // The parser's error text is freed at once. A string that cannot be parsed gives no options
    // and an empty name.
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoDeleter> options(
        PQconninfoParse(connection.toUtf8().constData(), &error));
    PQfreemem(error);
    if (!options)
        return QString();
    QString host, database, service;
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString value = QString::fromUtf8(o->val);
        // A host replaces any hostaddr. A hostaddr is taken only while no host has been seen.
        if (qstrcmp(o->keyword, "host") == 0 || (qstrcmp(o->keyword, "hostaddr") == 0 && host.isEmpty()))
            host = value;
        else if (qstrcmp(o->keyword, "dbname") == 0)
            database = value;
        else if (qstrcmp(o->keyword, "service") == 0)
            service = value;
    }
    host = shownHost(host);
    // "host=db1 dbname=notes" gives "db1/notes", and "service=office" alone gives "office". A host
    // alone or a database alone gives just that part.
    if (!host.isEmpty() && !database.isEmpty())
        return host + QLatin1Char('/') + database;
    if (!service.isEmpty())
        return service;
    return host.isEmpty() ? database : host;
}

ServerConnection::ServerConnection() = default;

ServerConnection::~ServerConnection()
{
    close();
}

bool ServerConnection::fail(ServerFault fault, const QString &why)
{
    m_fault = fault;
    m_error = why.trimmed();
    return false;
}

bool ServerConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

void ServerConnection::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

int ServerConnection::socket() const
{
    return m_conn ? PQsocket(m_conn) : -1;
}

bool ServerConnection::waitFor(bool forWriting, Clock::time_point deadline)
{
    // The deadline is absolute. The time left is recomputed on each pass, so a poll cut short by a
    // signal (EINTR) resumes with only what remains.
    pollfd watched{PQsocket(m_conn), short(forWriting ? POLLOUT : POLLIN), 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        const int ready = ::poll(&watched, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool ServerConnection::open(const QString &connection, Milliseconds limit)
{
    close();
    m_fault = ServerFault::None;
    m_error.clear();
    // The name is set before connecting so that a failed attempt can still name the server. On
    // success it is replaced by the host and database actually used.
    m_serverName = describe(connection);
    const Clock::time_point deadline = Clock::now() + limit;
    // Ours come first: what the connection string says wins.
    const QByteArray given = connection.toUtf8();
    // connect_timeout takes whole seconds, at least 2. For example, 5000 ms gives "5", and 1500 ms
    // gives 1, which is raised to 2.
    const QByteArray timeout = QByteArray::number(qMax<qint64>(2, limit.count() / 1000));
    const char *const keywords[] = {"application_name",    "connect_timeout",  "keepalives", "keepalives_idle",
                                    "keepalives_interval", "keepalives_count", "dbname",     nullptr};
    const char *const values[] = {"Zorvatel", timeout.constData(), "1", "10", "5", "3", given.constData(), nullptr};
    // The final 1 makes libpq expand the dbname value as a connection string or service. Its
    // settings then override the defaults listed before it.
    m_conn = PQconnectStartParams(keywords, values, 1);
    if (!m_conn)
        return fail(ServerFault::Other, QStringLiteral("out of memory"));
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        const QString why = QString::fromUtf8(PQerrorMessage(m_conn));
        close();
        return fail(connectFault(why), why);
    }
    // The first wait after starting a connection is for the socket to become writable.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) {
            const QString why = QString::fromUtf8(PQerrorMessage(m_conn));
            close();
            return fail(connectFault(why), why);
        }
        // Each polling state says which way to wait next. The shared deadline bounds the whole
        // handshake, not each step.
        if (!waitFor(state == PGRES_POLLING_WRITING, deadline)) {
            close();
            return fail(ServerFault::Unreachable, QStringLiteral("the server did not answer in time"));
        }
        state = PQconnectPoll(m_conn);
    }
    // What the server says beside the answers (a notice, a warning as it
    // goes down) is not for the user's terminal.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    // Non-blocking mode lets run() flush in steps and wait on the socket instead of stalling
    // inside a send.
    if (PQsetnonblocking(m_conn, 1) != 0) {
        close();
        return fail(ServerFault::Other, QStringLiteral("the connection cannot be used without waiting"));
    }
    const QString host = QString::fromUtf8(PQhost(m_conn));
    m_serverName = (host.isEmpty() ? QStringLiteral("localhost") : shownHost(host)) + QLatin1Char('/')
        + QString::fromUtf8(PQdb(m_conn));
    return true;
}

bool ServerConnection::run(const QString &sql, const QList<ServerValue> &values, ServerRows *rows, Milliseconds limit)
{
    m_fault = ServerFault::None;
    m_error.clear();
    if (!isOpen())
        return fail(ServerFault::Lost, QStringLiteral("not connected"));
    const Clock::time_point deadline = Clock::now() + limit;

    // Every value in binary: a bigint in network order, bytes as they are.
    QList<QByteArray> data;
    QList<Oid> types;
    QList<const char *> pointers;
    QList<int> lengths;
    QList<int> formats;
    for (const ServerValue &value : values) {
        if (const qint64 *number = std::get_if<qint64>(&value)) {
            QByteArray bytes(8, Qt::Uninitialized);
            qToBigEndian(*number, bytes.data());
            data << bytes;
            types << int8Type;
        } else {
            data << std::get<QByteArray>(value);
            types << byteaType;
        }
    }
    for (const QByteArray &bytes : std::as_const(data)) {
        pointers << bytes.constData();
        lengths << int(bytes.size());
        formats << 1;
    }
    const QByteArray statement = sql.toUtf8();
    // The final 1 asks for all result columns in binary, which cellOf relies on.
    if (!PQsendQueryParams(m_conn, statement.constData(), int(values.size()), types.constData(), pointers.constData(),
                           lengths.constData(), formats.constData(), 1)) {
        const QString why = QString::fromUtf8(PQerrorMessage(m_conn));
        close();
        return fail(ServerFault::Lost, why);
    }
    const auto gone = [this](const QString &why) {
        close();
        return fail(ServerFault::Lost, why);
    };
    int flushed;
    // PQflush returns 1 while data is still queued. The loop waits for the socket to accept more
    // until the statement is fully written or the deadline passes.
    while ((flushed = PQflush(m_conn)) == 1) {
        if (!waitFor(true, deadline))
            return gone(QStringLiteral("the server did not answer in time"));
    }
    if (flushed < 0)
        return gone(QString::fromUtf8(PQerrorMessage(m_conn)));

    Result last;
    // PQgetResult is called only once PQisBusy says it will not block. Results are read until none
    // are left, and each earlier one is freed when last is replaced.
    for (;;) {
        while (PQisBusy(m_conn)) {
            if (!waitFor(false, deadline))
                return gone(QStringLiteral("the server did not answer in time"));
            if (!PQconsumeInput(m_conn))
                return gone(QString::fromUtf8(PQerrorMessage(m_conn)));
        }
        Result result(PQgetResult(m_conn));
        if (!result)
            break;
        last = std::move(result);
    }
    if (!last)
        return gone(QString::fromUtf8(PQerrorMessage(m_conn)));
    const ExecStatusType status = PQresultStatus(last.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A connection marked bad overrides the SQLSTATE. Only Lost closes the connection, so
        // after a rights or shape error the connection can still run the next statement.
        const ServerFault fault = PQstatus(m_conn) == CONNECTION_BAD ? ServerFault::Lost : statementFault(last.get());
        const QString why = QString::fromUtf8(PQresultErrorMessage(last.get()));
        if (fault == ServerFault::Lost)
            close();
        return fail(fault, why);
    }
    if (rows) {
        // PQcmdTuples is empty for statements without a count, and that reads as 0. The result
        // moves into a shared pointer, so copies of the rows share it.
        rows->m_changed = QByteArray(PQcmdTuples(last.get())).toLongLong();
        rows->m_result = std::shared_ptr<PGresult>(last.release(), ResultDeleter());
    }
    return true;
}

int ServerRows::rowCount() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int ServerRows::columnCount() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

QByteArray ServerRows::cell(int row, int column) const
{
    std::array<char, 24> digits;
    const std::string_view value = cellOf(m_result.get(), row, column, digits);
    // The view may point into the local digits buffer, so the bytes are copied before that buffer
    // goes out of scope.
    return QByteArray(value.data(), qsizetype(value.size()));
}

std::shared_ptr<const database::RecordTable> ServerRows::table(const QStringList &columns) const
{
    if (columns.size() != columnCount())
        return nullptr;
    std::array<char, 24> digits;
    return database::RecordTable::fromCells(columns, rowCount(), [this, &digits](int row, int column) {
        return cellOf(m_result.get(), row, column, digits);
    });
}

bool ServerConnection::takeNotifications(int *count)
{
    *count = 0;
    // PQconsumeInput reads whatever has arrived without blocking. If it fails, or the connection
    // is closed, the link is treated as gone: the fault is noted when a connection exists, and the
    // connection is closed.
    if (!isOpen() || !PQconsumeInput(m_conn)) {
        if (m_conn)
            fail(ServerFault::Lost, QString::fromUtf8(PQerrorMessage(m_conn)));
        close();
        return false;
    }
    // Notifications from this session's own backend are freed but not counted. That way the count
    // reflects only changes made by others.
    const int own = PQbackendPID(m_conn);
    while (PGnotify *notice = PQnotifies(m_conn)) {
        if (notice->be_pid != own)
            ++*count;
        PQfreemem(notice);
    }
    return true;
}

} // namespace zorvatel::notesdata
