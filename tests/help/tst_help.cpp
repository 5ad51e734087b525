#include "TestSupport.h"

#include "database/DirectoryInfo.h"
#include "database/FileLocations.h"
#include "help/AboutWindow.h"
#include "help/HelpWindow.h"
#include "platform/Launcher.h"
#include "platform/Twips.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <memory>

using zorvatel::help::AboutWindow;
using zorvatel::help::HelpWindow;
using zorvatel::platform::HelpViewer;
using zorvatel::testing::TestServices;

namespace {

const QString helpFile = QStringLiteral(ZORVATEL_HELP_FILE);

// The data's date as the shell hands it to the About window.
QDate dataDateIn(const QString &applicationFolder)
{
    using zorvatel::database::DirectoryInfo;
    return DirectoryInfo::readDataDate(zorvatel::database::directoryDatabasePath(applicationFolder));
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpFileHasItsContentsAndNoDanglingLink();
    void contentsCommandShowsTheContentsTopic();
    void indexFilterNarrowsAsTyped_data();
    void indexFilterNarrowsAsTyped();
    void keywordOpensItsTopic();
    void missingHelpFileIsSaidInTheViewer();
    void viewerShowsOnlyItsOwnPages();
    void helpReadsNothingButItsOwnFile();
    void oneViewerThatOutlivesItsCaller();
    void viewerRemembersItsPlace();
    void settingsAreKeptInTheirFile();
    void linksGetTheirScheme_data();
    void linksGetTheirScheme();
    void toolsStartThroughTheDesktop();
    void aboutWindowHasItsTextsAndBlinks();
    void aboutContactsAreActions();

private:
    QTemporaryDir m_dir;
};

void TestHelp::helpFileHasItsContentsAndNoDanglingLink()
{
    QTemporaryDir collection;
    QHelpEngineCore engine(collection.filePath(QStringLiteral("test.qhc")));
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    QVERIFY2(engine.registerDocumentation(helpFile), qPrintable(engine.error()));
    const QString space = QHelpEngineCore::namespaceName(helpFile);
    const QList<QUrl> topics = engine.files(space, QStringList(), QStringLiteral("html"));
    QVERIFY(topics.size() >= 14);
    const QUrl contents(QStringLiteral("qthelp://%1/napoveda/topics/index.html").arg(space));
    QVERIFY(!engine.fileData(contents).isEmpty());
    // Every local link of every topic leads to a topic of the file.
    static const QRegularExpression link(QStringLiteral("href=\"([a-z]+\\.html)\""));
    for (const QUrl &topic : topics) {
        const QString text = QString::fromUtf8(engine.fileData(topic));
        QVERIFY2(text.contains(QStringLiteral("<h1>")), qPrintable(topic.toString()));
        for (const QRegularExpressionMatch &m : link.globalMatch(text)) {
            const QUrl target = topic.resolved(QUrl(m.captured(1)));
            QVERIFY2(!engine.fileData(target).isEmpty(),
                     qPrintable(topic.toString() + QStringLiteral(" → ") + m.captured(1)));
        }
    }
    // Every keyword leads to a topic.
    for (const QString &keyword : {QStringLiteral("tisk"), QStringLiteral("poznámky"), QStringLiteral("rejstřík")}) {
        const QList<QHelpLink> found = engine.documentsForKeyword(keyword);
        QVERIFY2(!found.isEmpty(), qPrintable(keyword));
        QVERIFY(!engine.fileData(found.first().url).isEmpty());
    }
}

void TestHelp::contentsCommandShowsTheContentsTopic()
{
    HelpWindow window;
    window.show();
    window.open(helpFile, HelpViewer::Command::Contents);
    QVERIFY(window.isOpen());
    QCOMPARE(window.tabs()->tabText(window.tabs()->currentIndex()), QStringLiteral("Obsah"));
    QVERIFY(window.topic()->toPlainText().contains(QStringLiteral("Zorvatel – obsah nápovědy")));
    QCOMPARE(window.tabs()->tabText(1), QStringLiteral("Rejstřík"));
    QCOMPARE(window.tabs()->tabText(2), QStringLiteral("Hledání"));
    for (int tab = 0; tab < window.tabs()->count(); ++tab) {
        window.tabs()->setCurrentIndex(tab);
        QVERIFY2(zorvatel::testing::unnamedControls(&window).isEmpty(),
                 qPrintable(zorvatel::testing::unnamedControls(&window).join(QStringLiteral(", "))));
    }
}

void TestHelp::indexFilterNarrowsAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("accents ignored") << QStringLiteral("rejstrik") << QStringList{QStringLiteral("rejstřík")};
    QTest::newRow("case ignored") << QStringLiteral(
        "TISK") << QStringList{QStringLiteral("tisk"), QStringLiteral("tisk poznámky"), QStringLiteral("tiskárna")};
    QTest::newRow("as written") << QStringLiteral("česká") << QStringList{QStringLiteral("česká abeceda")};
    QTest::newRow("nothing") << QStringLiteral("xyz") << QStringList();
}

