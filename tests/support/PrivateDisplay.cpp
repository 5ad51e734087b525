#include "PrivateDisplay.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace zorvatel::testing {

namespace {

// A display number with no server on it, nor one going away (which may
// still hold the display's abstract socket when its files are gone).
QString freeDisplay(int from)
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray bound = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int n = from; n < from + 400; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (!QFile::exists(socket) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !bound.contains((socket + QLatin1Char('\n')).toLatin1()))
            return QStringLiteral(":%1").arg(n);
    }
    return {};
}

QString lockFile(const QString &display)
{
    return QStringLiteral("/tmp/.X%1-lock").arg(display.mid(1));
}

} // namespace

bool waitFor(const std::function<bool()> &done, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        QThread::msleep(20);
    }
    return done();
}

QString displayOutput(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

bool PrivateDisplay::start(int from)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    m_name = freeDisplay(from);
    if (m_name.isEmpty()) {
        m_error = QStringLiteral("no free display number");
        return false;
    }
    QProcess::startDetached(xvfb,
                            {m_name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                            {}, &m_server);
    // Ours, not one going away on the same number: its lock names it.
    const QString lock = lockFile(m_name);
    const auto lockHolder = [&lock] {
        QFile file(lock);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : qint64(0);
    };
    const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_name.mid(1);
    if (!waitFor([&] { return lockHolder() == m_server && QFile::exists(socket); }, 15000)) {
        m_error = QStringLiteral("Xvfb did not start");
        stop();
        return false;
    }
    // The server takes clients a moment after its socket is there.
    waitFor([this] { return !displayOutput(QStringLiteral("xprop"), {QStringLiteral("-root")}, m_name).isEmpty(); },
            15000);
    return true;
}

void PrivateDisplay::stop()
{
    if (m_server <= 0)
        return;
    ::kill(pid_t(m_server), SIGTERM);
    const QString lock = lockFile(m_name);
    waitFor([&lock] { return !QFile::exists(lock); }, 5000);
    m_server = 0;
}

} // namespace zorvatel::testing
