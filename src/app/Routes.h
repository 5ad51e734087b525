#pragma once

#include "app/MenuTree.h"
#include "app/Windows.h"
#include "platform/HelpViewer.h"

#include <functional>
#include <map>

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::directories {
class DirectoryWindow;
}

namespace zorvatel::app {

class SavedRecordRoutes;
class Switching;

// The help file at its contents or its index (with a keyword typed in), or
// the message that there is none.
void showHelpFile(const platform::Services &services, QWidget &window, platform::HelpViewer::Command command,
                  const QString &keyword = {});

// The menus of the directory windows and what each command does.
class Routes
{
public:
    // What a menu command does in the directory window it was given in.
    using Route = std::function<void(directories::DirectoryWindow &window, const MenuItem &item)>;
    // Leaving the program from a window.
    using Leave = std::function<void(QWidget *window)>;

    Routes(Windows &windows, const platform::Services &services, Switching &switching, SavedRecordRoutes &saved,
           Leave leave);
    Q_DISABLE_COPY_MOVE(Routes)

    // Gives the window its menu bar, each command routed; F1 on a
    // highlighted entry opens the help index at the command's topic.
    void addMenus(directories::DirectoryWindow *window);

private:
    // A command that shows a window of a kind, owned by the directory window.
    void showing(Command command, WindowKind kind);

    Windows &m_windows;
    const platform::Services &m_services;
    std::map<Command, Route> m_routes;
};

} // namespace zorvatel::app
