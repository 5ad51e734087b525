/*
 * Exercises how the program starts and ends, each test working against a ShellFixture built over a
 * temporary folder that holds a directory database. The tests cover the logo and splash windows,
 * the splash buttons, the leave menu entry, closing the last directory window, a termination
 * signal, the choice of display platform and the warning about an unusable directory file. init()
 * gives every test a new fixture and records, in order, the name of each window the shell's window
 * list reports as opened; cleanup() destroys the fixture. Ending is read from the counter
 * m_services->process.ends, and timers are fired through fireTimer rather than waited for.
 */
#include "TestSupport.h"
#include "WindowNames.h"

#include "ShellFixture.h"
#include "StoreFixtures.h"
#include "app/LogoWindow.h"
#include "app/Shell.h"
#include "app/SplashWindow.h"
#include "database/FileLocations.h"
#include "platform/DisplayPlatform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using zorvatel::app::Shell;
using zorvatel::app::WindowKind;
using zorvatel::app::windowName;
using zorvatel::testing::kindNamed;
using zorvatel::testing::namesOf;
using zorvatel::testing::TestServices;

namespace {

// Notes the window state each watched window has when it goes away.
class ClosingStates : public QObject
{
public:
    // A null window is ignored, so callers may pass the result of find() unchecked.
    void watch(QWidget *window)
    {
        if (window)
            window->installEventFilter(this);
    }
    // Keyed by objectName; a later Hide of a window with the same name overwrites the state
    // recorded earlier.
    QHash<QString, Qt::WindowStates> states;

protected:
    // Records the state at every Hide, not only the last one, and returns false so the window
    // still receives the event and hides as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            states.insert(watched->objectName(), static_cast<QWidget *>(watched)->windowState());
        return false;
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void logoGivesWayToSplashAfterOneSecond();
    void sloganBlinks();
    void startButtonOpensMinistriesOnly();
    void exitButtonEndsWithoutClosingLogo();
    void leaveShowsClosingLogoThenEnds();
    void closingLastDirectoryWindowEnds();
    void aSignalEndsThroughTheShell();
    void waylandSessionsRunThroughXWayland_data();
    void waylandSessionsRunThroughXWayland();
    void anUnusableDirectoryFileIsTold_data();
    void anUnusableDirectoryFileIsTold();

private:
    QWidget *splash();
    // Window names in the order the shell reported them opened since init().
    QStringList opened;
    // One folder for the whole test case: the database is built once in initTestCase and every
    // fixture reads it.
    QTemporaryDir m_dir;
    // m_services and m_shell point into this fixture, so they are valid only while it exists.
    std::unique_ptr<zorvatel::testing::ShellFixture> m_fixture;
    TestServices *m_services = nullptr;
    Shell *m_shell = nullptr;
};

void TestStartup::initTestCase()
{
    // An empty result from buildDirectoryDatabase fails the whole test case before any test runs.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
}

void TestStartup::init()
{
    // A new fixture per test, so windows, counters and recorded message boxes never carry over
    // from the test before.
    m_fixture = std::make_unique<zorvatel::testing::ShellFixture>(m_dir.path());
    m_services = &m_fixture->services;
    m_shell = &m_fixture->shell;
    opened.clear();
    // The connection's sender belongs to the fixture, so Qt drops it when cleanup() destroys the
    // fixture and no stale lambda runs in the next test.
    connect(&m_shell->windows(), &zorvatel::app::Windows::opened, this,
            [this](WindowKind kind) { opened << windowName(kind); });
}

void TestStartup::cleanup()
{
    // The fixture goes first, then the pointers into it are cleared; anUnusableDirectoryFileIsTold
    // calls this early, and a second call then only resets an empty pointer.
    m_fixture.reset();
    m_shell = nullptr;
    m_services = nullptr;
}

// Shows the splash on demand, skipping the logo and its timer; the window is looked up again by
// kind because show() is not used for the result here.
QWidget *TestStartup::splash()
{
    m_shell->windows().show(kindNamed(QStringLiteral("frmSplash")));
    return m_shell->windows().find(kindNamed(QStringLiteral("frmSplash")));
}

void TestStartup::logoGivesWayToSplashAfterOneSecond()
{
    ClosingStates closing;
    bool logoOpenWhenSplashShown = false;
    // Connected after init()'s handler; at the moment the splash opens it notes whether the logo
    // is still open, which proves the splash appears before the logo goes.
    connect(&m_shell->windows(), &zorvatel::app::Windows::opened, this, [&](WindowKind kind) {
        const QString name = windowName(kind);
        if (name == QLatin1String("frmSplash"))
            logoOpenWhenSplashShown = m_shell->windows().isOpen(kindNamed(QStringLiteral("frmLogo")));
    });
    m_shell->start();

    QWidget *logo = m_shell->windows().find(kindNamed(QStringLiteral("frmLogo")));
    QVERIFY(logo);
    // Watched before the timer fires, so the state the logo has when it hides is captured.
    closing.watch(logo);
    QCOMPARE(namesOf(m_shell->windows().openWindows()), QStringList{QStringLiteral("frmLogo")});
    QCOMPARE(logo->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(logo->size(), QSize(514, 239));
    QVERIFY(logo->windowFlags() & Qt::FramelessWindowHint);

    // One second on the screen, then the splash window.
    auto *logoWindow = qobject_cast<zorvatel::app::LogoWindow *>(logo);
    QVERIFY(logoWindow);
    QCOMPARE(logoWindow->timer()->interval(), 1000);
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmSplash"))));
    // fireTimer must report success, otherwise the timer could not be triggered and the following
    // checks would be meaningless.
    QVERIFY(zorvatel::testing::fireTimer(logoWindow->timer()));
    QVERIFY(m_shell->windows().isOpen(kindNamed(QStringLiteral("frmSplash"))));
    QVERIFY(logoOpenWhenSplashShown);
    QCOMPARE(namesOf(m_shell->windows().openWindows()), QStringList{QStringLiteral("frmSplash")});
    // The logo was minimized, not merely closed, when it went away.
    QCOMPARE(closing.states.value(QStringLiteral("frmLogo")), Qt::WindowMinimized);
    // Handing over from logo to splash must not end the program.
    QCOMPARE(m_services->process.ends, 0);
}

void TestStartup::sloganBlinks()
{
    auto *window = qobject_cast<zorvatel::app::SplashWindow *>(splash());
    QVERIFY(window);
    QLabel *slogan = window->slogan();
    QCOMPARE(slogan->text(), QStringLiteral("Databázový a informační program s více než 100.000 údajů"));
    // The same timer drives every blink, so each firing flips the slogan's visibility.
    QCOMPARE(window->timer()->interval(), 800);
    // Visible for 800 ms, hidden for the next 800 ms, visible again.
    QVERIFY(slogan->isVisible());
    QVERIFY(zorvatel::testing::fireTimer(window->timer()));
    QVERIFY(!slogan->isVisible());
    QVERIFY(zorvatel::testing::fireTimer(window->timer()));
    QVERIFY(slogan->isVisible());
}

void TestStartup::startButtonOpensMinistriesOnly()
{
    ClosingStates closing;
    QWidget *window = splash();
    closing.watch(window);
    auto *start = window->findChild<QPushButton *>(QStringLiteral("ARButton1"));
    QVERIFY(start);
    // ARButton1 is the start button: it leaves frmMinisterstva as the only open window, and the
    // splash is minimized as it hides.
    QTest::mouseClick(start, Qt::LeftButton);

    QCOMPARE(namesOf(m_shell->windows().openWindows()), QStringList{QStringLiteral("frmMinisterstva")});
    QCOMPARE(opened, (QStringList{QStringLiteral("frmSplash"), QStringLiteral("frmMinisterstva")}));
    QCOMPARE(closing.states.value(QStringLiteral("frmSplash")), Qt::WindowMinimized);
    // The wait gives any queued ending time to run, so a zero count here means none was scheduled.
    QTest::qWait(50);
    QCOMPARE(m_services->process.ends, 0);
}

void TestStartup::exitButtonEndsWithoutClosingLogo()
{
    auto *exit = splash()->findChild<QPushButton *>(QStringLiteral("ARButton3"));
    QVERIFY(exit);
    QCOMPARE(exit->text(), QStringLiteral("&Ukončit program Zorvatel"));
    QTest::mouseClick(exit, Qt::LeftButton);
    // QTRY_COMPARE because the ending may arrive through the event loop rather than within the
    // click.
    QTRY_COMPARE(m_services->process.ends, 1);
    QVERIFY(m_shell->windows().openWindows().isEmpty());
    // The exit button ends the program directly, without showing the closing logo frmTerminate.
    QVERIFY(!opened.contains(QStringLiteral("frmTerminate")));
}

void TestStartup::leaveShowsClosingLogoThenEnds()
{
    ClosingStates closing;
    // show() returns a reference; its address is taken so the window can be used as a QWidget
    // pointer.
    QWidget *ministries = &m_shell->windows().show(kindNamed(QStringLiteral("frmMinisterstva")));
    // A window without an owner that is still open does not keep the program alive.
    QWidget *other = splash();
    QVERIFY(ministries && other);
    auto *leave = ministries->findChild<QAction *>(QStringLiteral("mnuKonec"));
    QVERIFY(leave);
    QCOMPARE(leave->text(), QStringLiteral("&Konec"));

    bool directoryClosedFirst = false;
    // When frmTerminate opens, this checks that the directory window has already closed and starts
    // watching the closing logo.
    connect(&m_shell->windows(), &zorvatel::app::Windows::opened, this, [&](WindowKind kind) {
        const QString name = windowName(kind);
        if (name == QLatin1String("frmTerminate")) {
            directoryClosedFirst = !m_shell->windows().isOpen(kindNamed(QStringLiteral("frmMinisterstva")));
            closing.watch(m_shell->windows().find(kindNamed(name)));
        }
    });
    leave->trigger();
    QVERIFY(directoryClosedFirst);
    auto *terminate =
        qobject_cast<zorvatel::app::LogoWindow *>(m_shell->windows().find(kindNamed(QStringLiteral("frmTerminate"))));
    QVERIFY(terminate);
    // The closing logo differs in size from the opening one (514 x 239).
    QCOMPARE(terminate->size(), QSize(507, 234));

    // One second on the screen, then the end.
    QCOMPARE(terminate->timer()->interval(), 1000);
    QCOMPARE(m_services->process.ends, 0);
    QVERIFY(zorvatel::testing::fireTimer(terminate->timer()));
    QTRY_COMPARE(m_services->process.ends, 1);
    // Unlike the opening logo, the closing logo had no minimized state when it hid.
    QCOMPARE(closing.states.value(QStringLiteral("frmTerminate")), Qt::WindowNoState);
    // After a further wait the count is still 1, so the program ends only once even though the
    // splash window stayed open.
    QTest::qWait(50);
    QCOMPARE(m_services->process.ends, 1);
}

void TestStartup::closingLastDirectoryWindowEnds()
{
    QWidget *banks = &m_shell->windows().show(kindNamed(QStringLiteral("frmBanky")));
    QVERIFY(banks);
    // Opening a directory window alone must not end the program, even after the event loop has run
    // for a while.
    QTest::qWait(20);
    QCOMPARE(m_services->process.ends, 0);
    banks->close();
    QTRY_COMPARE(m_services->process.ends, 1);
    // Closing the last directory window ends the program without the closing logo.
    QVERIFY(!opened.contains(QStringLiteral("frmTerminate")));
}

// SIGTERM reaches the screen thread as a request, and the shell ends the
// program through its own steps: its windows close (storing the notes).
void TestStartup::aSignalEndsThroughTheShell()
{
    m_shell->windows().show(kindNamed(QStringLiteral("frmBanky")));
    // The handler object exists only for this test; it is connected with the shell as context so
    // the request runs on the shell's thread.
    zorvatel::platform::TerminationSignals termination;
    connect(&termination, &zorvatel::platform::TerminationSignals::requested, m_shell,
            [this] { m_shell->terminate(false); });
    // raise returns 0 when the signal was delivered; the ending itself is then awaited through the
    // event loop.
    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE(m_services->process.ends, 1);
    QVERIFY(m_shell->windows().openWindows().isEmpty());
}

void TestStartup::waylandSessionsRunThroughXWayland_data()
{
    // Each row lists NAME=value settings and the platform expected; an empty QByteArray means no
    // platform is forced.
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X session") << QStringList{QStringLiteral("DISPLAY=:0")} << QByteArray();
    // Wayland, recognised by WAYLAND_DISPLAY or by XDG_SESSION_TYPE, together with an X display
    // gives "xcb"; without DISPLAY, or with QT_QPA_PLATFORM already set, nothing is forced.
    QTest::newRow("Wayland with XWayland")
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:1")} << QByteArray("xcb");
    QTest::newRow("Wayland by session type")
        << QStringList{QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("DISPLAY=:1")} << QByteArray("xcb");
    QTest::newRow("Wayland without X") << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0")} << QByteArray();
    QTest::newRow("the user's choice") << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
                                                      QStringLiteral("DISPLAY=:1"),
                                                      QStringLiteral("QT_QPA_PLATFORM=wayland")}
                                       << QByteArray();
    QTest::newRow("no display") << QStringList{} << QByteArray();
}

void TestStartup::waylandSessionsRunThroughXWayland()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, platform);
    QProcessEnvironment given;
    // The environment starts empty, so only the row's settings count; "DISPLAY=:0" becomes DISPLAY
    // with value ":0", and section(..., 1) keeps everything after the first '='.
    for (const QString &setting : environment)
        given.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QCOMPARE(zorvatel::platform::displayPlatformFor(given), platform);
}