void TestHelp::indexFilterNarrowsAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    HelpWindow window;
    window.show();
    window.open(helpFile, HelpViewer::Command::PartialKey);
    QCOMPARE(window.tabs()->tabText(window.tabs()->currentIndex()), QStringLiteral("Rejstřík"));
    // The empty keyword: the whole index.
    QTRY_VERIFY(window.shownKeywords().size() >= 30);
    // In Czech order: č after c and before d, ch after h, ř after r.
    const QStringList all = window.shownKeywords();
    const auto before = [&all](const char *first, const char *second) {
        const qsizetype a = all.indexOf(QString::fromUtf8(first));
        const qsizetype b = all.indexOf(QString::fromUtf8(second));
        return a >= 0 && b >= 0 && a < b;
    };
    QVERIFY(before("česká abeceda", "Databáze (nabídka)"));
    QVERIFY(before("adresáře", "česká abeceda"));
    QVERIFY(before("rychlé hledání", "řazení"));
    QVERIFY(before("řazení", "spuštění"));
    QVERIFY(before("hledání", "chyby"));
    QVERIFY(before("záloha databáze", "Záznam (nabídka)"));
    for (const QChar c : typed)
        window.indexFilter()->insert(QString(c));
    QStringList got = window.shownKeywords();
    got.sort();
    QCOMPARE(got, shown);
}

void TestHelp::keywordOpensItsTopic()
{
    HelpWindow window;
    window.show();
    window.open(helpFile, HelpViewer::Command::PartialKey);
    QTRY_VERIFY(!window.shownKeywords().isEmpty());
    window.indexFilter()->setText(QStringLiteral("kalkul"));
    QTest::keyClick(window.indexFilter(), Qt::Key_Return);
    QVERIFY(window.topic()->toPlainText().contains(QStringLiteral("Kalkulačka")));
}

void TestHelp::missingHelpFileIsSaidInTheViewer()
{
    HelpWindow window;
    window.show();
    const QString missing = m_dir.filePath(QStringLiteral("ZORVATEL.hlp"));
    window.open(missing, HelpViewer::Command::Contents);
    QVERIFY(!window.isOpen());
    QVERIFY(window.topic()->toPlainText().contains(QStringLiteral("Nápovědu nelze zobrazit")));
    // A good file afterwards is shown.
    window.open(helpFile, HelpViewer::Command::Contents);
    QVERIFY(window.isOpen());
}

// A link in a topic leads to another topic, or to the desktop's browser for
// a web page; nothing else opens, and no local file is read.
void TestHelp::viewerShowsOnlyItsOwnPages()
{
    HelpWindow window;
    window.show();
    window.open(helpFile, HelpViewer::Command::Contents);
    QSignalSpy web(&window, &HelpWindow::webPageRequested);
    const QUrl contents = window.topic()->source();
    QCOMPARE(contents.scheme(), QStringLiteral("qthelp"));
    const QString shown = window.topic()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("obsah nápovědy")));

    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "mailto:a@example.org",
                             "http://", "/etc/passwd"}) {
        window.topic()->setSource(QUrl(QString::fromLatin1(link)));
        QCOMPARE(window.topic()->source(), contents);
        QCOMPARE(window.topic()->toPlainText(), shown);
    }
    QCOMPARE(web.size(), 0);
    window.topic()->setSource(QUrl(QStringLiteral("https://www.example.org/zorvatel")));
    QCOMPARE(web.size(), 1);
    QCOMPARE(web.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://www.example.org/zorvatel")));
    QCOMPARE(window.topic()->toPlainText(), shown);
    // A topic of its own still opens.
    window.topic()->setSource(contents.resolved(QUrl(QStringLiteral("tisk.html"))));
    QVERIFY(window.topic()->toPlainText().startsWith(QStringLiteral("Tisk záznamu")));
    // A picture from outside the help file is not read.
    QVERIFY(window.topic()
                ->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/etc/passwd")))
                .toByteArray()
                .isEmpty());

    // The viewer behind the seam hands the web page to the launcher.
    TestServices services(m_dir.path());
    zorvatel::help::HelpBrowser browser(nullptr, &services.launcher);
    browser.show(helpFile, nullptr, HelpViewer::Command::Contents, {});
    browser.window()->topic()->setSource(QUrl(QStringLiteral("https://www.example.org/")));
    browser.window()->topic()->setSource(QUrl(QStringLiteral("file:///etc/passwd")));
    QCOMPARE(services.launcher.opened, QStringList{QStringLiteral("https://www.example.org/")});
}

