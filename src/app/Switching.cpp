#include "app/Switching.h"

#include "app/AppTexts.h"
#include "app/ChooserWindow.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace zorvatel::app {

using directories::DirectoryId;

Switching::Switching(Windows &windows, const platform::Services &services, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_services(services)
{
}

void Switching::showPause(std::function<void()> load)
{
    m_windows.show(WindowKind::Pause);
    QElapsedTimer waited;
    waited.start();
    whenPauseMapped(waited, load);
}

void Switching::whenPauseMapped(const QElapsedTimer &waited, const std::function<void()> &load)
{
    QWidget *pause = m_windows.find(WindowKind::Pause);
    if (!pause) {
        finish();
        return;
    }
    // A window manager maps a window a moment after it is shown, and until
    // then nothing painted reaches the screen.
    const QWindow *handle = pause->windowHandle();
    if (handle && !handle->isExposed() && !waited.hasExpired(pauseMapWaitMs)) {
        QTimer::singleShot(5, this, [this, waited, load] { whenPauseMapped(waited, load); });
        return;
    }
    pause->repaint();
    // Behind whatever the paint has left for the window system.
    QMetaObject::invokeMethod(
        this,
        [this, load] {
            if (m_windows.isOpen(WindowKind::Pause))
                load();
            else
                finish();
        },
        Qt::QueuedConnection);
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

void Switching::switchTo(directories::DirectoryWindow &from, DirectoryId target, const QList<WindowKind> &movingAlong,
                         Then then)
{
    // One switch at a time: a command that slips in while a window loads
    // is dropped, so every switch ends with one directory window open.
    if (m_switching)
        return;
    m_switching = true;
    const QPointer<QWidget> current = &from;
    showPause([this, current, target, movingAlong, then] {
        const QPointer<directories::DirectoryWindow> shown =
            m_windows.show<directories::DirectoryWindow>(directoryWindow(target));
        // The new window paints before the notice goes.
        QMetaObject::invokeMethod(
            this,
            [this, current, shown, movingAlong, then] {
                m_windows.close(WindowKind::Pause);
                for (const WindowKind kind : movingAlong)
                    m_windows.moveOwned(kind, current, shown);
                if (current)
                    current->close();
                finish();
                if (then)
                    then(shown);
            },
            Qt::QueuedConnection);
    });
}

void Switching::openFound(DirectoryId id, qint64 key)
{
    auto *owner = m_windows.ownerOf<directories::DirectoryWindow>(WindowKind::Search);
    if (!owner)
        return;
    const auto showFound = [key](directories::DirectoryWindow *target) {
        if (!target)
            return;
        target->showRecord(key);
        target->activateWindow();
    };
    if (owner->directory().id == id)
        showFound(owner);
    else
        switchTo(*owner, id, {WindowKind::Search}, showFound);
}

void Switching::openChosen()
{
    const QPointer<ChooserWindow> chooser = m_windows.find<ChooserWindow>(WindowKind::Chooser);
    ChooserWindow *box = chooser.data();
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
    showPause([this, chooser, id = chosen->id] {
        m_windows.show(directoryWindow(id));
        // The others close in this order; the window that owns the chooser
        // may be among them, and the chooser closes with it.
        const QList<DirectoryId> closing = id == DirectoryId::Banky
            ? QList<DirectoryId>{DirectoryId::Fu, DirectoryId::Psc, DirectoryId::Ministerstva}
            : QList<DirectoryId>{DirectoryId::Banky, DirectoryId::Psc, DirectoryId::Fu, DirectoryId::Ministerstva};
        for (const DirectoryId other : closing) {
            if (other != id)
                m_windows.close(directoryWindow(other));
        }
        m_windows.close(WindowKind::Pause);
        if (chooser) {
            chooser->unsetCursor();
            chooser->close();
        }
        finish();
    });
}

} // namespace zorvatel::app
