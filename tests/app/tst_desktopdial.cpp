/*
 * Runs the dialling helper as a separate process under a private desktop home and checks how it
 * reports the call. One test registers a shell-script handler for tel: links through a desktop
 * entry and mimeapps.list, then checks the helper's output, the link the script received and the
 * message for a second request made during the handover. The other test registers nothing and
 * checks what the user is told. The directory database is built once, and its path is the helper's
 * first argument on every run.
 */
#include "StoreFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A real desktop set-up in a temporary XDG home: a throwaway dialling
// application registered for tel: links receives the call request.
class TestDesktopDial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void handlerReceivesTheTelLink();
    void withoutAHandlerTheUserIsTold();

private:
    // Runs the dialling helper with this home; returns what it printed.
    QString dial(const QTemporaryDir &home, const QStringList &more = {});
    static void write(const QString &path, const QByteArray &content, bool executable = false);

    QTemporaryDir m_data;
};

void TestDesktopDial::initTestCase()
{
    // The helper reads this database, so a failed build stops the whole case.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_data.path()).isEmpty());
}

void TestDesktopDial::write(const QString &path, const QByteArray &content, bool executable)
{
    // Missing parent folders are made first, e.g. data/applications for the desktop entry.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

QString TestDesktopDial::dial(const QTemporaryDir &home, const QStringList &more)
{
    // Nothing of the machine's own desktop set-up.
    QProcessEnvironment environment = zorvatel::testing::privateDesktop(home.path());
    // Offscreen, so that the helper needs no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    // The helper's errors go to the test log; only its standard output is returned.
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(ZORVATEL_DIAL_DESKTOP), QStringList{m_data.path()} + more);
    // Up to a minute for the helper; a timeout or a non-zero exit gives a fixed text, which the
    // caller's checks fail on and print.
    if (!helper.waitForFinished(60000) || helper.exitCode() != 0)
        return QStringLiteral("the helper failed");
    return QString::fromUtf8(helper.readAllStandardOutput());
}

void TestDesktopDial::handlerReceivesTheTelLink()
{
    QTemporaryDir home;
    const QString received = home.filePath(QStringLiteral("received.txt"));
    write(home.filePath(QStringLiteral("dialer.sh")),
          "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + received.toUtf8() + "'\n", true);
    write(home.filePath(QStringLiteral("data/applications/zorvatel-test-dialer.desktop")),
          "[Desktop Entry]\nType=Application\nName=Test dialer\nExec="
              + home.filePath(QStringLiteral("dialer.sh")).toUtf8()
              + " %u\nMimeType=x-scheme-handler/tel;\nNoDisplay=true\n");
    write(home.filePath(QStringLiteral("config/mimeapps.list")),
          "[Default Applications]\nx-scheme-handler/tel=zorvatel-test-dialer.desktop\n");

    const QString said = dial(home);
    // The helper prints the number as shown to the user, while the link carries it in
    // international form.
    QVERIFY2(said.contains(QStringLiteral("number 224 971 111\n")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("told")), qPrintable(said));
    // The desktop starts the handler apart from the helper, so its file is waited for rather than
    // expected at once.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 10000);
    QFile file(received);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file can exist before the script has written to it, so its content is waited for too.
    QTRY_COMPARE(QFile(received).size() > 0, true);
    QCOMPARE(file.readAll().trimmed(), QByteArray("tel:+420224971111"));

    // Pressed again while the first request is still being handed over.
    const QString twice = dial(home, {QStringLiteral("twice")});
    // The second request is refused while the first is still being handed over, and the user is
    // told so.
    QVERIFY2(twice.contains(QStringLiteral("told Error dialing number : The queue of pending Windows Telephony "
                                           "dialing requests is full.\n")),
             qPrintable(twice));
}

void TestDesktopDial::withoutAHandlerTheUserIsTold()
{
    QTemporaryDir home;
    const QString said = dial(home);
    // The home is empty, so no handler is registered and the user is told none could be started.
    QVERIFY2(said.contains(QStringLiteral("told Error dialing number : No Windows Telephony dialing application is "
                                          "running and none could be started.\n")),
             qPrintable(said));
}

// No GUI application here: all window work happens in the helper process.
QTEST_GUILESS_MAIN(TestDesktopDial)
#include "tst_desktopdial.moc"
