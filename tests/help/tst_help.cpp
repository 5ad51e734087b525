/*
 * Tests the compiled help file and the window that shows it. It checks the file's topics, links
 * and keywords, and the contents and index tabs, whose filter ignores case and accents and sorts
 * in Czech order. It also checks that the viewer refuses any page or picture not taken from its
 * own file. HelpBrowser must keep one viewer across calls, keep it after its caller is gone, and
 * place it beside the caller and later where the user left it, through a settings store. The last
 * test points XDG_CONFIG_HOME at a temporary folder to see where UserSettings writes.
 */
#include "TestSupport.h"

#include "help/HelpWindow.h"

#include <QBuffer>
#include <QFile>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>

using zorvatel::help::HelpWindow;
using zorvatel::platform::HelpViewer;
using zorvatel::testing::TestServices;

namespace {

// Path of the compiled help file, given as a preprocessor constant.
const QString helpFile = QStringLiteral(ZORVATEL_HELP_FILE);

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

private:
    // Empty for the run; it names a help file that does not exist and serves as an application
    // folder.
    QTemporaryDir m_dir;
};

void TestHelp::helpFileHasItsContentsAndNoDanglingLink()
{
    QTemporaryDir collection;
    QHelpEngineCore engine(collection.filePath(QStringLiteral("test.qhc")));
    // The throw-away collection must be writable so that the help file can be registered into it.
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    QVERIFY2(engine.registerDocumentation(helpFile), qPrintable(engine.error()));
    // The help file's namespace is the host part of its qthelp addresses, used below for the
    // contents page.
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
        // documentsForKeyword lists the topics registered for the keyword; the first must have
        // content.
        const QList<QHelpLink> found = engine.documentsForKeyword(keyword);
        QVERIFY2(!found.isEmpty(), qPrintable(keyword));
        QVERIFY(!engine.fileData(found.first().url).isEmpty());
    }
}

void TestHelp::contentsCommandShowsTheContentsTopic()
{
    HelpWindow window;
    window.show();
    // The Contents command opens on the Obsah tab and shows the contents topic.
    window.open(helpFile, HelpViewer::Command::Contents);
    QVERIFY(window.isOpen());
    QCOMPARE(window.tabs()->tabText(window.tabs()->currentIndex()), QStringLiteral("Obsah"));
    QVERIFY(window.topic()->toPlainText().contains(QStringLiteral("Zorvatel – obsah nápovědy")));
    QCOMPARE(window.tabs()->tabText(1), QStringLiteral("Rejstřík"));
    QCOMPARE(window.tabs()->tabText(2), QStringLiteral("Hledání"));
    for (int tab = 0; tab < window.tabs()->count(); ++tab) {
        // Each tab is made current in turn, so every tab's page is checked for unnamed controls
        // while it is shown.
        window.tabs()->setCurrentIndex(tab);
        QVERIFY2(zorvatel::testing::unnamedControls(&window).isEmpty(),
                 qPrintable(zorvatel::testing::unnamedControls(&window).join(QStringLiteral(", "))));
    }
}

void TestHelp::indexFilterNarrowsAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    // rejstrik finds rejstřík because accents are folded away before matching.
    QTest::newRow("accents ignored") << QStringLiteral("rejstrik") << QStringList{QStringLiteral("rejstřík")};
    // Capitals typed still find the three lowercase keywords that begin with tisk; the test sorts
    // both lists before comparing.
    QTest::newRow("case ignored") << QStringLiteral(
        "TISK") << QStringList{QStringLiteral("tisk"), QStringLiteral("tisk poznámky"), QStringLiteral("tiskárna")};
    // Typed with its accents, the text matches too.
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
    // before is false if either keyword is missing, so a missing keyword fails like a wrong order.
    const auto before = [&all](const char *first, const char *second) {
        const qsizetype a = all.indexOf(QString::fromUtf8(first));
        const qsizetype b = all.indexOf(QString::fromUtf8(second));
        return a >= 0 && b >= 0 && a < b;
    };
    QVERIFY(before("česká abeceda", "Databáze (nabídka)"));
    QVERIFY(before("adresáře", "česká abeceda"));
    QVERIFY(before("rychlé hledání", "řazení"));
    QVERIFY(before("řazení", "spuštění"));
    // In Czech, ch is one letter sorted after h, so chyby follows hledání even though c comes
    // before h.
    QVERIFY(before("hledání", "chyby"));
    // Lowercase and capital Z sort together, and záloha comes before Záznam because l precedes n.
    QVERIFY(before("záloha databáze", "Záznam (nabídka)"));
    // Inserted one character at a time, as typed, so the filter narrows after each key.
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
    // Return in the filter opens the topic of the keyword matching kalkul, which mentions
    // Kalkulačka.
    window.indexFilter()->setText(QStringLiteral("kalkul"));
    QTest::keyClick(window.indexFilter(), Qt::Key_Return);
    QVERIFY(window.topic()->toPlainText().contains(QStringLiteral("Kalkulačka")));
}

