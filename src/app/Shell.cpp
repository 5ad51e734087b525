#include "app/Shell.h"

#include "app/ChooserWindow.h"
#include "app/HelpKeywords.h"
#include "app/LogoWindow.h"
#include "app/PauseWindow.h"
#include "app/SplashWindow.h"
#include "database/DirectoryInfo.h"
#include "database/FileLocations.h"
#include "database/RecordSet.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "directories/RecordText.h"
#include "help/AboutWindow.h"
#include "notes/BackupWindow.h"
#include "notes/NotePrintout.h"
#include "notes/NotesWindow.h"
#include "notesdata/SavedRecords.h"
#include "platform/Clock.h"
#include "platform/HelpFile.h"
#include "platform/Launcher.h"
#include "platform/MessageBoxes.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"
#include "searchwindow/SearchWindow.h"
#include "telephony/DialDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSessionManager>
#include <QShortcut>

namespace zorvatel::app {

using directories::DirectoryId;

Shell::Shell(const platform::Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_windows([this](WindowKind kind) { return createWindow(kind); })
{
    addRoutes();
    connect(&m_windows, &Windows::lastWindowClosed, this, &Shell::endProcess);
    // The user closes a directory window: the notes it owns go with it, and
    // an edit of them that cannot be stored is offered once more.
    m_windows.setCloseGuard(
        [this](WindowKind kind) { return !directoryOf(kind) || m_switching || m_leaving || m_ended || notesMayGo(); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &Shell::commitData);
}

QWidget *Shell::createWindow(WindowKind kind)
{
    QWidget *window = makeWindow(kind);
    if (!directoryOf(kind)) {
        auto *help = new QShortcut(QKeySequence::HelpContents, window);
        connect(help, &QShortcut::activated, window, [this, window, kind] {
            showHelp(*window, platform::HelpViewer::Command::PartialKey, helpKeyword(kind));
        });
    }
    return window;
}

QWidget *Shell::makeWindow(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Logo: {
        auto *logo = new LogoWindow(LogoWindow::logoDesign());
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
        connect(splash, &SplashWindow::exitClicked, this, [this] { m_windows.close(WindowKind::Splash); });
        return splash;
    }
    case WindowKind::Terminate: {
        auto *terminate = new LogoWindow(LogoWindow::terminateDesign());
        connect(terminate, &LogoWindow::timerFired, this, [this] {
            m_windows.close(WindowKind::Terminate);
            endProcess();
        });
        return terminate;
    }
    case WindowKind::Pause:
        return new PauseWindow;
    case WindowKind::Chooser: {
        auto *chooser = new ChooserWindow(m_services.beeper);
        connect(chooser, &ChooserWindow::okClicked, this, &Shell::openChosen);
        connect(chooser, &ChooserWindow::cancelClicked, chooser, &QWidget::close);
        return chooser;
    }
    case WindowKind::Ministerstva:
    case WindowKind::Banky:
    case WindowKind::Psc:
    case WindowKind::Fu:
        return createDirectoryWindow(*directoryOf(kind));
    case WindowKind::Notes:
        return new notes::NotesWindow(m_services);
    case WindowKind::About: {
        auto *about = new help::AboutWindow(
            m_services,
            database::DirectoryInfo::readDataDate(database::directoryDatabasePath(m_services.applicationFolder)));
        connect(about, &help::AboutWindow::dialRequested, this, [this](const QString &number) {
            // The hotline dialog belongs to no window; it takes every number anew.
            auto *dialog = qobject_cast<telephony::DialDialog *>(&m_windows.show(WindowKind::DialHotline));
            if (dialog)
                dialog->setNumber(number);
        });
        return about;
    }
    case WindowKind::Search: {
        auto *search = new searchwindow::SearchWindow(m_services);
        connect(search, &searchwindow::SearchWindow::recordChosen, this, &Shell::openFound);
        return search;
    }
    case WindowKind::Backup: {
        auto *backup = new notes::BackupWindow(m_services);
        connect(backup, &notes::BackupWindow::aboutToCopy, this, [this] { notesWindowStored(); });
        connect(backup, &notes::BackupWindow::restored, this, [this] {
            if (auto *notes = notesWindowStored())
                notes->showNote(0);
        });
        return backup;
    }
    case WindowKind::DialMinisterstva:
    case WindowKind::DialBanky:
    case WindowKind::DialFu:
    case WindowKind::DialHotline:
        return new telephony::DialDialog(*dialKindOf(kind), m_services.telephony, m_services.messageBoxes);
    }
    Q_UNREACHABLE();
}

QWidget *Shell::createDirectoryWindow(DirectoryId id)
{
    auto *window = new directories::DirectoryWindow(directories::directory(id), m_services);
    addMenus(window);
    connect(window, &directories::DirectoryWindow::notesRequested, window,
            [this, window] { m_windows.show(WindowKind::Notes, window); });
    connect(window, &directories::DirectoryWindow::dialRequested, window, [this, window] { showDial(*window); });
    connect(window, &directories::DirectoryWindow::webAddressRequested, window, [this, window] {
        const QString address = window->value(directories::FieldRole::Web);
        if (!m_services.launcher)
            return;
        const QUrl page = platform::webPage(address);
        if (page.isValid()) {
            m_services.launcher->openWebPage(page);
        } else if (!address.trimmed().isEmpty()) {
            // Only web pages open from a record: no files, shares or scripts.
            m_services.messageBoxes->show(
                window,
                {QStringLiteral("Adresu „%1“ program neotevře: otevírá jen internetové stránky (http a https).")
                     .arg(address.trimmed()),
                 QStringLiteral("Zorvatel - upozornění"), platform::MessageIcon::Information,
                 platform::MessageButtons::Ok});
        }
    });
    return window;
}

void Shell::showHelp(QWidget &window, platform::HelpViewer::Command command, const QString &keyword)
{
    const QString path = m_services.helpFile ? m_services.helpFile->path() : QString();
    if (path.isEmpty()) {
        // The two messages differ in the capital N.
        m_services.messageBoxes->show(
            &window,
            {command == platform::HelpViewer::Command::Contents ? QStringLiteral("Nemohu zobrazit soubor Nápovědy.")
                                                                : QStringLiteral("Nemohu zobrazit soubor nápovědy."),
             window.windowTitle(), platform::MessageIcon::Information, platform::MessageButtons::Ok});
        return;
    }
    if (m_services.helpViewer)
        m_services.helpViewer->show(path, &window, command, keyword);
}

void Shell::showDial(directories::DirectoryWindow &window)
{
    const directories::Directory &directory = window.directory();
    const std::optional<WindowKind> kind = dialWindow(directory.id);
    if (!kind)
        return;
    // The number is copied once, when the dialog is made; brought to the
    // front again, it keeps the number it has.
    const bool made = !m_windows.isOpen(*kind);
    auto *dialog = qobject_cast<telephony::DialDialog *>(&m_windows.show(*kind, &window));
    if (made && dialog)
        dialog->setNumber(window.value(directories::FieldRole::Telephone));
}

void Shell::addRoutes()
{
    m_routes[Command::Switch] = [this](directories::DirectoryWindow &window, const MenuItem &item) {
        switchFrom(window, item);
    };
    m_routes[Command::Chooser] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        m_windows.show(WindowKind::Chooser, &window);
    };
    m_routes[Command::Leave] = [this](directories::DirectoryWindow &window, const MenuItem &) { leave(&window); };
    m_routes[Command::Print] = [](directories::DirectoryWindow &window, const MenuItem &) { window.tisk(); };
    m_routes[Command::Notes] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        m_windows.show(WindowKind::Notes, &window);
    };
    m_routes[Command::About] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        m_windows.show(WindowKind::About, &window);
    };
    m_routes[Command::HelpContents] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        showHelp(window, platform::HelpViewer::Command::Contents);
    };
    m_routes[Command::HelpIndex] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        showHelp(window, platform::HelpViewer::Command::PartialKey);
    };
    m_routes[Command::SaveRecord] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        saveRecord(window);
    };
    m_routes[Command::ShowSavedRecords] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        showSavedRecords(window);
    };
    m_routes[Command::ExtendedSearch] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        m_windows.show(WindowKind::Search, &window);
    };
    m_routes[Command::Backup] = [this](directories::DirectoryWindow &window, const MenuItem &) {
        m_windows.show(WindowKind::Backup, &window);
    };
    m_routes[Command::TextProcessor] = [this](directories::DirectoryWindow &, const MenuItem &) {
        if (m_services.launcher)
            m_services.launcher->start(platform::Launcher::Tool::WordProcessor);
    };
    m_routes[Command::Calculator] = [this](directories::DirectoryWindow &, const MenuItem &) {
        if (m_services.launcher)
            m_services.launcher->start(platform::Launcher::Tool::Calculator);
    };
}

