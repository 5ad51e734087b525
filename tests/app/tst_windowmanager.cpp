// The windows as a window manager shows them: openbox on an X display of
// the test's own (Xvfb), started before the application; and the program
// itself under a Wayland compositor (weston, headless), through XWayland.
// The X tools xprop and xwininfo read what the display shows.

#include "PrivateDisplay.h"
#include "ShellFixture.h"
#include "StoreFixtures.h"
#include "WindowNames.h"
#include "app/Switching.h"
#include "directories/DirectoryWindow.h"
#include "help/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using zorvatel::app::WindowKind;
using zorvatel::testing::displayOutput;
using zorvatel::testing::kindNamed;
using zorvatel::testing::waitFor;

namespace {

// Set in main before the QApplication exists. Every helper that runs the X tools reads it.
QString ourDisplay;

// The window manager's stacking order of its clients, bottom first.
QList<WId> stackingOrder()
{
    // xprop prints one line listing hex window ids. Each id is parsed in base 16, so the list is
    // empty when the root window has no such property.
    const QString line = displayOutput(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, ourDisplay);
    QList<WId> order;
    QRegularExpressionMatchIterator ids = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(line);
    while (ids.hasNext())
        order << WId(ids.next().captured(0).toULongLong(nullptr, 16));
    return order;
}

// The program's top-level windows the display shows, by their place on the
// root window.
QList<QRect> shownProgramWindows(const QString &display)
{
    const QString tree =
        displayOutput(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, display);
    QList<QRect> shown;
    // Matches each xwininfo tree line whose name and class are the program's. It captures the id,
    // the width and height, and the absolute position that follows the relative one. For example,
    // "0x1a00007 "Zorvatel": ("zorvatel" "Zorvatel")  400x300+0+0  +440+362" gives QRect(440, 362,
    // 400, 300).
    static const QRegularExpression line(QStringLiteral(
        "(0x[0-9a-f]+) \"Zorvatel\": \\(\"zorvatel\" \"Zorvatel\"\\)\\s+(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+"
        "\\+(-?\\d+)\\+(-?\\d+)"));
    QRegularExpressionMatchIterator windows = line.globalMatch(tree);
    while (windows.hasNext()) {
        const QRegularExpressionMatch window = windows.next();
        // The tree also lists windows that are not on screen, so a second xwininfo call per window
        // keeps only the viewable ones.
        const QString state =
            displayOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window.captured(1)}, display);
        if (state.contains(QLatin1String("Map State: IsViewable")))
            shown << QRect(window.captured(4).toInt(), window.captured(5).toInt(), window.captured(2).toInt(),
                           window.captured(3).toInt());
    }
    return shown;
}

QSize rootSize(const QString &display)
{
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Width: (\\d+)\\s+Height: (\\d+)"))
            .match(displayOutput(QStringLiteral("xwininfo"), {QStringLiteral("-root")}, display));
    // Gives an invalid QSize when the output has no width and height.
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
}

} // namespace

// Runs on the X display that main starts with openbox already managing it. Each test reads what
// the display shows through xprop or xwininfo.
class TestWindowManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialDialogsStayAboveTheirDirectoryWindow_data();
    void dialDialogsStayAboveTheirDirectoryWindow();
    void theFirstLayoutIsTheLayoutAfterAResize();
    void thePauseNoticeIsPaintedBeforeTheLoad();
    void theHelpWindowIsOnTheScreen();
    void theLogoAndSplashStandCentred_data();
    void theLogoAndSplashStandCentred();

private:
    QTemporaryDir m_dir;
};

void TestWindowManager::initTestCase()
{
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
    // The whole run fails early when no window manager holds the display, since each later test
    // reads its stacking or its frames.
    QVERIFY2(displayOutput(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, ourDisplay)
                 .contains(QLatin1String("window id")),
             "the window manager is not running");
}

void TestWindowManager::dialDialogsStayAboveTheirDirectoryWindow_data()
{
    // Each row pairs a directory window's object name with its dial dialog's object name. Both are
    // turned into kinds by kindNamed.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("dial");
    QTest::newRow("ministries") << QStringLiteral("frmMinisterstva") << QStringLiteral("frmDialministerstva");
    QTest::newRow("banks") << QStringLiteral("frmBanky") << QStringLiteral("frmDialbanky");
    QTest::newRow("tax offices") << QStringLiteral("frmFu") << QStringLiteral("frmDialfu");
}

