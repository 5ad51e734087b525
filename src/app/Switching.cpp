#include "app/Switching.h"

#include "app/AppTexts.h"
#include "app/ChooserWindow.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QWindow>

namespace zorvatel::app {

using directories::DirectoryId;

Switching::Switching(Windows &windows, const platform::Services &services)
    : m_windows(windows)
    , m_services(services)
{
}

void Switching::letWindowsPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Switching::showPause()
{
    QWidget &pause = m_windows.show(WindowKind::Pause);
    // On the screen and painted before the load begins: a window manager
    // maps a window a moment after it is shown, and until then nothing
    // painted reaches the screen.
    QElapsedTimer waited;
    waited.start();
    const QWindow *handle = pause.windowHandle();
    while (handle && !handle->isExposed() && waited.elapsed() < pauseMapWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    pause.repaint();
    letWindowsPaint();
}

void Switching::switchFrom(directories::DirectoryWindow &window, const MenuItem &item)
{
    if (!item.target)
        return;
    if (*item.target == window.directory().id) {
        m_services.messageBoxes->show(&window,
                                      {texts::alreadyThere + item.caption, texts::noticeTitle,
                                       platform::MessageIcon::Information, platform::MessageButtons::Ok});
        return;
    }
    switchTo(window, *item.target);
}

directories::DirectoryWindow *Switching::switchTo(directories::DirectoryWindow &from, DirectoryId target,
                                                  const QList<WindowKind> &movingAlong)
{
    // One switch at a time: a command that slips in while a window loads
    // is dropped, so every switch ends with one directory window open.
    if (m_switching)
        return nullptr;
    m_switching = true;
    const QPointer<QWidget> current = &from;
    showPause();
    auto *shown = qobject_cast<directories::DirectoryWindow *>(&m_windows.show(directoryWindow(target)));
    letWindowsPaint();
    m_windows.close(WindowKind::Pause);
    for (const WindowKind kind : movingAlong) {
        QWidget *secondary = m_windows.find(kind);
        if (secondary && shown && secondary->parentWidget() == current) {
            secondary->setParent(shown, secondary->windowFlags());
            secondary->show();
        }
    }
    if (current)
        current->close();
    m_switching = false;
    return shown;
}

void Switching::openFound(DirectoryId id, qint64 key)
{
    QWidget *search = m_windows.find(WindowKind::Search);
    auto *owner = qobject_cast<directories::DirectoryWindow *>(search ? search->parentWidget() : nullptr);
    if (!owner)
        return;
    directories::DirectoryWindow *target =
        owner->directory().id == id ? owner : switchTo(*owner, id, {WindowKind::Search});
    if (!target)
        return;
    target->showRecord(key);
    target->activateWindow();
}

void Switching::openChosen()
{
    const QPointer<QWidget> chooser = m_windows.find(WindowKind::Chooser);
    auto *box = qobject_cast<ChooserWindow *>(chooser.data());
    if (!box || m_switching)
        return;

    // The text must name a directory exactly: case, accents and blanks count.
    const QString text = box->text();
    const directories::Directory *chosen = nullptr;
    for (const directories::Directory &directory : directories::catalogue()) {
        if (directory.name == text)
            chosen = &directory;
    }
    if (!chosen) {
        m_services.messageBoxes->show(box,
                                      {texts::nothingChosen, texts::chooserNoticeTitle,
                                       platform::MessageIcon::Exclamation, platform::MessageButtons::Ok});
        return;
    }

    m_switching = true;
    box->setCursor(Qt::WaitCursor);
    showPause();
    m_windows.show(directoryWindow(chosen->id));
    // The others close in this order; the window that owns the chooser may
    // be among them, and the chooser closes with it.
    const QList<DirectoryId> closing = chosen->id == DirectoryId::Banky
        ? QList<DirectoryId>{DirectoryId::Fu, DirectoryId::Psc, DirectoryId::Ministerstva}
        : QList<DirectoryId>{DirectoryId::Banky, DirectoryId::Psc, DirectoryId::Fu, DirectoryId::Ministerstva};
    for (const DirectoryId other : closing) {
        if (other != chosen->id)
            m_windows.close(directoryWindow(other));
    }
    m_windows.close(WindowKind::Pause);
    if (chooser) {
        chooser->unsetCursor();
        chooser->close();
    }
    m_switching = false;
}

} // namespace zorvatel::app
