#include "app/Shell.h"

#include "app/ChooserWindow.h"
#include "app/LogoWindow.h"
#include "app/PauseWindow.h"
#include "app/SplashWindow.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>

namespace zorvatel::app {

namespace {

const QString frmLogo = QStringLiteral("frmLogo");
const QString frmSplash = QStringLiteral("frmSplash");
const QString frmTerminate = QStringLiteral("frmTerminate");
const QString frmMinisterstva = QStringLiteral("frmMinisterstva");
const QString frmPauza = QStringLiteral("frmPauza");
const QString frmOpen = QStringLiteral("frmOpen");

} // namespace

Shell::Shell(const platform::Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    registerWindows();
    connect(&m_windows, &Windows::lastWindowClosed, this, &Shell::endProcess);
}

void Shell::registerWindows()
{
    m_windows.registerWindow(frmLogo, [this] {
        auto *logo = new LogoWindow(LogoWindow::logoDesign());
        connect(logo, &LogoWindow::timerFired, this, [this] {
            m_windows.show(frmSplash);
            m_windows.close(frmLogo);
        });
        return logo;
    });

    m_windows.registerWindow(frmSplash, [this] {
        auto *splash = new SplashWindow;
        connect(splash, &SplashWindow::startClicked, this, [this] {
            m_windows.show(frmMinisterstva);
            m_windows.close(frmSplash);
        });
        connect(splash, &SplashWindow::exitClicked, this, [this] { m_windows.close(frmSplash); });
        return splash;
    });

    m_windows.registerWindow(frmTerminate, [this] {
        auto *terminate = new LogoWindow(LogoWindow::terminateDesign());
        connect(terminate, &LogoWindow::timerFired, this, [this] {
            m_windows.close(frmTerminate);
            endProcess();
        });
        return terminate;
    });

    m_windows.registerWindow(frmPauza, [] { return new PauseWindow; });

    m_windows.registerWindow(frmOpen, [this] {
        auto *chooser = new ChooserWindow(m_services.beeper);
        connect(chooser, &ChooserWindow::okClicked, this, &Shell::openChosen);
        connect(chooser, &ChooserWindow::cancelClicked, chooser, &QWidget::close);
        return chooser;
    });

    for (const directories::Directory &directory : directories::catalogue()) {
        const QString name = directory.formName;
        m_windows.registerWindow(name, [this, name] { return createDirectoryWindow(name); });
    }
}

QWidget *Shell::createDirectoryWindow(const QString &name)
{
    auto *window = new directories::DirectoryWindow(*directories::directoryByFormName(name), m_services);
    addMenus(window);
    return window;
}

void Shell::addMenus(directories::DirectoryWindow *window)
{
    const QList<MenuAction> actions = buildMenuBar(window->menuBar(), window->objectName());
    for (const MenuAction &entry : actions) {
        const MenuItem *item = entry.item;
        connect(entry.action, &QAction::triggered, window, [this, window, item] { route(window, *item); });
    }
}

void Shell::route(QWidget *window, const MenuItem &item)
{
    switch (item.command) {
    case Command::Switch:
        switchFrom(window, item);
        break;
    case Command::Chooser:
        m_windows.show(frmOpen, window);
        break;
    case Command::Leave:
        leave(window);
        break;
    case Command::None:
    case Command::Notes:
    case Command::Print:
    case Command::TextProcessor:
    case Command::Calculator:
    case Command::HelpContents:
    case Command::HelpIndex:
    case Command::About:
    case Command::SaveRecord:
    case Command::ShowSavedRecords:
    case Command::ExtendedSearch:
    case Command::Backup:
        break;
    }
}

void Shell::letWindowsPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Shell::switchFrom(QWidget *window, const MenuItem &item)
{
    if (item.target == window->objectName()) {
        m_services.messageBoxes->show(
            window, {QStringLiteral("Momentálně se nacházíte v databázi ") + item.caption,
                     QStringLiteral("Zorvatel - upozornění"), platform::MessageIcon::Information,
                     platform::MessageButtons::Ok});
        return;
    }
    // One switch at a time: a command that slips in while a window loads
    // is dropped, so every switch ends with one directory window open.
    if (m_switching)
        return;
    m_switching = true;
    const QPointer<QWidget> current = window;
    m_windows.show(frmPauza);
    letWindowsPaint();
    m_windows.show(item.target);
    letWindowsPaint();
    m_windows.close(frmPauza);
    if (current)
        current->close();
    m_switching = false;
}

void Shell::openChosen()
{
    const QPointer<QWidget> chooser = m_windows.find(frmOpen);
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
        m_services.messageBoxes->show(box, {QStringLiteral("Není vybrána žádná databáze"),
                                            QStringLiteral("Zorvatel upozornění"), platform::MessageIcon::Exclamation,
                                            platform::MessageButtons::Ok});
        return;
    }

    m_switching = true;
    box->setCursor(Qt::WaitCursor);
    m_windows.show(frmPauza);
    letWindowsPaint();
    m_windows.show(chosen->formName);
    // The others close in this order; the window that owns the chooser may
    // be among them, and the chooser closes with it.
    const QStringList closing = chosen->id == directories::DirectoryId::Banky
        ? QStringList{QStringLiteral("frmFu"), QStringLiteral("frmPsc"), frmMinisterstva}
        : QStringList{QStringLiteral("frmBanky"), QStringLiteral("frmPsc"), QStringLiteral("frmFu"), frmMinisterstva};
    for (const QString &name : closing) {
        if (name != chosen->formName)
            m_windows.close(name);
    }
    m_windows.close(frmPauza);
    if (chooser) {
        chooser->unsetCursor();
        chooser->close();
    }
    m_switching = false;
}

void Shell::start()
{
    m_windows.show(frmLogo);
}

void Shell::leave(QWidget *directoryWindow)
{
    directoryWindow->close();
    m_windows.show(frmTerminate);
}

void Shell::endProcess()
{
    if (m_ended)
        return;
    m_ended = true;
    m_services.process->endProcess();
}

} // namespace zorvatel::app
