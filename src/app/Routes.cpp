#include "app/Routes.h"

#include "app/AppTexts.h"
#include "app/HelpKeywords.h"
#include "app/SavedRecordRoutes.h"
#include "app/Switching.h"
#include "directories/DirectoryWindow.h"
#include "platform/HelpFile.h"
#include "platform/Launcher.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace zorvatel::app {

namespace {

// F1 on a highlighted entry of a window's menus: the menus close, as for a
// chosen entry, and the help index opens at the entry's topic.
class MenuHelp : public QObject
{
public:
    using Open = std::function<void(const QString &keyword)>;
    MenuHelp(QWidget *window, Open open)
        : QObject(window)
        , m_open(std::move(open))
    {
    }
    void add(QAction *action, Command command) { m_commands.emplace(action, command); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
            return false;
        const auto *menu = qobject_cast<QMenu *>(watched);
        const auto it = menu ? m_commands.find(menu->activeAction()) : m_commands.end();
        const QString keyword = it != m_commands.end() ? helpKeyword(it->second) : QString();
        if (keyword.isEmpty())
            return false;
        for (QWidget *popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget()) {
            if (!popup->close())
                break;
        }
        m_open(keyword);
        return true;
    }

private:
    Open m_open;
    std::map<const QAction *, Command> m_commands;
};

} // namespace

void showHelpFile(const platform::Services &services, QWidget &window, platform::HelpViewer::Command command,
                  const QString &keyword)
{
    const QString path = services.helpFile ? services.helpFile->path() : QString();
    if (path.isEmpty()) {
        // The two messages differ in the capital N.
        services.messageBoxes->show(
            &window,
            {command == platform::HelpViewer::Command::Contents ? texts::noHelpForContents : texts::noHelpForIndex,
             window.windowTitle(), platform::MessageIcon::Information, platform::MessageButtons::Ok});
        return;
    }
    if (services.helpViewer)
        services.helpViewer->show(path, &window, command, keyword);
}

Routes::Routes(Windows &windows, const platform::Services &services, Switching &switching, SavedRecordRoutes &saved,
               Leave leave)
    : m_windows(windows)
    , m_services(services)
{
    using directories::DirectoryWindow;
    m_routes[Command::Switch] = [&switching](DirectoryWindow &window, const MenuItem &item) {
        switching.switchFrom(window, item);
    };
    m_routes[Command::Leave] = [leave](DirectoryWindow &window, const MenuItem &) { leave(&window); };
    m_routes[Command::Print] = [](DirectoryWindow &window, const MenuItem &) { window.tisk(); };
    showing(Command::Chooser, WindowKind::Chooser);
    showing(Command::Notes, WindowKind::Notes);
    showing(Command::About, WindowKind::About);
    showing(Command::ExtendedSearch, WindowKind::Search);
    showing(Command::Backup, WindowKind::Backup);
    m_routes[Command::HelpContents] = [&services](DirectoryWindow &window, const MenuItem &) {
        showHelpFile(services, window, platform::HelpViewer::Command::Contents);
    };
    m_routes[Command::HelpIndex] = [&services](DirectoryWindow &window, const MenuItem &) {
        showHelpFile(services, window, platform::HelpViewer::Command::PartialKey);
    };
    m_routes[Command::SaveRecord] = [&saved](DirectoryWindow &window, const MenuItem &) { saved.saveRecord(window); };
    m_routes[Command::ShowSavedRecords] = [&saved](DirectoryWindow &window, const MenuItem &) {
        saved.showSavedRecords(window);
    };
    m_routes[Command::TextProcessor] = [&services](DirectoryWindow &, const MenuItem &) {
        if (services.launcher)
            services.launcher->start(platform::Launcher::Tool::WordProcessor);
    };
    m_routes[Command::Calculator] = [&services](DirectoryWindow &, const MenuItem &) {
        if (services.launcher)
            services.launcher->start(platform::Launcher::Tool::Calculator);
    };
}

void Routes::showing(Command command, WindowKind kind)
{
    m_routes[command] = [this, kind](directories::DirectoryWindow &window, const MenuItem &) {
        m_windows.show(kind, &window);
    };
}

void Routes::addMenus(directories::DirectoryWindow *window)
{
    const QList<MenuAction> actions = buildMenuBar(window->menuBar(), window->directory().id);
    auto *help = new MenuHelp(window, [this, window](const QString &keyword) {
        showHelpFile(m_services, *window, platform::HelpViewer::Command::PartialKey, keyword);
    });
    for (QMenu *menu : window->menuBar()->findChildren<QMenu *>())
        menu->installEventFilter(help);
    for (const MenuAction &entry : actions) {
        help->add(entry.action, entry.item->command);
        const MenuItem *item = entry.item;
        const auto it = m_routes.find(item->command);
        // A command that leads nowhere is shown, greyed, rather than offered.
        entry.action->setEnabled(it != m_routes.end());
        if (it != m_routes.end()) {
            QObject::connect(entry.action, &QAction::triggered, window,
                             [window, item, &route = it->second] { route(*window, *item); });
        }
    }
}

} // namespace zorvatel::app
