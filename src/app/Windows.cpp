#include "app/Windows.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zorvatel::app {

Windows::Windows(QObject *parent)
    : QObject(parent)
{
}

void Windows::registerWindow(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QWidget *Windows::find(const QString &name) const
{
    QWidget *window = m_windows.value(name);
    // A closed window may linger until it is deleted; it is not open.
    return window && !window->isHidden() ? window : nullptr;
}

QStringList Windows::openWindows() const
{
    QStringList names;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (find(it.key()))
            names.append(it.key());
    }
    names.sort();
    return names;
}

QWidget *Windows::show(const QString &name, QWidget *owner)
{
    if (QWidget *open = find(name)) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    const Factory factory = m_factories.value(name);
    if (!factory)
        return nullptr;
    QWidget *window = factory();
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        window->setParent(owner, window->windowFlags() | Qt::Window);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &Windows::checkLastWindowLater);
    m_windows.insert(name, window);
    window->show();
    Q_EMIT opened(name);
    return window;
}

void Windows::close(const QString &name)
{
    if (QWidget *window = find(name))
        window->close();
}

bool Windows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        // The windows a window owns close with it, before it.
        for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
            QWidget *owned = it.value();
            if (owned && owned != watched && owned->parentWidget() == watched && !owned->isHidden())
                owned->close();
        }
        Q_EMIT closed(watched->objectName());
        checkLastWindowLater();
    }
    return QObject::eventFilter(watched, event);
}

void Windows::checkLastWindowLater()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        if (openWindows().isEmpty())
            Q_EMIT lastWindowClosed();
    });
}

} // namespace zorvatel::app