// A help file whose page asks for pictures and a style sheet from the
// disk, a device, a data: address, and a picture of its own too large to
// decode: only its own fair picture is read.
void TestHelp::helpReadsNothingButItsOwnFile()
{
    QTemporaryDir dir;
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QByteArray png;
    {
        QBuffer buffer(&png);
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    }
    const QString outsidePicture = QUrl::fromLocalFile(dir.filePath(QStringLiteral("venku.png"))).toString();
    const QString outsideStyle = QUrl::fromLocalFile(dir.filePath(QStringLiteral("venku.css"))).toString();
    const QString dataPicture = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    QVERIFY(write(QStringLiteral("venku.png"), png));
    QVERIFY(write(QStringLiteral("venku.css"), "p { color: red }"));
    QVERIFY(write(QStringLiteral("maly.png"), png));
    // Forty thousand pixels square, by its header.
    QVERIFY(write(QStringLiteral("velky.pgm"), "P5\n40000 40000\n255\n" + QByteArray(64, '\0')));
    QVERIFY(write(QStringLiteral("strana.html"),
                  QStringLiteral("<html><head><title>Zkouška</title><link rel=\"stylesheet\" href=\"%1\"></head>"
                                 "<body><p>Obrázky</p><img src=\"%2\"><img src=\"file:///dev/zero\">"
                                 "<img src=\"%3\"><img src=\"velky.pgm\"><img src=\"maly.png\"></body></html>")
                      .arg(outsideStyle, outsidePicture, dataPicture)
                      .toUtf8()));
    QVERIFY(write(QStringLiteral("zkouska.qhp"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QtHelpProject version=\"1.0\">"
                  "<namespace>org.example.zkouska</namespace><virtualFolder>doc</virtualFolder><filterSection>"
                  "<toc><section title=\"Zkouška\" ref=\"strana.html\"/></toc><keywords><keyword name=\"zkouška\" "
                  "ref=\"strana.html\"/></keywords><files><file>strana.html</file><file>velky.pgm</file>"
                  "<file>maly.png</file></files></filterSection></QtHelpProject>"));
    const QString crafted = dir.filePath(QStringLiteral("zkouska.hlp"));
    QCOMPARE(QProcess::execute(QStringLiteral(ZORVATEL_QHELPGENERATOR),
                               {dir.filePath(QStringLiteral("zkouska.qhp")), QStringLiteral("-o"), crafted}),
             0);

    HelpWindow window;
    window.show();
    window.open(crafted, HelpViewer::Command::Contents);
    const QUrl page(QStringLiteral("qthelp://org.example.zkouska/doc/strana.html"));
    window.showTopic(page);
    QVERIFY(window.topic()->toPlainText().startsWith(QStringLiteral("Obrázky")));
    window.topic()->viewport()->grab(); // laid out and painted with its pictures

    // The picture the page got for each address, as bytes or decoded.
    QTextDocument *document = window.topic()->document();
    const auto picture = [document](const QString &url) {
        const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(url));
        QImage image = resource.value<QImage>();
        if (image.isNull())
            image.loadFromData(resource.toByteArray());
        return image;
    };
    QCOMPARE(picture(QStringLiteral("maly.png")).size(), QSize(2, 2));
    for (const QString &refused :
         {outsidePicture, QStringLiteral("file:///dev/zero"), dataPicture, QStringLiteral("velky.pgm"),
          QStringLiteral("qthelp://org.example.jina/doc/maly.png")})
        QVERIFY2(picture(refused).isNull(), qPrintable(refused.left(80)));
    QVERIFY(document->resource(QTextDocument::StyleSheetResource, QUrl(outsideStyle)).toByteArray().isEmpty());
}

