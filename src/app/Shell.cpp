#include "app/Shell.h"

#include "app/LogoWindow.h"
#include "app/SplashWindow.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"

#include <QMenu>
#include <QMenuBar>

namespace zorvatel::app {

namespace {

const QString frmLogo = QStringLiteral("frmLogo");
const QString frmSplash = QStringLiteral("frmSplash");
const QString frmTerminate = QStringLiteral("frmTerminate");
const QString frmMinisterstva = QStringLiteral("frmMinisterstva");

} // namespace

Shell::Shell(const platform::Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_windows(this)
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
    QMenu *data = window->menuBar()->addMenu(QStringLiteral("&Databáze"));
    data->setObjectName(QStringLiteral("mnuData"));
    QAction *leaveAction = data->addAction(QStringLiteral("&Konec"));
    leaveAction->setObjectName(QStringLiteral("mnuKonec"));
    connect(leaveAction, &QAction::triggered, window, [this, window] { leave(window); });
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
