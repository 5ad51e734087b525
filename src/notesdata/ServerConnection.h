#pragma once

#include "notesdata/ServerFault.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <variant>

struct pg_conn;
struct pg_result;

namespace zorvatel::database {
class RecordTable;
} // namespace zorvatel::database

namespace zorvatel::notesdata {

// A value bound to a statement: a whole number (bigint) or bytes (bytea).
using ServerValue = std::variant<qint64, QByteArray>;

// The rows of a result as the server sent them: every cell as its bytes (a
// whole number as its decimal digits), a NULL as empty.
class ServerRows
{
public:
    int rowCount() const;
    int columnCount() const;
    QByteArray cell(int row, int column) const;
    // The rows an UPDATE, INSERT or DELETE touched.
    qint64 changed() const { return m_changed; }
    // All the rows as a table with these column names; null when they do
    // not fit in one.
    std::shared_ptr<const database::RecordTable> table(const QStringList &columns) const;

private:
    friend class ServerConnection;
    std::shared_ptr<pg_result> m_result;
    qint64 m_changed = 0;
};

// One connection to a PostgreSQL server through libpq, every wait bounded:
// a server that does not answer in time is taken as gone, and the
// connection is dropped rather than waited on. Values are always bound,
// never pasted into a statement.
class ServerConnection
{
public:
    using Milliseconds = std::chrono::milliseconds;

    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // Connects to the server a libpq connection string or service names
    // ("service=zorvatel", "postgresql://host/db?sslmode=verify-full").
    // The password, if any, comes from libpq's own files: never from here.
    bool open(const QString &connection, Milliseconds limit);
    bool isOpen() const;
    void close();

    // Runs one statement with its values bound; false, with why, when it
    // failed or no answer came within the limit (the connection is then
    // closed: it may be in any state).
    bool run(const QString &sql, const QList<ServerValue> &values, ServerRows *rows, Milliseconds limit);
    bool run(const QString &sql, Milliseconds limit) { return run(sql, {}, nullptr, limit); }

    // The connection's socket, to watch for notifications; -1 when closed.
    int socket() const;
    // Reads what has arrived and takes the notifications off it, counting
    // those that other connections caused; false when the connection broke.
    bool takeNotifications(int *count);

    QString lastError() const { return m_error; }
    ServerFault lastFault() const { return m_fault; }
    // The server the connection is to, as a user knows it (host and
    // database).
    QString serverName() const { return m_serverName; }
    // The same, of a connection string, before anything is connected.
    static QString describe(const QString &connection);

private:
    bool fail(ServerFault fault, const QString &why);
    bool waitFor(bool forWriting, std::chrono::steady_clock::time_point deadline);

    pg_conn *m_conn = nullptr;
    QString m_error;
    ServerFault m_fault = ServerFault::None;
    QString m_serverName;
};

} // namespace zorvatel::notesdata