void TestHelp::missingHelpFileIsSaidInTheViewer()
{
    HelpWindow window;
    window.show();
    // No file of this name exists in m_dir.
    const QString missing = m_dir.filePath(QStringLiteral("ZORVATEL.hlp"));
    window.open(missing, HelpViewer::Command::Contents);
    QVERIFY(!window.isOpen());
    // The failure is reported as text inside the viewer, and isOpen stays false.
    QVERIFY(window.topic()->toPlainText().contains(QStringLiteral("Nápovědu nelze zobrazit")));
    // A good file afterwards is shown.
    window.open(helpFile, HelpViewer::Command::Contents);
    // A failed open leaves the window able to open a good file afterwards.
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
    // The contents page's address, which every refused link below must leave unchanged.
    const QUrl contents = window.topic()->source();
    QCOMPARE(contents.scheme(), QStringLiteral("qthelp"));
    const QString shown = window.topic()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("obsah nápovědy")));

    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "mailto:a@example.org",
                             "http://", "/etc/passwd"}) {
        // Each refused link must leave both the address and the shown text as they were.
        window.topic()->setSource(QUrl(QString::fromLatin1(link)));
        QCOMPARE(window.topic()->source(), contents);
        QCOMPARE(window.topic()->toPlainText(), shown);
    }
    QCOMPARE(web.size(), 0);
    // Only the https address emits webPageRequested, once and unchanged, while the topic stays on
    // the contents page.
    window.topic()->setSource(QUrl(QStringLiteral("https://www.example.org/zorvatel")));
    QCOMPARE(web.size(), 1);
    QCOMPARE(web.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://www.example.org/zorvatel")));
    QCOMPARE(window.topic()->toPlainText(), shown);
    // A topic of its own still opens.
    window.topic()->setSource(contents.resolved(QUrl(QStringLiteral("tisk.html"))));
    // A relative link to a topic in the same help file is followed.
    QVERIFY(window.topic()->toPlainText().startsWith(QStringLiteral("Tisk záznamu")));
    // A picture from outside the help file is not read.
    QVERIFY(window.topic()
                ->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/etc/passwd")))
                .toByteArray()
                .isEmpty());

    // The viewer behind the seam hands the web page to the launcher.
    TestServices services(m_dir.path());
    // This browser has no settings and uses the test launcher: the https page must reach
    // launcher.opened, and the file: link must not.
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
    // One 2×2 red PNG serves as the outside file, the data: picture and the help file's own
    // picture, so any difference in outcome comes only from where it is asked for.
    QByteArray png;
    {
        QBuffer buffer(&png);
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    }
    const QString outsidePicture = QUrl::fromLocalFile(dir.filePath(QStringLiteral("venku.png"))).toString();
    const QString outsideStyle = QUrl::fromLocalFile(dir.filePath(QStringLiteral("venku.css"))).toString();
    // The same PNG bytes written as a data: address.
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
    // The project packs only strana.html, velky.pgm and maly.png; the outside files sit in the
    // folder but not in the help file.
    QVERIFY(write(QStringLiteral("zkouska.qhp"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QtHelpProject version=\"1.0\">"
                  "<namespace>org.example.zkouska</namespace><virtualFolder>doc</virtualFolder><filterSection>"
                  "<toc><section title=\"Zkouška\" ref=\"strana.html\"/></toc><keywords><keyword name=\"zkouška\" "
                  "ref=\"strana.html\"/></keywords><files><file>strana.html</file><file>velky.pgm</file>"
                  "<file>maly.png</file></files></filterSection></QtHelpProject>"));
    const QString crafted = dir.filePath(QStringLiteral("zkouska.hlp"));
    // qhelpgenerator compiles the project into the .hlp file, and exit code 0 means it succeeded.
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
    // A resource may be a QImage or raw bytes; both are turned into an image, so a null image
    // means nothing usable was read.
    const auto picture = [document](const QString &url) {
        const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(url));
        QImage image = resource.value<QImage>();
        if (image.isNull())
            image.loadFromData(resource.toByteArray());
        return image;
    };
    QCOMPARE(picture(QStringLiteral("maly.png")).size(), QSize(2, 2));
    // The refused list ends with a qthelp address in another namespace, which is refused even
    // though the file name matches.
    for (const QString &refused :
         {outsidePicture, QStringLiteral("file:///dev/zero"), dataPicture, QStringLiteral("velky.pgm"),
          QStringLiteral("qthelp://org.example.jina/doc/maly.png")})
        QVERIFY2(picture(refused).isNull(), qPrintable(refused.left(80)));
    // The outside style sheet yields no bytes.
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
    // A second show with another command reuses the same window and switches it to the index tab.
    browser.show(helpFile, caller.get(), HelpViewer::Command::PartialKey, {});
    QCOMPARE(browser.window(), window);
    QCOMPARE(window->tabs()->tabText(window->tabs()->currentIndex()), QStringLiteral("Rejstřík"));
    // Destroying the caller leaves the viewer open and visible.
    caller.reset();
    QVERIFY(browser.window() && browser.window()->isVisible());
}

