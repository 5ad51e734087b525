#pragma once

#include "app/MenuTree.h"
#include "app/Windows.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::directories {
class DirectoryWindow;
}

namespace zorvatel::app {

// Moving from one directory window to another: from the menu, from the
// chooser, and to a record the search found. The pause notice is on the
// screen and painted before the new window loads, and while it is up the
// other windows take no input; one switch at a time. A switch goes on in
// steps of the event loop, with the notice up from the first to the last.
class Switching : public QObject
{
    Q_OBJECT

public:
    Switching(Windows &windows, const platform::Services &services, QObject *parent = nullptr);

    bool isSwitching() const { return m_switching; }

    // To the menu item's directory; for the window's own entry, the notice
    // that the user is there already.
    void switchFrom(directories::DirectoryWindow &window, const MenuItem &item);
    // Begins the switch, unless one is under way. Secondary windows that
    // should outlive the old window move to the new one before the old
    // closes; `then` is given the new window when it is shown (null when
    // none was).
    using Then = std::function<void(directories::DirectoryWindow *)>;
    void switchTo(directories::DirectoryWindow &from, directories::DirectoryId target,
                  const QList<WindowKind> &movingAlong = {}, Then then = {});
    // The chooser's OK: the chosen directory's window, and no other.
    void openChosen();
    // A record found by the search, in its directory's window: the window
    // the search was opened from, or another one switched to.
    void openFound(directories::DirectoryId id, qint64 key);

    // Shows the pause notice and calls `load` once it is on the screen and
    // painted (after waiting at most pauseMapWaitMs for the window system to
    // map it). When the notice is closed meanwhile (the program is ending),
    // `load` is never called.
    void showPause(std::function<void()> load);
    static constexpr int pauseMapWaitMs = 1000;

private:
    void whenPauseMapped(const QElapsedTimer &waited, const std::function<void()> &load);
    void finish() { m_switching = false; }

    Windows &m_windows;
    const platform::Services &m_services;
    bool m_switching = false;
};

} // namespace zorvatel::app
