/*
 * Builds each kind of window when the window registry asks for one, and connects its signals to
 * the registry, the switching steps and the routes, so that a timer, button or request in one
 * window leads to showing or closing another. create wraps make and adds an F1 help shortcut to
 * every window that shows no directory, while make picks the class for each kind. Directory
 * windows also get their menus from the routes, plus handlers for notes, dialing and the shown
 * record's web address. The registry, services, switching and routes are held by reference, so
 * they have to outlive the factory.
 */
#include "app/WindowFactory.h"

#include "app/AppTexts.h"
#include "app/ChooserWindow.h"
#include "app/HelpKeywords.h"
#include "app/LogoWindow.h"
#include "app/PauseWindow.h"
#include "app/Routes.h"
#include "app/SavedRecordRoutes.h"
#include "app/SplashWindow.h"
#include "app/Switching.h"
#include "database/DirectoryInfo.h"
#include "database/FileLocations.h"
#include "directories/DirectoryWindow.h"
#include "help/AboutWindow.h"
#include "notes/BackupWindow.h"
#include "notes/NotesWindow.h"
#include "platform/Launcher.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "searchwindow/SearchWindow.h"
#include "telephony/DialDialog.h"

#include <QShortcut>
#include <QUrl>

namespace zorvatel::app {

using directories::DirectoryId;

WindowFactory::WindowFactory(Windows &windows, const platform::Services &services, Switching &switching, Routes &routes,
                             std::function<void()> endProcess)
    : m_windows(windows)
    , m_services(services)
    , m_switching(switching)
    , m_routes(routes)
    , m_endProcess(std::move(endProcess))
{
}

QWidget *WindowFactory::create(WindowKind kind)
{
    QWidget *window = make(kind);
    if (!directoryOf(kind)) {
        // The shortcut is parented to the window, so it is deleted with that window and, in its
        // default context, fires only while that window is active.
        auto *help = new QShortcut(QKeySequence::HelpContents, window);
        // Using the window as the connection's context ends the connection when the window is
        // destroyed, and kind is captured by value so it can pick the help keyword.
        connect(help, &QShortcut::activated, window, [this, window, kind] {
            showHelpFile(m_services, *window, platform::HelpViewer::Command::PartialKey, helpKeyword(kind));
        });
    }
    return window;
}

QWidget *WindowFactory::make(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Logo: {
        auto *logo = new LogoWindow(LogoWindow::logoDesign());
        // The start sequence runs logo, then splash, then the Ministerstva directory window, and
        // each step shows the next window before it closes its own.
        connect(logo, &LogoWindow::timerFired, this, [this] {
            m_windows.show(WindowKind::Splash);
            m_windows.close(WindowKind::Logo);
        });
        return logo;
    }
    case WindowKind::Splash: {
        auto *splash = new SplashWindow;
        connect(splash, &SplashWindow::startClicked, this, [this] {
            m_windows.show(WindowKind::Ministerstva);
            m_windows.close(WindowKind::Splash);
        });
        // Exit closes only the splash, and when that was the only open window, the registry's
        // deferred check then emits lastWindowClosed.
        connect(splash, &SplashWindow::exitClicked, this, [this] { m_windows.close(WindowKind::Splash); });
        return splash;
    }
    case WindowKind::Terminate: {
        auto *terminate = new LogoWindow(LogoWindow::terminateDesign());
        // The terminate window closes itself before the end-of-process callback given to the
        // constructor runs.
        connect(terminate, &LogoWindow::timerFired, this, [this] {
            m_windows.close(WindowKind::Terminate);
            m_endProcess();
        });
        return terminate;
    }
    case WindowKind::Pause:
        return new PauseWindow;
    case WindowKind::Chooser: {
        auto *chooser = new ChooserWindow(m_services.beeper);
        // OK goes through Switching, which opens the chosen directory's window, while Cancel only
        // closes the chooser.
        connect(chooser, &ChooserWindow::okClicked, this, [this] { m_switching.openChosen(); });
        connect(chooser, &ChooserWindow::cancelClicked, chooser, &QWidget::close);
        return chooser;
    }
    case WindowKind::Ministerstva:
    case WindowKind::Banky:
    case WindowKind::Psc:
    case WindowKind::Fu:
        // The kind table gives a directory to these four kinds only, which is why dereferencing
        // directoryOf is valid here.
        return createDirectoryWindow(*directoryOf(kind));
    case WindowKind::Notes:
        return new notes::NotesWindow(m_services);
    case WindowKind::About: {
        auto *about = new help::AboutWindow(
            m_services,
            database::DirectoryInfo::readDataDate(database::directoryDatabasePath(m_services.applicationFolder)));
        // The hotline dialog is shown without an owner, and setNumber runs on every request,
        // whether the dialog was just made or was already open; the directory dial in showDial
        // behaves differently.
        connect(about, &help::AboutWindow::dialRequested, this, [this](const QString &number) {
            // The hotline dialog belongs to no window; it takes every number anew.
            auto *dialog = m_windows.show<telephony::DialDialog>(WindowKind::DialHotline);
            // show<DialDialog> returns null when the window it made or found is not a DialDialog.
            if (dialog)
                dialog->setNumber(number);
        });
        return about;
    }
    case WindowKind::Search: {
        auto *search = new searchwindow::SearchWindow(m_services);
        // A chosen search result goes to Switching, which may first switch to the record's
        // directory window.
        connect(search, &searchwindow::SearchWindow::recordChosen, this,
                [this](DirectoryId id, qint64 key) { m_switching.openFound(id, key); });
        return search;
    }
    case WindowKind::Backup: {
        auto *backup = new notes::BackupWindow(m_services);
        // The result of notesWindowStored is dropped here, because the call matters only for what
        // it does before the copy.
        connect(backup, &notes::BackupWindow::aboutToCopy, this, [this] { notesWindowStored(m_windows); });
        connect(backup, &notes::BackupWindow::restored, this, [this] {
            // After a restore, if a notes window comes back, it shows note 0.
            if (auto *notes = notesWindowStored(m_windows))
                notes->showNote(0);
        });
        return backup;
    }
    case WindowKind::DialMinisterstva:
    case WindowKind::DialBanky:
    case WindowKind::DialFu:
    case WindowKind::DialHotline:
        // dialKindOf gives a design to these four kinds only, which is why dereferencing it is
        // valid here.
        return new telephony::DialDialog(*dialKindOf(kind), m_services.telephony, m_services.messageBoxes);
    }
    // Every enumerator returns above, so this marks the fall-through as impossible.
    Q_UNREACHABLE();
}