void TestStartup::anUnusableDirectoryFileIsTold_data()
{
    // A null array means no file is written, while QByteArray("") is non-null and produces an
    // empty file, which gives the different "empty" message.
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("chybí.");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("je prázdný.");
    QTest::newRow("not a database") << QByteArray(2048, 'x')
                                    << QStringLiteral("není databáze adresářů nebo je poškozený.");
    // The marker "notes" makes the test copy a real notes file under the directory database's
    // name.
    QTest::newRow("the notes file") << QByteArray("notes")
                                    << QStringLiteral("není databáze adresářů nebo je poškozený.");
}

void TestStartup::anUnusableDirectoryFileIsTold()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    // A clean start says nothing.
    m_shell->start();
    QCOMPARE(m_services->messageBoxes.shown.size(), 0);
    cleanup();

    // A fresh folder, so the directory database path inside it holds only what this row puts
    // there.
    QTemporaryDir folder;
    const QString path = zorvatel::database::directoryDatabasePath(folder.path());
    if (content == "notes") {
        QVERIFY(QFile::copy(zorvatel::testing::makeNotesFile(folder.path(), {}), path));
    } else if (!content.isNull()) {
        // The QFile closes when the block ends, so the content is written out before the fixture
        // opens the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    zorvatel::testing::ShellFixture fixture(folder.path());
    fixture.shell.start();
    const auto &shown = fixture.services.messageBoxes.shown;
    // Exactly one warning, whichever way the file is unusable.
    QCOMPARE(shown.size(), 1);
    // The path appears with native separators, followed by the row's reason.
    QCOMPARE(shown.first().text,
             QStringLiteral("Adresáře nelze zobrazit: soubor %1 %2 Seznamy zůstanou prázdné; "
                            "program je třeba nainstalovat znovu.")
                 .arg(QDir::toNativeSeparators(path), why));
    QCOMPARE(shown.first().title, QStringLiteral("Zorvatel - upozornění"));
    // The program goes on.
    QVERIFY(fixture.shell.windows().isOpen(kindNamed(QStringLiteral("frmLogo"))));
}

// QTEST_MAIN supplies the application object and runs every private slot in declaration order,
// calling init and cleanup around each test.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