// The user clicks the directory window while its dial dialog is open: the
// dialog stays above it.
void TestWindowManager::dialDialogsStayAboveTheirDirectoryWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, dial);
    zorvatel::testing::ShellFixture fixture(m_dir.path());
    auto *directory =
        qobject_cast<zorvatel::directories::DirectoryWindow *>(&fixture.shell.windows().show(kindNamed(window)));
    QVERIFY(directory && QTest::qWaitForWindowExposed(directory));
    // The signal is emitted directly, as the dial control would emit it, so the shell opens the
    // dialog.
    Q_EMIT directory->dialRequested();
    QWidget *dialog = fixture.shell.windows().find(kindNamed(dial));
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    // Polls because the manager restacks asynchronously. The list runs bottom first, so a higher
    // index stands higher.
    QTRY_VERIFY(stackingOrder().indexOf(dialog->winId()) > stackingOrder().indexOf(directory->winId()));

    directory->raise();
    directory->activateWindow();
    // Gives the manager 300 ms to act on the raise and activation before the stacking is read
    // again.
    QTest::qWait(300);
    const QList<WId> order = stackingOrder();
    QVERIFY(order.contains(directory->winId()));
    QVERIFY2(order.indexOf(dialog->winId()) > order.indexOf(directory->winId()), "the dialog dropped behind");
}

// Framed by the window manager, the directory window lays itself out as
// after a resize, and stands centred, frame and all.
void TestWindowManager::theFirstLayoutIsTheLayoutAfterAResize()
{
    zorvatel::testing::ShellFixture fixture(m_dir.path());
    QWidget &window = fixture.shell.windows().show(kindNamed(QStringLiteral("frmMinisterstva")));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The frame differs from the geometry only once the manager has framed the window. Before
    // that, the layout this test is about has not happened yet.
    QTRY_VERIFY(window.frameGeometry() != window.geometry());
    QTest::qWait(300);
    const auto parts = [&window] {
        QList<QRect> places;
        // A child that is not found records an empty rectangle, so it compares equal in both
        // snapshots.
        for (const char *name : {"fraHledani", "fraDetaily", "fraCelkem", "DBCombo1", "MSFlexGrid1"}) {
            const QWidget *part = window.findChild<QWidget *>(QLatin1String(name));
            places << (part ? part->geometry() : QRect());
        }
        return places;
    };
    const QList<QRect> first = parts();
    const QRect free = window.screen()->availableGeometry();
    // The frame must stand centred within 1 px on each axis of availableGeometry, the screen area
    // left free of panels.
    QVERIFY2(qAbs(window.frameGeometry().center().y() - free.center().y()) <= 1
                 && qAbs(window.frameGeometry().center().x() - free.center().x()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));

    const QSize size = window.size();
    // The window grows by 16 px each way and then returns, waiting for each size to arrive. The
    // layout after this round trip must equal the first one.
    window.resize(size + QSize(16, 16));
    QTRY_COMPARE(window.size(), size + QSize(16, 16));
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    QTest::qWait(100);
    QCOMPARE(parts(), first);
}

// The notice is painted on the screen by the time the load would begin:
// what the screen shows where the notice stands is the notice.
void TestWindowManager::thePauseNoticeIsPaintedBeforeTheLoad()
{
    zorvatel::testing::ShellFixture fixture(m_dir.path());
    zorvatel::app::Switching switching(fixture.shell.windows(), fixture.services.services);
    QImage painted;
    QImage shown;
    // A failing QVERIFY here returns only from the callback. painted then stays null, and the
    // QTRY_VERIFY below fails when it times out.
    switching.showPause([&] {
        QWidget *pause = fixture.shell.windows().find(WindowKind::Pause);
        QVERIFY(pause);
        const QRect place = pause->geometry();
        const QImage onScreen =
            pause->screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
        painted = pause->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The screen grab is scaled to the widget's painted size, so the two images can be
        // compared pixel by pixel at any scale.
        shown = onScreen.convertToFormat(QImage::Format_RGB32).scaled(painted.size());
    });
    QTRY_VERIFY(!painted.isNull());
    QVERIFY(!shown.isNull());
    qint64 same = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x)
            same += painted.pixel(x, y) == shown.pixel(x, y);
    }
    // For example, a 300×100 notice with 28 800 matching pixels gives 0.96, which passes the 0.95
    // bar.
    const double share = double(same) / (qint64(painted.width()) * painted.height());
    QVERIFY2(share > 0.95, qPrintable(QStringLiteral("%1 % of the notice on the screen").arg(share * 100)));
    // The notice is closed so that the fixture is torn down with no notice open.
    fixture.shell.windows().close(WindowKind::Pause);
}