void Shell::addMenus(directories::DirectoryWindow *window)
{
    const QList<MenuAction> actions = buildMenuBar(window->menuBar(), window->directory().id);
    for (const MenuAction &entry : actions) {
        const MenuItem *item = entry.item;
        connect(entry.action, &QAction::triggered, window, [this, window, item] { route(*window, *item); });
    }
}

void Shell::route(directories::DirectoryWindow &window, const MenuItem &item)
{
    const auto it = m_routes.find(item.command);
    if (it != m_routes.end())
        it->second(window, item);
}

void Shell::letWindowsPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Shell::switchFrom(directories::DirectoryWindow &window, const MenuItem &item)
{
    if (!item.target)
        return;
    if (*item.target == window.directory().id) {
        m_services.messageBoxes->show(&window,
                                      {QStringLiteral("Momentálně se nacházíte v databázi ") + item.caption,
                                       QStringLiteral("Zorvatel - upozornění"), platform::MessageIcon::Information,
                                       platform::MessageButtons::Ok});
        return;
    }
    switchTo(window, *item.target);
}

directories::DirectoryWindow *Shell::switchTo(directories::DirectoryWindow &from, DirectoryId target,
                                              const QList<WindowKind> &movingAlong)
{
    // One switch at a time: a command that slips in while a window loads
    // is dropped, so every switch ends with one directory window open.
    if (m_switching)
        return nullptr;
    m_switching = true;
    const QPointer<QWidget> current = &from;
    m_windows.show(WindowKind::Pause);
    letWindowsPaint();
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

QString Shell::notesPath() const
{
    return database::notesDatabasePath(m_services.notesFolder);
}

notes::NotesWindow *Shell::notesWindowStored()
{
    auto *notes = notesWindow();
    if (notes)
        notes->storePendingEdits();
    return notes;
}

void Shell::saveRecord(directories::DirectoryWindow &window)
{
    const auto tell = [&](const QString &text, platform::MessageIcon icon) {
        m_services.messageBoxes->show(
            &window, {text, QStringLiteral("Zorvatel uložení záznamu"), icon, platform::MessageButtons::Ok});
    };
    const qint64 key = window.detailSource()->bookmark();
    if (key <= 0) {
        tell(QStringLiteral("Není zobrazen žádný záznam, který by šlo uložit."), platform::MessageIcon::Information);
        return;
    }
    // What the notes window holds goes first, so that the saved note is
    // written over nothing older.
    const QPointer<notes::NotesWindow> notesWindow = notesWindowStored();
    const directories::Directory &directory = window.directory();
    const QStringList texts = window.detailTexts();
    // The text as the notes window keeps it: the date stamp on the first
    // line, then the fields, lines ending in CR LF.
    QStringList lines = directories::RecordText::lines(directory, texts);
    if (m_services.clock)
        lines.prepend(notes::dateStamp(m_services.clock->today()));
    const notesdata::SavedRecord record{directory.name, key, directories::RecordText::noteName(directory, texts),
                                        lines.join(QStringLiteral("\r\n"))};
    notesdata::SavedRecords saved(notesPath());
    switch (saved.save(record, nullptr)) {
    case notesdata::SavedRecords::Outcome::Added:
        tell(QStringLiteral("Záznam je uložen mezi poznámky."), platform::MessageIcon::Information);
        break;
    case notesdata::SavedRecords::Outcome::Updated:
        tell(QStringLiteral("Uložený záznam je v poznámkách aktualizován."), platform::MessageIcon::Information);
        break;
    case notesdata::SavedRecords::Outcome::Failed:
        tell(QStringLiteral("Záznam se nepodařilo uložit: ")
                 + notes::failureReason(saved.lastFailure(), saved.lastError()),
             platform::MessageIcon::Exclamation);
        return;
    }
    if (notesWindow)
        notesWindow->showNote(0);
}

void Shell::showSavedRecords(directories::DirectoryWindow &window)
{
    const qint64 id = notesdata::SavedRecords(notesPath()).lastSaved();
    if (id <= 0) {
        m_services.messageBoxes->show(&window,
                                      {QStringLiteral("Zatím není uložen žádný záznam."),
                                       QStringLiteral("Zorvatel uložené záznamy"), platform::MessageIcon::Information,
                                       platform::MessageButtons::Ok});
        return;
    }
    if (auto *notes = qobject_cast<notes::NotesWindow *>(&m_windows.show(WindowKind::Notes, &window)))
        notes->showNote(id);
}

void Shell::openFound(DirectoryId id, qint64 key)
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

void Shell::openChosen()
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
                                      {QStringLiteral("Není vybrána žádná databáze"),
                                       QStringLiteral("Zorvatel upozornění"), platform::MessageIcon::Exclamation,
                                       platform::MessageButtons::Ok});
        return;
    }

    m_switching = true;
    box->setCursor(Qt::WaitCursor);
    m_windows.show(WindowKind::Pause);
    letWindowsPaint();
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

