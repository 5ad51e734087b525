#pragma once

#include "app/MenuTree.h"
#include "app/Windows.h"

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::directories {
class DirectoryWindow;
}

namespace zorvatel::app {

// Moving from one directory window to another: from the menu, from the
// chooser, and to a record the search found. The pause notice is on the
// screen while the new window loads; one switch at a time.
class Switching
{
public:
    Switching(Windows &windows, const platform::Services &services);
    Q_DISABLE_COPY_MOVE(Switching)

    bool isSwitching() const { return m_switching; }

    // To the menu item's directory; for the window's own entry, the notice
    // that the user is there already.
    void switchFrom(directories::DirectoryWindow &window, const MenuItem &item);
    // The switch itself; returns the new window, null when none was shown.
    // Secondary windows that should outlive the old window move to the new
    // one before the old closes.
    directories::DirectoryWindow *switchTo(directories::DirectoryWindow &from, directories::DirectoryId target,
                                           const QList<WindowKind> &movingAlong = {});
    // The chooser's OK: the chosen directory's window, and no other.
    void openChosen();
    // A record found by the search, in its directory's window: the window
    // the search was opened from, or another one switched to.
    void openFound(directories::DirectoryId id, qint64 key);

    // The pause notice, on the screen and painted when this returns (after
    // waiting at most pauseMapWaitMs for the window system to map it).
    void showPause();
    static constexpr int pauseMapWaitMs = 1000;

private:
    // Lets pending events (painting above all) through, but no user input:
    // a command given while a window loads waits until it has loaded.
    static void letWindowsPaint();

    Windows &m_windows;
    const platform::Services &m_services;
    bool m_switching = false;
};

} // namespace zorvatel::app