// The help window opened beside a directory window: its frame, title bar
// included, inside the screen's free area at every scale.
void TestWindowManager::theHelpWindowIsOnTheScreen()
{
    zorvatel::testing::ShellFixture fixture(m_dir.path());
    QWidget &window = fixture.shell.windows().show(kindNamed(QStringLiteral("frmMinisterstva")));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.frameGeometry() != window.geometry());
    zorvatel::help::HelpBrowser browser(nullptr);
    // The browser has no parent. The directory window is passed in as the window to open the help
    // beside.
    browser.show(QStringLiteral(ZORVATEL_HELP_FILE), &window, zorvatel::platform::HelpViewer::Command::Contents, {});
    QWidget *help = browser.window();
    QVERIFY(help && QTest::qWaitForWindowExposed(help));
    QTRY_VERIFY(help->frameGeometry() != help->geometry());
    QTest::qWait(200);
    // The whole frame, title bar included, must lie inside availableGeometry. For example, a frame
    // reaching above the top of the free area fails.
    const QRect free = help->screen()->availableGeometry();
    QVERIFY2(free.contains(help->frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                            .arg(help->frameGeometry().x())
                            .arg(help->frameGeometry().y())
                            .arg(help->frameGeometry().width())
                            .arg(help->frameGeometry().height())
                            .arg(free.width())
                            .arg(free.height())));
}

void TestWindowManager::theLogoAndSplashStandCentred_data()
{
    QTest::addColumn<bool>("wayland");
    // The first row runs on the display main started with openbox. The second runs under weston,
    // with the program on XWayland.
    QTest::newRow("X with a window manager") << false;
    QTest::newRow("Wayland (weston)") << true;
}

