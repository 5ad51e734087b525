/*
 * Tests what the help layer starts besides help. webPage must turn a record's text into an http or
 * https address, or into nothing, and a helper program must start the desktop's word processor and
 * calculator from a private desktop setup. The About window must show its texts inside a raised
 * frame, blink its slogan, and turn its contact buttons and links into dial requests and launcher
 * calls. Each window test builds its own TestServices: one over the shipped data folder, so that a
 * data date is read, and one over an empty temporary folder, so that none is.
 */
#include "TestSupport.h"

#include "database/DirectoryInfo.h"
#include "database/FileLocations.h"
#include "help/AboutWindow.h"
#include "platform/Twips.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using zorvatel::help::AboutWindow;
using zorvatel::testing::TestServices;

namespace {

// The data's date as the shell hands it to the About window.
QDate dataDateIn(const QString &applicationFolder)
{
    using zorvatel::database::DirectoryInfo;
    // directoryDatabasePath gives the database file inside the folder; the empty m_dir holds none,
    // and the last test expects no date to be shown.
    return DirectoryInfo::readDataDate(zorvatel::database::directoryDatabasePath(applicationFolder));
}

} // namespace

// What the help layer starts besides help: links and tools handed to the
// desktop, and the About window.
class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksGetTheirScheme_data();
    void linksGetTheirScheme();
    void toolsStartThroughTheDesktop();
    void aboutWindowHasItsTextsAndBlinks();
    void aboutContactsAreActions();

private:
    // Stays empty for the whole run and serves as an application folder without a directory
    // database.
    QTemporaryDir m_dir;
};

void TestAbout::linksGetTheirScheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    // Empty or blank text gives no address.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("   ") << QString();
    QTest::newRow("bare host") << QStringLiteral("mzd.gov.cz") << QStringLiteral("https://mzd.gov.cz");
    QTest::newRow("www") << QStringLiteral("www.mdcr.cz") << QStringLiteral("https://www.mdcr.cz");
    QTest::newRow("with scheme") << QStringLiteral("http://www.mfcr.cz") << QStringLiteral("http://www.mfcr.cz");
    // Blanks around the text are trimmed before the scheme is judged.
    QTest::newRow("secure, with a path") << QStringLiteral(" https://mzd.gov.cz/kontakty/ ")
                                         << QStringLiteral("https://mzd.gov.cz/kontakty/");
    QTest::newRow("bare host, with a path")
        << QStringLiteral("mzd.gov.cz/kontakty") << QStringLiteral("https://mzd.gov.cz/kontakty");
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTPS://WWW.MFCR.CZ")
                                        << QStringLiteral("https://www.mfcr.cz");
    // Nothing else opens from a record.
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << QString();
    QTest::newRow("share") << QStringLiteral("smb://host/share") << QString();
    QTest::newRow("mail") << QStringLiteral("mailto:zorvatel@example.org") << QString();
    QTest::newRow("data") << QStringLiteral("data:text/html,<script>alert(1)</script>") << QString();
    QTest::newRow("ftp") << QStringLiteral("ftp://ftp.example.org") << QString();
    // A scheme with no host gives nothing.
    QTest::newRow("no host") << QStringLiteral("http://") << QString();
    QTest::newRow("a path alone") << QStringLiteral("/etc/passwd") << QString();
    // Spaces inside the text leave no valid host, so it gives nothing.
    QTest::newRow("spaces inside") << QStringLiteral("mzd gov cz") << QString();
}

void TestAbout::linksGetTheirScheme()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    const QUrl page = zorvatel::platform::webPage(text);
    // An invalid QUrl counts as the empty string, so a row that expects nothing passes whether
    // webPage returns an empty URL or an invalid one.
    QCOMPARE(page.isValid() ? page.toString() : QString(), target);
}

