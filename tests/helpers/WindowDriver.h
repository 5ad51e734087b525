#pragma once

// What the plugins that drive the program from inside share: they know it
// only by the names of its windows, and speak through standard output.

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QWidget>

#include <cstdio>

namespace zorvatel::testing {

// The program's windows on screen (the named ones).
inline QList<QWidget *> shownWindows()
{
    QList<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->objectName().isEmpty())
            shown << window;
    }
    return shown;
}

inline QWidget *shownWindow(QLatin1String name)
{
    for (QWidget *window : shownWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

// A line on standard output, at once.
inline void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace zorvatel::testing