void Shell::start()
{
    notes::BackupWindow::removeLeftovers(m_services);
    m_windows.show(WindowKind::Logo);
}

notes::NotesWindow *Shell::notesWindow() const
{
    return qobject_cast<notes::NotesWindow *>(m_windows.find(WindowKind::Notes));
}

bool Shell::notesMayGo()
{
    auto *notes = notesWindow();
    return !notes || notes->storeBeforeLeaving();
}

void Shell::leave(QWidget *directoryWindow)
{
    if (m_leaving || !notesMayGo())
        return;
    m_leaving = true;
    directoryWindow->close();
    m_windows.show(WindowKind::Terminate);
}

void Shell::terminate(bool canAsk)
{
    if (m_ended)
        return;
    if (auto *notes = notesWindow()) {
        if (canAsk) {
            if (!notes->storeBeforeLeaving())
                return;
        } else if (const QString failed = notes->storeWithoutAsking(); !failed.isEmpty()) {
            qWarning("Zorvatel: ending on the system's request; an edited note could not be stored and is lost (%s)",
                     qUtf8Printable(failed));
        }
    }
    m_leaving = true;
    const QList<WindowKind> open = m_windows.openWindows();
    for (const WindowKind kind : open)
        m_windows.close(kind);
    endProcess();
}

void Shell::commitData(QSessionManager &manager)
{
    auto *notes = notesWindow();
    if (!notes)
        return;
    if (!manager.allowsInteraction()) {
        if (const QString failed = notes->storeWithoutAsking(); !failed.isEmpty())
            qWarning("Zorvatel: the session ends; an edited note could not be stored and is lost (%s)",
                     qUtf8Printable(failed));
        return;
    }
    const bool go = notes->storeBeforeLeaving();
    manager.release();
    if (!go)
        manager.cancel();
}

void Shell::endProcess()
{
    if (m_ended)
        return;
    m_ended = true;
    m_services.process->endProcess();
}

} // namespace zorvatel::app
