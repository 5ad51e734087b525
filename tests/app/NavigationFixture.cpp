/*
 * Sets up and tears down the shell for each navigation test and tells the tests which directory
 * windows are open. The directory database is built once per test case; each test gets a fresh
 * ShellFixture over it, and every window the shell opens or closes is logged as text in m_events
 * for the tests to compare.
 */
#include "NavigationFixture.h"

namespace zorvatel::testing {

using app::WindowKind;
using app::windowName;

void NavigationFixture::initTestCase()
{
    // The builder must return a non-empty path for any test of the case to run.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
}

void NavigationFixture::init()
{
    m_fixture = std::make_unique<ShellFixture>(m_dir.path());
    m_services = &m_fixture->services;
    m_shell = &m_fixture->shell;
    m_events.clear();
    connect(&m_shell->windows(), &app::Windows::opened, this,
            [this](WindowKind kind) { m_events << QStringLiteral("opened ") + windowName(kind); });
    connect(&m_shell->windows(), &app::Windows::closed, this,
            [this](WindowKind kind) { m_events << QStringLiteral("closed ") + windowName(kind); });
}

void NavigationFixture::cleanup()
{
    // Resetting destroys the services and the shell, so the raw pointers into them are cleared
    // afterwards.
    m_fixture.reset();
    m_shell = nullptr;
    m_services = nullptr;
}

QStringList NavigationFixture::openDirectoryWindows() const
{
    QStringList open = namesOf(m_shell->windows().openWindows());
    // Keeps only the four directory windows, in the order openWindows gives them.
    open.removeIf([](const QString &name) { return !directoryWindows.contains(name); });
    return open;
}

app::ChooserWindow *NavigationFixture::chooserFrom(QWidget *window)
{
    // Triggers the window's mnuČsu action and looks up the frmOpen window; null when that window
    // did not open.
    action(window, QStringLiteral("mnuČsu"))->trigger();
    return qobject_cast<app::ChooserWindow *>(m_shell->windows().find(kindNamed(QStringLiteral("frmOpen"))));
}

} // namespace zorvatel::testing