// The program itself, started as a user starts it: the logo and then the
// splash window stand in the middle of the screen (give or take the frame
// a compositor draws around a window). Under weston the program runs
// through XWayland, under weston's own X window manager.
void TestWindowManager::theLogoAndSplashStandCentred()
{
    QFETCH(bool, wayland);
    // Each row gets its own home, so the two runs share no settings or runtime files.
    const QString home = m_dir.filePath(wayland ? QStringLiteral("home-wayland") : QStringLiteral("home-x"));
    const QString runtime = home + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(runtime));
    // The runtime directory gets owner-only permissions, as XDG_RUNTIME_DIR requires.
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = zorvatel::testing::privateDesktop(home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Settings made for this test process are removed, so the program picks its platform and scale
    // as it does when a user starts it.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));

    QProcess compositor;
    QString display = ourDisplay;
    if (wayland) {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        QVERIFY2(!weston.isEmpty(), "weston is not installed");
        ::mkdir("/tmp/.X11-unix", 01777);
        compositor.setProcessEnvironment(environment);
        compositor.setProcessChannelMode(QProcess::MergedChannels);
        // weston runs headless at 1280×1024 with XWayland, on the socket zorvatel-test that
        // WAYLAND_DISPLAY names below.
        compositor.start(weston,
                         {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
                          QStringLiteral("--socket=zorvatel-test"), QStringLiteral("--width=1280"),
                          QStringLiteral("--height=1024"), QStringLiteral("--idle-time=0")});
        QVERIFY(compositor.waitForStarted());
        QString log;
        // The comma expression appends the newly merged output and then tests the whole log, so
        // the line is found even when it arrives split across reads. The wait gives up after 15 s.
        QTRY_VERIFY_WITH_TIMEOUT((log += QString::fromUtf8(compositor.readAll()),
                                  log.contains(QLatin1String("xserver listening on display"))),
                                 15000);
        // For example, "xserver listening on display :1" gives ":1".
        display = QRegularExpression(QStringLiteral("listening on display (:\\d+)")).match(log).captured(1);
        QVERIFY(!display.isEmpty());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zorvatel-test"));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }
    // DISPLAY names the test's own display under X, or XWayland's display under weston.
    environment.insert(QStringLiteral("DISPLAY"), display);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZORVATEL_BIN_DIR "/zorvatel"), {});
    QVERIFY(program.waitForStarted());
    // The logo for a second, then the splash window: each where it ends up
    // (a compositor may show it elsewhere for a moment first).
    QList<QRect> seen;
    // Polls 50 times at 100 ms intervals, about 5 s plus the time the tools take. A window is
    // known by its size: a size seen before replaces the earlier rectangle, so each window keeps
    // its last place, and a new size adds an entry.
    for (int i = 0; i < 50; ++i) {
        for (const QRect &window : shownProgramWindows(display)) {
            const auto same = std::find_if(seen.begin(), seen.end(),
                                           [&window](const QRect &known) { return known.size() == window.size(); });
            if (same == seen.end())
                seen << window;
            else
                *same = window;
        }
        QTest::qWait(100);
    }
    // Read before the program is killed. For example, a 1280×1024 root gives a middle of (639,
    // 511), since QRect::center averages 0 and 1279, and 0 and 1023.
    const QPoint middle = QRect(QPoint(), rootSize(display)).center();
    program.kill();
    program.waitForFinished(5000);
    if (wayland) {
        compositor.terminate();
        compositor.waitForFinished(5000);
    }
    // At least two sizes must be seen: the logo and then the splash.
    QVERIFY2(seen.size() >= 2, qPrintable(QStringLiteral("%1 windows seen").arg(seen.size())));
    for (const QRect &window : std::as_const(seen)) {
        const QPoint off = window.center() - middle;
        // A centre may stand up to 16 px off the middle horizontally and up to 32 px off
        // vertically.
        QVERIFY2(qAbs(off.x()) <= 16 && qAbs(off.y()) <= 32,
                 qPrintable(QStringLiteral("a window of %1x%2 stands %3,%4 from the middle")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(off.x())
                                .arg(off.y())));
    }
}

// A display of the test's own with a window manager on it, before the
// application connects to it.
int main(int argc, char *argv[])
{
    // Without openbox the run ends with exit code 1 before any display is started.
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        std::fprintf(stderr, "openbox is needed\n");
        return 1;
    }
    zorvatel::testing::PrivateDisplay display;
    // The display number is 200 plus the process id modulo 400, so it falls in 200–599. For
    // example, process id 1234 gives 234.
    if (!display.start(200 + int(getpid() % 400))) {
        std::fprintf(stderr, "%s\n", qPrintable(display.error()));
        return 1;
    }
    ourDisplay = display.name();
    qputenv("DISPLAY", ourDisplay.toLocal8Bit());
    // Forces the xcb platform, so the QApplication connects to this display and not to Wayland or
    // an offscreen platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The manager has taken the display before the application connects.
    qint64 manager = 0;
    // openbox now and then fails to open a display that has just come up:
    // it is started again.
    const auto managing = [] {
        return displayOutput(QStringLiteral("xprop"),
                             {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, ourDisplay)
            .contains(QLatin1String("window id"));
    };
    // Makes up to three tries. Each try stops the openbox started by the previous one, starts a
    // detached openbox and waits up to 5 s for the check property. manager keeps the last process
    // id.
    for (int attempt = 0; attempt < 3 && !managing(); ++attempt) {
        if (manager > 0)
            ::kill(pid_t(manager), SIGTERM);
        QProcess::startDetached(openbox, {}, {}, &manager);
        waitFor(managing, 5000);
    }
    // Failing to take the display is only printed here. initTestCase then fails with its own
    // message.
    if (!managing())
        std::fprintf(stderr, "openbox did not take the display\n");

    int result = 0;
    {
        // The QApplication lives in its own block, so it is destroyed, and its display connection
        // closed, before openbox is stopped.
        QApplication app(argc, argv);
        TestWindowManager test;
        result = QTest::qExec(&test, argc, argv);
    }
    ::kill(pid_t(manager), SIGTERM);
    return result;
}

#include "tst_windowmanager.moc"
