#pragma once

#include "app/Routes.h"
#include "app/SavedRecordRoutes.h"
#include "app/Switching.h"
#include "app/WindowFactory.h"
#include "app/Windows.h"

#include <QObject>

class QSessionManager;

namespace zorvatel::platform {
struct Services;
}

namespace zorvatel::app {

// Carries the program from its start to its end: the logo, the splash
// window, the directory windows, the closing logo, and the end of the
// process when the last window closes. Its parts make the windows, route
// the menu commands, switch between directories and keep records as notes.
class Shell : public QObject
{
    Q_OBJECT

public:
    explicit Shell(const platform::Services &services, QObject *parent = nullptr);
    // The windows left when the program ends go with it.
    ~Shell() override;

    // Shows the logo window; everything else follows from its timer.
    void start();
    // Closes the directory window and shows the closing logo window; an
    // edit of a note that cannot be stored is offered once more first, and
    // the user may stay.
    void leave(QWidget *directoryWindow);
    // The system asks the program to end (a signal): as leaving, without
    // the closing logo. With a screen the user is asked about a note that
    // cannot be stored; without one it is stored if it can be, and the log
    // says when it could not.
    void terminate(bool canAsk);
    // The desktop's session is ending: the same question, and the user may
    // cancel the session's end.
    void commitData(QSessionManager &manager);

    Windows &windows() { return m_windows; }

private:
    // A directory file that is missing, empty or not one is told at start.
    void tellUnusableDirectoryFile();
    // True when the notes window holds no edit that would be lost, or the
    // user chose to go on without it.
    bool notesMayGo();
    void endProcess();

    const platform::Services &m_services;
    Windows m_windows;
    Switching m_switching;
    SavedRecordRoutes m_savedRecords;
    Routes m_routes;
    WindowFactory m_factory;
    bool m_ended = false;
    bool m_leaving = false;
};

} // namespace zorvatel::app