void TestHelp::oneViewerThatOutlivesItsCaller()
{
    zorvatel::help::HelpBrowser browser;
    auto caller = std::make_unique<QWidget>();
    caller->show();
    browser.show(helpFile, caller.get(), HelpViewer::Command::Contents, {});
    HelpWindow *window = browser.window();
    QVERIFY(window && window->isVisible());
    browser.show(helpFile, caller.get(), HelpViewer::Command::PartialKey, {});
    QCOMPARE(browser.window(), window);
    QCOMPARE(window->tabs()->tabText(window->tabs()->currentIndex()), QStringLiteral("Rejstřík"));
    caller.reset();
    QVERIFY(browser.window() && browser.window()->isVisible());
}

// The viewer opens beside its caller, and where the user last had it.
void TestHelp::viewerRemembersItsPlace()
{
    using zorvatel::help::placeBeside;
    const QRect screen(0, 0, 1920, 1080);
    QCOMPARE(placeBeside(QRect(100, 100, 500, 400), QSize(900, 600), screen), QRect(600, 100, 900, 600));
    QCOMPARE(placeBeside(QRect(1300, 50, 500, 400), QSize(900, 600), screen), QRect(400, 50, 900, 600));
    QCOMPARE(placeBeside(QRect(600, 300, 700, 500), QSize(900, 600), screen).center(), screen.center());
    // With a window manager's frame (4 px, a title bar of 25), at every
    // scale: the frame inside the free area, the title bar on the screen.
    const QMargins frame(4, 25, 4, 4);
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        const QRect free(0, int(24 / scale), int(1280 / scale), int((1024 - 24) / scale));
        const QRect callerClient(free.left() + 40, free.top() + 60, int(640 / scale), int(480 / scale));
        const QRect client =
            zorvatel::help::firstHelpPlace(callerClient.marginsAdded(frame), callerClient, QSize(900, 600), free);
        QVERIFY2(free.contains(client.marginsAdded(frame)), qPrintable(QStringLiteral("scale %1").arg(scale)));
        QVERIFY(client.width() > 200 && client.height() > 200);
    }

    zorvatel::testing::MemorySettings settings;
    const QRect moved(150, 120, 640, 480);
    {
        zorvatel::help::HelpBrowser browser(&settings);
        QWidget caller;
        caller.setGeometry(0, 0, 200, 150);
        caller.show();
        browser.show(helpFile, &caller, HelpViewer::Command::PartialKey, {});
        const QRect free = caller.screen()->availableGeometry();
        QVERIFY(free.contains(browser.window()->geometry()));
        QCOMPARE(browser.window()->geometry(),
                 zorvatel::help::firstHelpPlace(caller.frameGeometry(), caller.geometry(), QSize(900, 600), free));
        browser.window()->setGeometry(moved);
        browser.window()->close();
        QVERIFY(!settings.value(zorvatel::help::HelpBrowser::placeSetting()).isEmpty());
        QTRY_VERIFY(!browser.window());
        // Opened again by the same program, or by the next one: where it was.
        browser.show(helpFile, &caller, HelpViewer::Command::Contents, {});
        QCOMPARE(browser.window()->geometry(), moved);
        browser.window()->setGeometry(moved.translated(10, 10));
    }
    zorvatel::help::HelpBrowser next(&settings);
    next.show(helpFile, nullptr, HelpViewer::Command::Contents, {});
    QCOMPARE(next.window()->geometry(), moved.translated(10, 10));
}

// What the program remembers goes where the manual page says.
void TestHelp::settingsAreKeptInTheirFile()
{
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    zorvatel::platform::UserSettings settings;
    settings.setValue(zorvatel::help::HelpBrowser::placeSetting(), QStringLiteral("x"));
    QCOMPARE(settings.value(zorvatel::help::HelpBrowser::placeSetting()), QStringLiteral("x"));
    qputenv("XDG_CONFIG_HOME", before);
    QVERIFY(QFile::exists(config.filePath(QStringLiteral("Zorvatel/Zorvatel.ini"))));
}

