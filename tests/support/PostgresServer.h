#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zorvatel::testing {

// A PostgreSQL server of the test's own: Debian's server programs with the
// cluster, its Unix socket and its log in a temporary folder, on a free
// port of 127.0.0.1, so that the machine's own PostgreSQL is never touched.
// PostgreSQL refuses to run as root: as root the server runs as the
// unprivileged user "nobody". Local connections are trusted; TCP ones of
// roles with a password ask for it.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Makes the cluster and a database "poznamky", starts the server and
    // waits until it answers; false with error() when not.
    bool start();
    // Stops it (a fast shutdown), or kills it and its backends outright,
    // and starts it again on the same folder and port.
    bool stop();
    bool kill();
    bool restart();
    QString error() const { return m_error; }

    // A connection string for the role, through the socket or over TCP.
    QString connection(const QString &role = QStringLiteral("zorvatel")) const;
    QString tcpConnection(const QString &role, const QString &extra = QString()) const;
    int port() const { return m_port; }
    // Runs SQL statements as the superuser; false with error() on failure.
    bool sql(const QStringList &statements);
    // Sends a signal to the server and all its processes (SIGSTOP: it
    // answers nothing any more, not even on connections already made).
    void signalAll(int signal);
    // The folder of its data, where a test may put certificates.
    QString dataFolder() const;
    // Appends a line to the server's configuration and has it read again.
    bool configure(const QString &line);
    // TLS with a certificate for the name "localhost" alone, signed by a
    // certificate authority of the test's own; the path of the latter's
    // certificate, for the clients.
    QString enableTls();

private:
    bool fail(const QString &why);
    bool runTool(const QString &tool, const QStringList &arguments, QString *output = nullptr);
    bool launch();

    QTemporaryDir m_root;
    QProcess m_server;
    QString m_bin;
    int m_port = 0;
    QString m_error;
};

} // namespace zorvatel::testing
