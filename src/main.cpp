// Zorvatel: the one place that wires the real platform services.

#include "app/Shell.h"
#include "database/FileLocations.h"
#include "help/HelpWindow.h"
#include "platform/Beeper.h"
#include "platform/Clock.h"
#include "platform/CzechTexts.h"
#include "platform/DisplayPlatform.h"
#include "platform/FolderChooser.h"
#include "platform/HelpFile.h"
#include "platform/Launcher.h"
#include "platform/MessageBoxes.h"
#include "platform/PagePrinter.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Telephony.h"
#include "product/Version.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>

int main(int argc, char *argv[])
{
    // Under Wayland, through XWayland where the session has it: there the
    // windows stand where they were designed to.
    if (const QByteArray platform = zorvatel::platform::displayPlatformFor(QProcessEnvironment::systemEnvironment());
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvatel"));
    QApplication::setApplicationVersion(QLatin1String(zorvatel::product::version));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zorvatel/icon-128.png")));
    // The program decides when it ends: the last of its own windows, or the
    // closing logo's timer.
    QApplication::setQuitOnLastWindowClosed(false);

    zorvatel::platform::installCzechQtTexts();

    zorvatel::platform::QtMessageBoxes messageBoxes;
    zorvatel::platform::QtBeeper beeper;
    zorvatel::platform::HelpFile helpFile;
    zorvatel::platform::QtProcessControl process;
    zorvatel::platform::PagePrinter printer;
    zorvatel::platform::SystemClock clock;
    zorvatel::platform::DesktopTelephony telephony;
    zorvatel::platform::UserSettings settings;
    zorvatel::platform::DesktopLauncher launcher;
    zorvatel::help::HelpBrowser helpViewer(&settings, &launcher);
    zorvatel::platform::QtFolderChooser folderChooser;

    zorvatel::platform::Services services;
    services.applicationFolder = QApplication::applicationDirPath();
    QString notesProblem;
    services.notesFolder = zorvatel::database::prepareNotesFolder(services.applicationFolder, &notesProblem);
    // The notes window tells the user of a missing notes file; the cause
    // goes to the log.
    if (!notesProblem.isEmpty())
        qWarning("%s", qUtf8Printable(notesProblem));
    services.notesServer = settings.value(QStringLiteral("poznamky/server"));
    services.messageBoxes = &messageBoxes;
    services.beeper = &beeper;
    services.helpFile = &helpFile;
    services.process = &process;
    services.printer = &printer;
    services.clock = &clock;
    services.telephony = &telephony;
    services.helpViewer = &helpViewer;
    services.launcher = &launcher;
    services.folderChooser = &folderChooser;
    services.settings = &settings;

    zorvatel::app::Shell shell(services);
    // Asked to end by the system: with a screen the user may still be asked
    // about a note; without one (a session gone, a headless run) nobody can
    // answer.
    zorvatel::platform::TerminationSignals termination;
    const bool screen =
        !QStringList{QStringLiteral("offscreen"), QStringLiteral("minimal")}.contains(QGuiApplication::platformName());
    QObject::connect(&termination, &zorvatel::platform::TerminationSignals::requested, &shell,
                     [&shell, screen] { shell.terminate(screen); });
    shell.start();
    return app.exec();
}
