#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

namespace zorvatel::app {

// Owns the rule that every window class has at most one instance: windows
// are known by their object names, created on first show, and showing an
// open window only brings it to the front. Tells when the last window has
// closed.
class Windows : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget *()>;

    explicit Windows(QObject *parent = nullptr);

    void registerWindow(const QString &name, Factory factory);

    // Shows the window, non-modal, creating (and so loading) it when it is
    // not open; with an owner it stays above that window and closes with it.
    QWidget *show(const QString &name, QWidget *owner = nullptr);
    // The open window of that name, or null.
    QWidget *find(const QString &name) const;
    bool isOpen(const QString &name) const { return find(name) != nullptr; }
    QStringList openWindows() const;
    // Closes the window if it is open.
    void close(const QString &name);

Q_SIGNALS:
    void opened(const QString &name);
    void closed(const QString &name);
    // After the reaction that closed the last window has finished.
    void lastWindowClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkLastWindowLater();

    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    bool m_checkPending = false;
};

} // namespace zorvatel::app
