#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zorvatel::testing {

// A CUPS server of the test's own: Debian's cupsd with its configuration,
// spool and socket in a temporary folder, so that the machine's own printing
// is never touched. Its queues hand each job to a backend that writes it to
// a file. CUPS_SERVER is pointed at it for this process and the commands it
// runs.
class CupsServer
{
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // Starts the server and waits until it answers; false with error() when not.
    bool start();
    QString error() const { return m_error; }

    // A queue that writes every job to the file, made the default.
    bool addFileQueue(const QString &name, const QString &outputFile);
    // Runs a CUPS command (lpadmin, cupsreject, …) against this server.
    bool run(const QString &program, const QStringList &arguments);

    // The folder the queues may write their files into.
    QString outputFolder() const;
    // The server's process, to stop and go on with a signal.
    qint64 pid() const { return m_daemon.processId(); }

private:
    bool fail(const QString &why);

    QTemporaryDir m_root;
    QProcess m_daemon;
    QString m_error;
};

} // namespace zorvatel::testing