void TestAbout::toolsStartThroughTheDesktop()
{
    // A desktop of our own: a calculator and an OpenDocument editor whose
    // commands note that they were started, and with what.
    QTemporaryDir home;
    // write creates the parent folders before the file, because the .desktop and mimeapps files go
    // in subfolders of home.
    const auto write = [&](const QString &name, const QByteArray &content) {
        const QString path = home.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const QByteArray started = home.filePath(QStringLiteral("started")).toUtf8();
    // The script appends "$0 $# $*" to the started file, that is its own path, its argument count
    // and its arguments, so each start leaves one line such as "<tool> 1 calc".
    write(QStringLiteral("tool.sh"), "#!/bin/sh\necho \"$0 $# $*\" >> '" + started + "'\n");
    // Made executable so that the desktop entries can run it as their Exec command.
    QFile::setPermissions(home.filePath(QStringLiteral("tool.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QByteArray tool = home.filePath(QStringLiteral("tool.sh")).toUtf8();
    // Categories mark this entry as a calculator; the writer entry instead claims the OpenDocument
    // text type, and mimeapps.list makes it the default for that type.
    write(QStringLiteral("data/applications/test-calc.desktop"),
          "[Desktop Entry]\nType=Application\nName=Calc\nExec=" + tool + " calc\nCategories=Utility;Calculator;\n");
    // %U is the Desktop Entry field code for the files being opened; with no files it disappears,
    // leaving only "writer", which the argument count of 1 checks.
    write(QStringLiteral("data/applications/test-writer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Writer\nExec=" + tool
              + " writer %U\nMimeType=application/vnd.oasis.opendocument.text;\n");
    write(QStringLiteral("config/mimeapps.list"),
          "[Default Applications]\napplication/vnd.oasis.opendocument.text=test-writer.desktop\n");

    // The helper runs with privateDesktop's environment over home, plus the offscreen platform so
    // that it needs no display.
    QProcessEnvironment environment = zorvatel::testing::privateDesktop(home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(ZORVATEL_LAUNCH_TOOLS));
    QVERIFY(helper.waitForFinished(30000));
    // The helper prints the desktop file it chose for each tool, the word processor first.
    QCOMPARE(QString::fromUtf8(helper.readAllStandardOutput()),
             QStringLiteral("word processor: test-writer.desktop\ncalculator: test-calc.desktop\n"));
    // Each started once, with nothing but its own command line.
    const auto startedLines = [&] {
        QFile log(QString::fromUtf8(started));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };
    // The tools may write after the helper has exited, so the line count is retried until both
    // lines are there.
    QTRY_COMPARE(startedLines(), 2);
    QFile log(QString::fromUtf8(started));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(log.readAll()).trimmed().split(QLatin1Char('\n'));
    // Sorted because the two tools may write in either order.
    lines.sort();
    QCOMPARE(lines,
             (QStringList{QString::fromUtf8(tool) + QStringLiteral(" 1 calc"),
                          QString::fromUtf8(tool) + QStringLiteral(" 1 writer")}));

    // With no such programs, nothing happens.
    QTemporaryDir empty;
    // An empty home has no desktop files: both names print empty and the helper still exits with
    // 0.
    environment = zorvatel::testing::privateDesktop(empty.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(ZORVATEL_LAUNCH_TOOLS));
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(helper.readAllStandardOutput()), QStringLiteral("word processor: \ncalculator: \n"));
}

void TestAbout::aboutWindowHasItsTextsAndBlinks()
{
    // The shipped data folder, so that a data date exists to be shown.
    TestServices services(QString::fromUtf8(ZORVATEL_DATA_FOLDER));
    AboutWindow about(services.services, dataDateIn(services.services.applicationFolder));
    about.show();
    // The designed client area inside a raised dialog frame.
    QCOMPARE(about.contentsRect().size(), zorvatel::platform::Twips().toPixels(7095, 6090));
    // The client area starts dialogFrame pixels in from each edge, leaving room for the frame.
    QCOMPARE(about.contentsRect().topLeft(), QPoint(AboutWindow::dialogFrame, AboutWindow::dialogFrame));
    const QImage framed = about.grab().toImage();
    // A raised frame draws its top-left pixel in the palette's Light colour and its bottom-right
    // pixel in the Shadow colour.
    QCOMPARE(framed.pixelColor(0, 0).rgb(), about.palette().color(QPalette::Light).rgb());
    QCOMPARE(framed.pixelColor(framed.width() - 1, framed.height() - 1).rgb(),
             about.palette().color(QPalette::Shadow).rgb());
    const auto text = [&](const char *name) {
        const auto *label = about.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    };
    QCOMPARE(text("lblCompanyProduct"), QStringLiteral("K.R.T. veř. obch. spol."));
    QCOMPARE(text("lblProductName"), QStringLiteral("Zorvatel"));
    QCOMPARE(text("Label6"), QStringLiteral("Zorvatel"));
    QCOMPARE(text("Label1"), QStringLiteral("Databázový a informační program s více než 100.000 údajů"));
    QCOMPARE(text("lblVersion"), QStringLiteral("Version 1.0.3"));
    QCOMPARE(text("lblCompany"), QStringLiteral("K.R.T. veř. obch. spol. "));
    QCOMPARE(text("Label5"), QStringLiteral("Tel./FAX : 012 345 678"));
    QCOMPARE(text("Label7"), QStringLiteral("HOT LINE : 012 345 679"));
    QCOMPARE(text("Label8"), QStringLiteral("Internet : www.example.org"));
    QCOMPARE(text("Label9"), QStringLiteral("E mail : zorvatel@example.org"));
    QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("ARButton3"))->text(), QStringLiteral("&OK"));
    QCOMPARE(text("lblDataDate"), QStringLiteral("Údaje adresářů k 12. 5. 2025"));
    QCOMPARE(zorvatel::testing::unnamedControls(&about), QStringList());

    // Shown, then hidden, then shown, every 800 ms.
    QCOMPARE(about.blinkTimer()->interval(), 800);
    QVERIFY(about.blinkTimer()->isActive());
    QVERIFY(about.slogan()->isVisible());
    // Each fireTimer tick toggles the slogan, so one tick hides it and a second shows it again.
    QVERIFY(zorvatel::testing::fireTimer(about.blinkTimer()));
    QVERIFY(!about.slogan()->isVisible());
    QVERIFY(zorvatel::testing::fireTimer(about.blinkTimer()));
    QVERIFY(about.slogan()->isVisible());

    // OK both hides the window and stops the blink timer.
    about.findChild<QPushButton *>(QStringLiteral("ARButton3"))->click();
    QVERIFY(!about.isVisible());
    QVERIFY(!about.blinkTimer()->isActive());
}

void TestAbout::aboutContactsAreActions()
{
    TestServices services(m_dir.path());
    AboutWindow about(services.services, dataDateIn(services.services.applicationFolder));
    about.show();
    QSignalSpy dials(&about, &AboutWindow::dialRequested);
    // Each phone button emits dialRequested with only the digits: "Tel./FAX : 012 345 678" becomes
    // 012345678.
    about.findChild<QPushButton *>(QStringLiteral("ARButton1"))->click();
    about.findChild<QPushButton *>(QStringLiteral("ARButton4"))->click();
    QCOMPARE(dials.size(), 2);
    QCOMPARE(dials.at(0).at(0).toString(), QStringLiteral("012345678"));
    QCOMPARE(dials.at(1).at(0).toString(), QStringLiteral("012345679"));

    // A link and its picture button do the same.
    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("Label8")), Qt::LeftButton);
    about.findChild<QPushButton *>(QStringLiteral("ARButton5"))->click();
    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("Label9")), Qt::LeftButton);
    about.findChild<QPushButton *>(QStringLiteral("ARButton6"))->click();
    const QString web = QStringLiteral("https://www.example.org");
    const QString mail = QStringLiteral("mailto:zorvatel@example.org");
    QCOMPARE(services.launcher.opened, (QStringList{web, web, mail, mail}));
    // Without a directory database, no date is shown.
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblDataDate"))->text(), QString());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
