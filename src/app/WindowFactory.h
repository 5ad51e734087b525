#pragma once

#include "app/Windows.h"

#include <QObject>

#include <functional>

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::directories {
class DirectoryWindow;
}

namespace zorvatel::app {

class Routes;
class Switching;

// Makes the window of each kind and connects it to what its buttons and
// timers lead to. Every window but a directory window opens the help index
// at its own keyword with F1.
class WindowFactory : public QObject
{
    Q_OBJECT

public:
    WindowFactory(Windows &windows, const platform::Services &services, Switching &switching, Routes &routes,
                  std::function<void()> endProcess);

    QWidget *create(WindowKind kind);

private:
    QWidget *make(WindowKind kind);
    QWidget *createDirectoryWindow(directories::DirectoryId id);
    // The directory window's dial dialog, owned by it.
    void showDial(directories::DirectoryWindow &window);

    Windows &m_windows;
    const platform::Services &m_services;
    Switching &m_switching;
    Routes &m_routes;
    std::function<void()> m_endProcess;
};

} // namespace zorvatel::app