// The viewer opens beside its caller, and where the user last had it.
void TestHelp::viewerRemembersItsPlace()
{
    using zorvatel::help::placeBeside;
    const QRect screen(0, 0, 1920, 1080);
    // There is room to the right, so the viewer sits at the caller's right edge (100 + 500 = 600)
    // at the same top.
    QCOMPARE(placeBeside(QRect(100, 100, 500, 400), QSize(900, 600), screen), QRect(600, 100, 900, 600));
    // To the right, 1800 + 900 would pass 1920, so the viewer goes to the left: 1300 − 900 = 400.
    QCOMPARE(placeBeside(QRect(1300, 50, 500, 400), QSize(900, 600), screen), QRect(400, 50, 900, 600));
    // Neither side has room (600 − 900 < 0 and 1300 + 900 > 1920), so the viewer is centred on the
    // screen.
    QCOMPARE(placeBeside(QRect(600, 300, 700, 500), QSize(900, 600), screen).center(), screen.center());
    // With a window manager's frame (4 px, a title bar of 25), at every
    // scale: the frame inside the free area, the title bar on the screen.
    const QMargins frame(4, 25, 4, 4);
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        // A 1280×1024 screen with a 24-pixel bar at the top, in device-independent pixels for each
        // scale.
        const QRect free(0, int(24 / scale), int(1280 / scale), int((1024 - 24) / scale));
        const QRect callerClient(free.left() + 40, free.top() + 60, int(640 / scale), int(480 / scale));
        // firstHelpPlace takes the caller's frame and client rectangles and returns a client
        // rectangle; with the frame added it must fit the free area and stay over 200 pixels each
        // way.
        const QRect client =
            zorvatel::help::firstHelpPlace(callerClient.marginsAdded(frame), callerClient, QSize(900, 600), free);
        QVERIFY2(free.contains(client.marginsAdded(frame)), qPrintable(QStringLiteral("scale %1").arg(scale)));
        QVERIFY(client.width() > 200 && client.height() > 200);
    }

    // An in-memory settings store shared by both browsers below, standing for two runs of the
    // program.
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
        // Closing stores the place, and the window is removed only after events are processed,
        // hence QTRY_VERIFY.
        browser.window()->close();
        QVERIFY(!settings.value(zorvatel::help::HelpBrowser::placeSetting()).isEmpty());
        QTRY_VERIFY(!browser.window());
        // Opened again by the same program, or by the next one: where it was.
        browser.show(helpFile, &caller, HelpViewer::Command::Contents, {});
        QCOMPARE(browser.window()->geometry(), moved);
        // Moved again without a close and then destroyed at the end of the scope; the next browser
        // must still open at this later place.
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
    // The old value is kept and put back after the settings are written.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    zorvatel::platform::UserSettings settings;
    settings.setValue(zorvatel::help::HelpBrowser::placeSetting(), QStringLiteral("x"));
    QCOMPARE(settings.value(zorvatel::help::HelpBrowser::placeSetting()), QStringLiteral("x"));
    qputenv("XDG_CONFIG_HOME", before);
    // The file must be Zorvatel/Zorvatel.ini under the temporary config folder; its path comes
    // from config.path(), so restoring the variable first does not affect the check.
    QVERIFY(QFile::exists(config.filePath(QStringLiteral("Zorvatel/Zorvatel.ini"))));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
