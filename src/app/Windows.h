#pragma once

#include "app/WindowKind.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QWidget;

namespace zorvatel::app {

// Owns the rule that every window class has at most one instance: windows
// are known by their kind, created on first show, and showing an open
// window only brings it to the front. Tells when the last window has closed.
class Windows : public QObject
{
    Q_OBJECT

public:
    // Makes a new window of a kind; it must make one for every kind.
    using Factory = std::function<QWidget *(WindowKind)>;
    // Asked before a window closes (and the windows it owns with it);
    // false keeps it open.
    using CloseGuard = std::function<bool(WindowKind)>;

    explicit Windows(Factory factory, QObject *parent = nullptr);
    // Deletes the windows it made that are left (see deleteAll).
    ~Windows() override;
    void setCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }

    // Shows the window, non-modal, creating (and so loading) it when it is
    // not open; a kind that is owned (see isOwned) and shown from an owner
    // stays above that window and closes with it.
    QWidget &show(WindowKind kind, QWidget *owner = nullptr);
    // The same, as the class the kind's windows are made of: null when the
    // window is not one.
    template <typename Window>
    Window *show(WindowKind kind, QWidget *owner = nullptr)
    {
        return qobject_cast<Window *>(&show(kind, owner));
    }
    // The window an open owned window was shown from, or moved to; null
    // when it is not open or has no owner.
    QWidget *ownerOf(WindowKind kind) const;
    template <typename Window>
    Window *ownerOf(WindowKind kind) const
    {
        return qobject_cast<Window *>(ownerOf(kind));
    }
    // An open window owned by `from` is owned by `to` from now on: it
    // outlives `from` and closes with `to`.
    void moveOwned(WindowKind kind, QWidget *from, QWidget *to);
    // The open window of that kind, or null.
    QWidget *find(WindowKind kind) const;
    template <typename Window>
    Window *find(WindowKind kind) const
    {
        return qobject_cast<Window *>(find(kind));
    }
    bool isOpen(WindowKind kind) const { return find(kind) != nullptr; }
    QList<WindowKind> openWindows() const;
    // Closes the window if it is open.
    void close(WindowKind kind);
    // Deletes every window it made that still exists, open or closed and
    // not yet deleted, without closing it: the program is ending and its
    // windows' closing steps have run or are not wanted.
    void deleteAll();

Q_SIGNALS:
    void opened(zorvatel::app::WindowKind kind);
    void closed(zorvatel::app::WindowKind kind);
    // After the reaction that closed the last window has finished.
    void lastWindowClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkLastWindowLater();

    Factory m_factory;
    CloseGuard m_closeGuard;
    std::map<WindowKind, QPointer<QWidget>> m_windows;
    bool m_checkPending = false;
};

} // namespace zorvatel::app
