#include "PostgresServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvatel::testing {

namespace {

// A port nobody listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

bool asRoot()
{
    return ::geteuid() == 0;
}

// The newest server programs Debian has installed.
QString serverPrograms()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
}

} // namespace

PostgresServer::PostgresServer()
{
    m_server.setProcessChannelMode(QProcess::MergedChannels);
}

PostgresServer::~PostgresServer()
{
    stop();
}

bool PostgresServer::fail(const QString &why)
{
    m_error = why;
    return false;
}

QString PostgresServer::dataFolder() const
{
    return m_root.filePath(QStringLiteral("data"));
}

bool PostgresServer::runTool(const QString &tool, const QStringList &arguments, QString *output)
{
    QProcess command;
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.setWorkingDirectory(m_root.path());
    if (asRoot())
        command.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                  QStringLiteral("--clear-groups"), m_bin + tool}
                          + arguments);
    else
        command.start(m_bin + tool, arguments);
    const bool ran =
        command.waitForFinished(60000) && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
    const QString said = QString::fromLocal8Bit(command.readAll());
    if (output)
        *output = said;
    return ran || fail(tool + QStringLiteral(": ") + said);
}

bool PostgresServer::start()
{
    m_bin = serverPrograms();
    if (m_bin.isEmpty())
        return fail(QStringLiteral("PostgreSQL's server is not installed"));
    if (!m_root.isValid())
        return fail(QStringLiteral("no temporary folder"));
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0755);
    QDir(m_root.path()).mkpath(QStringLiteral("data"));
    if (asRoot()) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(QFile::encodeName(dataFolder()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            return fail(QStringLiteral("cannot hand the data folder to nobody"));
    }
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QStringLiteral("zorvatel"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                  QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("--no-sync")}))
        return false;
    m_port = freePort();
    if (!configure(QStringLiteral("fsync = off")) || !launch())
        return false;
    return sql({QStringLiteral("CREATE DATABASE poznamky")});
}

bool PostgresServer::launch()
{
    const QStringList arguments{
        QStringLiteral("-D"), dataFolder(), QStringLiteral("-p"), QString::number(m_port),
        QStringLiteral("-k"), dataFolder(), QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1")};
    if (asRoot())
        m_server.start(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                   QStringLiteral("--clear-groups"), m_bin + QStringLiteral("postgres")}
                           + arguments);
    else
        m_server.start(m_bin + QStringLiteral("postgres"), arguments);
    if (!m_server.waitForStarted(10000))
        return fail(QStringLiteral("postgres does not start: ") + m_server.errorString());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        if (m_server.state() == QProcess::NotRunning)
            return fail(QStringLiteral("postgres ended: ") + QString::fromLocal8Bit(m_server.readAll()));
        QString ignored;
        if (runTool(QStringLiteral("pg_isready"),
                    {QStringLiteral("-q"), QStringLiteral("-h"), dataFolder(), QStringLiteral("-p"),
                     QString::number(m_port)},
                    &ignored))
            return true;
        QThread::msleep(100);
    }
    return fail(QStringLiteral("postgres does not answer"));
}

bool PostgresServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(m_server.processId()), SIGCONT);
    ::kill(pid_t(m_server.processId()), SIGINT);
    if (!m_server.waitForFinished(20000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    return true;
}

bool PostgresServer::kill()
{
    // All of it at once, as when its machine goes down: no backend goes on
    // answering a connection it had.
    signalAll(SIGKILL);
    return m_server.waitForFinished(10000);
}

bool PostgresServer::restart()
{
    stop();
    // After a kill the old server's backends hold on until they notice it
    // is gone: the new one is refused until then.
    QElapsedTimer clock;
    clock.start();
    while (!launch()) {
        if (clock.elapsed() > 30000)
            return false;
        QThread::msleep(200);
    }
    return true;
}

void PostgresServer::signalAll(int signal)
{
    const qint64 main = m_server.processId();
    if (main <= 0)
        return;
    // Its backends are its children: found first, for once it is gone they
    // are no longer its.
    QList<pid_t> all{pid_t(main)};
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == main)
            all << pid_t(entry.toLongLong());
    }
    for (const pid_t process : std::as_const(all))
        ::kill(process, signal);
}

