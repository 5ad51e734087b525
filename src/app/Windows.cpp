/*
 * Keeps at most one window per kind in a map of guarded pointers, makes missing windows through
 * the factory, and watches every window it makes with an event filter. show either raises an open
 * window or creates, names and registers a new one. On a close event, the filter consults the
 * close guard, closes the window's owned windows first and emits closed. Closing and destruction
 * both schedule one deferred check that emits lastWindowClosed once no window is open.
 */
#include "app/Windows.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zorvatel::app {

Windows::Windows(Factory factory, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
{
}

Windows::~Windows()
{
    deleteAll();
}

void Windows::deleteAll()
{
    // An owned window goes with its owner; the pointers say which are left.
    for (auto &[kind, window] : m_windows)
        delete window.data();
    m_windows.clear();
}

QWidget *Windows::find(WindowKind kind) const
{
    const auto it = m_windows.find(kind);
    QWidget *window = it == m_windows.end() ? nullptr : it->second.data();
    // A closed window may linger until it is deleted; it is not open.
    return window && !window->isHidden() ? window : nullptr;
}

QList<WindowKind> Windows::openWindows() const
{
    QList<WindowKind> kinds;
    for (const auto &[kind, window] : m_windows) {
        if (find(kind))
            kinds.append(kind);
    }
    return kinds;
}

QWidget &Windows::show(WindowKind kind, QWidget *owner)
{
    if (QWidget *open = find(kind)) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return *open;
    }
    QWidget *window = m_factory(kind);
    Q_ASSERT(window);
    window->setObjectName(windowName(kind));
    // Closing deletes the window, and its QPointer then turns null, so the next show makes a fresh
    // window of that kind.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (owner && isOwned(kind))
        window->setParent(owner, window->windowFlags() | Qt::Window);
    window->installEventFilter(this);
    // Destruction also schedules the check, which covers windows deleted without a close event.
    connect(window, &QObject::destroyed, this, &Windows::checkLastWindowLater);
    m_windows[kind] = window;
    window->show();
    Q_EMIT opened(kind);
    return *window;
}

QWidget *Windows::ownerOf(WindowKind kind) const
{
    const QWidget *window = find(kind);
    return window && isOwned(kind) ? window->parentWidget() : nullptr;
}

void Windows::moveOwned(WindowKind kind, QWidget *from, QWidget *to)
{
    QWidget *window = find(kind);
    if (!window || !from || !to || ownerOf(kind) != from)
        return;
    // setParent hides a widget, so it is shown again after the move.
    window->setParent(to, window->windowFlags());
    window->show();
}

void Windows::close(WindowKind kind)
{
    if (QWidget *window = find(kind))
        window->close();
}

bool Windows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (m_closeGuard) {
            for (const auto &[kind, window] : m_windows) {
                // A guard that returns false ignores the event and swallows it, so the window and
                // the windows it owns stay open.
                if (window == watched && !m_closeGuard(kind)) {
                    event->ignore();
                    return true;
                }
            }
        }
        // The windows a window owns close with it, before it.
        for (const auto &[kind, owned] : m_windows) {
            if (owned && owned != watched && owned->parentWidget() == watched && !owned->isHidden())
                owned->close();
        }
        for (const auto &[kind, window] : m_windows) {
            if (window == watched)
                Q_EMIT closed(kind);
        }
        checkLastWindowLater();
    }
    return QObject::eventFilter(watched, event);
}

void Windows::checkLastWindowLater()
{
    // Several requests in one pass of the event loop merge into a single check.
    if (m_checkPending)
        return;
    m_checkPending = true;
    // The zero delay runs the check after the current reaction has finished, so a window shown
    // later in that same reaction still counts as open.
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        if (openWindows().isEmpty())
            Q_EMIT lastWindowClosed();
    });
}

} // namespace zorvatel::app