QWidget *WindowFactory::createDirectoryWindow(DirectoryId id)
{
    auto *window = new directories::DirectoryWindow(directories::directory(id), m_services);
    m_routes.addMenus(window);
    // The notes window is shown with this window as its owner, and because Notes is an owned kind,
    // it stays above this window and closes with it.
    connect(window, &directories::DirectoryWindow::notesRequested, window,
            [this, window] { m_windows.show(WindowKind::Notes, window); });
    connect(window, &directories::DirectoryWindow::dialRequested, window, [this, window] { showDial(*window); });
    connect(window, &directories::DirectoryWindow::webAddressRequested, window, [this, window] {
        // The address is read when the request arrives, from whatever record is shown at that
        // moment.
        const QString address = window->shownRecord().value(directories::FieldRole::Web);
        // With no launcher service, the request does nothing, and no notice is shown either.
        if (!m_services.launcher)
            return;
        const QUrl page = platform::webPage(address);
        // A valid URL opens. An invalid one brings up a notice only when the trimmed address has
        // text, so an empty web field stays silent.
        if (page.isValid()) {
            m_services.launcher->openWebPage(page);
        } else if (!address.trimmed().isEmpty()) {
            // Only web pages open from a record: no files, shares or scripts.
            m_services.messageBoxes->show(window,
                                          {texts::notAWebPage.arg(address.trimmed()), texts::noticeTitle,
                                           platform::MessageIcon::Information, platform::MessageButtons::Ok});
        }
    });
    return window;
}

void WindowFactory::showDial(directories::DirectoryWindow &window)
{
    const directories::Directory &directory = window.directory();
    // A directory with no dial dialog, Psc in the kind table, turns the request into nothing.
    const std::optional<WindowKind> kind = dialWindow(directory.id);
    if (!kind)
        return;
    // The number is copied once, when the dialog is made; brought to the
    // front again, it keeps the number it has.
    const bool made = !m_windows.isOpen(*kind);
    // Dial kinds for directories are owned, so this dialog stays above the directory window and
    // closes with it.
    auto *dialog = m_windows.show<telephony::DialDialog>(*kind, &window);
    if (made && dialog)
        dialog->setNumber(window.shownRecord().value(directories::FieldRole::Telephone));
}

} // namespace zorvatel::app