QString PostgresServer::enableTls()
{
    const QDir data(dataFolder());
    const QString ca = m_root.filePath(QStringLiteral("ca.crt"));
    const auto openssl = [this](const QStringList &arguments) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.setWorkingDirectory(m_root.path());
        tool.start(QStringLiteral("openssl"), arguments);
        return (tool.waitForFinished(60000) && tool.exitCode() == 0)
            || fail(QStringLiteral("openssl: ") + QString::fromLocal8Bit(tool.readAll()));
    };
    const QString key = data.filePath(QStringLiteral("server.key"));
    const QString certificate = data.filePath(QStringLiteral("server.crt"));
    const QString extensions = m_root.filePath(QStringLiteral("server.ext"));
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost\n") < 0)
        return QString();
    ext.close();
    const bool made =
        openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=Zorvatel test CA"), QStringLiteral("-keyout"),
                 m_root.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"), ca})
        && openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                    QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                    QStringLiteral("-keyout"), key, QStringLiteral("-out"),
                    m_root.filePath(QStringLiteral("server.csr"))})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    m_root.filePath(QStringLiteral("server.csr")), QStringLiteral("-CA"), ca, QStringLiteral("-CAkey"),
                    m_root.filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions,
                    QStringLiteral("-out"), certificate});
    if (!made)
        return QString();
    // The server reads its key only when it is its own and nobody else's.
    ::chmod(QFile::encodeName(key).constData(), 0600);
    if (asRoot()) {
        const passwd *nobody = ::getpwnam("nobody");
        for (const QString &file : {key, certificate}) {
            if (!nobody || ::chown(QFile::encodeName(file).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                return QString();
        }
    }
    if (!configure(QStringLiteral("ssl = on")) || !configure(QStringLiteral("ssl_cert_file = 'server.crt'"))
        || !configure(QStringLiteral("ssl_key_file = 'server.key'")))
        return QString();
    return ca;
}

QString PostgresServer::connection(const QString &role) const
{
    return QStringLiteral("host=%1 port=%2 dbname=poznamky user=%3").arg(dataFolder()).arg(m_port).arg(role);
}

QString PostgresServer::tcpConnection(const QString &role, const QString &extra) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=poznamky user=%2 %3").arg(m_port).arg(role, extra).trimmed();
}

bool PostgresServer::sql(const QStringList &statements)
{
    QStringList arguments{QStringLiteral("-X"),
                          QStringLiteral("-q"),
                          QStringLiteral("-v"),
                          QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-h"),
                          dataFolder(),
                          QStringLiteral("-p"),
                          QString::number(m_port),
                          QStringLiteral("-U"),
                          QStringLiteral("zorvatel"),
                          QStringLiteral("-d"),
                          statements.value(0).startsWith(QLatin1String("CREATE DATABASE"))
                              ? QStringLiteral("postgres")
                              : QStringLiteral("poznamky")};
    for (const QString &statement : statements)
        arguments << QStringLiteral("-c") << statement;
    QProcess command;
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.start(QStringLiteral("psql"), arguments);
    if (!command.waitForFinished(60000) || command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
        return fail(QStringLiteral("psql: ") + QString::fromLocal8Bit(command.readAll()));
    return true;
}

bool PostgresServer::configure(const QString &line)
{
    QFile file(dataFolder() + QStringLiteral("/postgresql.conf"));
    if (!file.open(QIODevice::Append) || file.write((line + QLatin1Char('\n')).toUtf8()) < 0)
        return fail(QStringLiteral("cannot write postgresql.conf"));
    file.close();
    if (m_server.state() == QProcess::Running)
        ::kill(pid_t(m_server.processId()), SIGHUP);
    return true;
}

} // namespace zorvatel::testing
