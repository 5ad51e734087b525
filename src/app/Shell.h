#pragma once

#include "app/MenuTree.h"
#include "app/Windows.h"
#include "platform/HelpViewer.h"

#include <QObject>

class QSessionManager;

#include <functional>
#include <map>

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::directories {
class DirectoryWindow;
}
namespace zorvatel::notes {
class NotesWindow;
}

namespace zorvatel::app {

// Carries the program from its start to its end: the logo, the splash
// window, the directory windows, the closing logo, and the end of the
// process when the last window closes. Routes the menu commands of the
// directory windows.
class Shell : public QObject
{
    Q_OBJECT

public:
    explicit Shell(const platform::Services &services, QObject *parent = nullptr);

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

    // What a menu command does in the directory window it was given in.
    using Route = std::function<void(directories::DirectoryWindow &window, const MenuItem &item)>;
    bool isRouted(Command command) const { return m_routes.count(command) > 0; }

private:
    // True when the notes window holds no edit that would be lost, or the
    // user chose to go on without it.
    bool notesMayGo();
    notes::NotesWindow *notesWindow() const;
    // A window of the kind; every window but a directory window opens the
    // help index at its own keyword with F1.
    QWidget *createWindow(WindowKind kind);
    QWidget *makeWindow(WindowKind kind);
    QWidget *createDirectoryWindow(directories::DirectoryId id);
    void addRoutes();
    void addMenus(directories::DirectoryWindow *window);
    // The help file at its contents or its index (with a keyword typed in),
    // or the message that there is none.
    void showHelp(QWidget &window, platform::HelpViewer::Command command, const QString &keyword = {});
    // The directory window's dial dialog, owned by it.
    void showDial(directories::DirectoryWindow &window);
    // The record the window shows, kept as a note.
    void saveRecord(directories::DirectoryWindow &window);
    // The notes window on the record saved last.
    void showSavedRecords(directories::DirectoryWindow &window);
    // A record found by the search, in its directory's window: the window
    // the search was opened from, or another one switched to.
    void openFound(directories::DirectoryId id, qint64 key);
    // The notes window, if open; with what it holds stored first.
    notes::NotesWindow *notesWindowStored();
    QString notesPath() const;
    void route(directories::DirectoryWindow &window, const MenuItem &item);
    // To another directory window, with the pause notice on the screen
    // while it loads; or, for the window's own entry, the notice that the
    // user is there already.
    void switchFrom(directories::DirectoryWindow &window, const MenuItem &item);
    // The switch itself; returns the new window, null when none was shown.
    // Secondary windows that should outlive the old window move to the new
    // one before the old closes.
    directories::DirectoryWindow *switchTo(directories::DirectoryWindow &from, directories::DirectoryId target,
                                           const QList<WindowKind> &movingAlong = {});
    // The chooser's OK: the chosen directory's window, and no other.
    void openChosen();
    // Lets pending events (painting above all) through, but no user input:
    // a command given while a window loads waits until it has loaded.
    void letWindowsPaint();
    void endProcess();

    const platform::Services &m_services;
    Windows m_windows;
    std::map<Command, Route> m_routes;
    bool m_ended = false;
    bool m_switching = false;
    bool m_leaving = false;
};

} // namespace zorvatel::app