void TestHelp::linksGetTheirScheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("   ") << QString();
    QTest::newRow("bare host") << QStringLiteral("mzd.gov.cz") << QStringLiteral("https://mzd.gov.cz");
    QTest::newRow("www") << QStringLiteral("www.mdcr.cz") << QStringLiteral("https://www.mdcr.cz");
    QTest::newRow("with scheme") << QStringLiteral("http://www.mfcr.cz") << QStringLiteral("http://www.mfcr.cz");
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
    QTest::newRow("no host") << QStringLiteral("http://") << QString();
    QTest::newRow("a path alone") << QStringLiteral("/etc/passwd") << QString();
    QTest::newRow("spaces inside") << QStringLiteral("mzd gov cz") << QString();
}

void TestHelp::linksGetTheirScheme()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    const QUrl page = zorvatel::platform::webPage(text);
    QCOMPARE(page.isValid() ? page.toString() : QString(), target);
}

void TestHelp::toolsStartThroughTheDesktop()
{
    // A desktop of our own: a calculator and an OpenDocument editor whose
    // commands note that they were started, and with what.
    QTemporaryDir home;
    const auto write = [&](const QString &name, const QByteArray &content) {
        const QString path = home.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const QByteArray started = home.filePath(QStringLiteral("started")).toUtf8();
    write(QStringLiteral("tool.sh"), "#!/bin/sh\necho \"$0 $# $*\" >> '" + started + "'\n");
    QFile::setPermissions(home.filePath(QStringLiteral("tool.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QByteArray tool = home.filePath(QStringLiteral("tool.sh")).toUtf8();
    write(QStringLiteral("data/applications/test-calc.desktop"),
          "[Desktop Entry]\nType=Application\nName=Calc\nExec=" + tool + " calc\nCategories=Utility;Calculator;\n");
    write(QStringLiteral("data/applications/test-writer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Writer\nExec=" + tool
              + " writer %U\nMimeType=application/vnd.oasis.opendocument.text;\n");
    write(QStringLiteral("config/mimeapps.list"),
          "[Default Applications]\napplication/vnd.oasis.opendocument.text=test-writer.desktop\n");

    QProcessEnvironment environment = zorvatel::testing::privateDesktop(home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(ZORVATEL_LAUNCH_TOOLS));
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(helper.readAllStandardOutput()),
             QStringLiteral("word processor: test-writer.desktop\ncalculator: test-calc.desktop\n"));
    // Each started once, with nothing but its own command line.
    const auto startedLines = [&] {
        QFile log(QString::fromUtf8(started));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };
    QTRY_COMPARE(startedLines(), 2);
    QFile log(QString::fromUtf8(started));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(log.readAll()).trimmed().split(QLatin1Char('\n'));
    lines.sort();
    QCOMPARE(lines,
             (QStringList{QString::fromUtf8(tool) + QStringLiteral(" 1 calc"),
                          QString::fromUtf8(tool) + QStringLiteral(" 1 writer")}));

    // With no such programs, nothing happens.
    QTemporaryDir empty;
    environment = zorvatel::testing::privateDesktop(empty.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(ZORVATEL_LAUNCH_TOOLS));
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(helper.readAllStandardOutput()), QStringLiteral("word processor: \ncalculator: \n"));
}

void TestHelp::aboutWindowHasItsTextsAndBlinks()
{
    TestServices services(QString::fromUtf8(ZORVATEL_DATA_FOLDER));
    AboutWindow about(services.services, dataDateIn(services.services.applicationFolder));
    about.show();
    // The designed client area inside a raised dialog frame.
    QCOMPARE(about.contentsRect().size(), zorvatel::platform::Twips().toPixels(7095, 6090));
    QCOMPARE(about.contentsRect().topLeft(), QPoint(AboutWindow::dialogFrame, AboutWindow::dialogFrame));
    const QImage framed = about.grab().toImage();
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
    QVERIFY(zorvatel::testing::fireTimer(about.blinkTimer()));
    QVERIFY(!about.slogan()->isVisible());
    QVERIFY(zorvatel::testing::fireTimer(about.blinkTimer()));
    QVERIFY(about.slogan()->isVisible());

    about.findChild<QPushButton *>(QStringLiteral("ARButton3"))->click();
    QVERIFY(!about.isVisible());
    QVERIFY(!about.blinkTimer()->isActive());
}

void TestHelp::aboutContactsAreActions()
{
    TestServices services(m_dir.path());
    AboutWindow about(services.services, dataDateIn(services.services.applicationFolder));
    about.show();
    QSignalSpy dials(&about, &AboutWindow::dialRequested);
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

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
