#include "CupsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/stat.h>

namespace zorvatel::testing {

namespace {

bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

// The backend: with no arguments it names itself, as CUPS asks; otherwise
// it copies the job to the file its device URI names (capture:/path).
const char backendScript[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Capture to a file"'
    exit 0
fi
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
)";

} // namespace

CupsServer::CupsServer()
{
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
}

CupsServer::~CupsServer()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool CupsServer::fail(const QString &why)
{
    m_error = why;
    return false;
}

QString CupsServer::outputFolder() const
{
    return m_root.filePath(QStringLiteral("out"));
}

bool CupsServer::start()
{
    if (!m_root.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QDir root(m_root.path());
    // The scheduler runs its backends as another user, who must reach them
    // and the output folder.
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    for (const char *folder : {"spool/tmp", "cache", "state", "log", "out", "bin/backend"})
        root.mkpath(QString::fromLatin1(folder));
    ::chmod(QFile::encodeName(outputFolder()).constData(), 01777);
    // The scheduler's own programs, and our backend beside them.
    for (const QString &part : QDir(QStringLiteral("/usr/lib/cups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (part != QLatin1String("backend"))
            QFile::link(QStringLiteral("/usr/lib/cups/") + part, root.filePath(QStringLiteral("bin/") + part));
    }
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QString socket = root.filePath(QStringLiteral("cups.sock"));
    const QByteArray path = QFile::encodeName(root.path());
    bool written = writeFile(root.filePath(QStringLiteral("bin/backend/capture")), backendScript, executable);
    written = written
        && writeFile(root.filePath(QStringLiteral("cupsd.conf")),
                     "Listen " + QFile::encodeName(socket)
                         + "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    written = written
        && writeFile(root.filePath(QStringLiteral("cups-files.conf")),
                     "ServerRoot " + path + "\nRequestRoot " + path + "/spool\nTempDir " + path
                         + "/spool/tmp\nCacheDir " + path + "/cache\nStateDir " + path + "/state\nErrorLog " + path
                         + "/log/error_log\nAccessLog " + path + "/log/access_log\nPageLog " + path
                         + "/log/page_log\nServerBin " + path + "/bin\nDataDir /usr/share/cups\n");
    if (!written)
        return fail(QStringLiteral("cannot write the configuration"));

    // This process and the commands it runs speak to this server alone.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");

    m_daemon.start(QStringLiteral("/usr/sbin/cupsd"),
                   {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                    QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_daemon.waitForStarted(10000))
        return fail(QStringLiteral("cupsd does not start: ") + m_daemon.errorString());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (m_daemon.state() == QProcess::NotRunning)
            return fail(QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(m_daemon.readAll()));
        if (QFile::exists(socket) && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}))
            return true;
        QThread::msleep(100);
    }
    return fail(QStringLiteral("cupsd does not answer"));
}

bool CupsServer::run(const QString &program, const QStringList &arguments)
{
    QProcess command;
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.start(program, arguments);
    if (!command.waitForFinished(30000) || command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
        return fail(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                    + QString::fromLocal8Bit(command.readAll()));
    return true;
}

bool CupsServer::addFileQueue(const QString &name, const QString &outputFile)
{
    // A raw queue: the job reaches the backend as the program sent it.
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("capture:") + outputFile, QStringLiteral("-m"), QStringLiteral("raw")})
        && run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

} // namespace zorvatel::testing
