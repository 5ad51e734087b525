#include "app/Shell.h"

#include "app/AppTexts.h"
#include "database/DirectoryInfo.h"
#include "database/FileLocations.h"
#include "notes/BackupWindow.h"
#include "notes/NotesWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSessionManager>

namespace zorvatel::app {

namespace {

// The windows as they come and go, for following what the program did:
// QT_LOGGING_RULES="zorvatel.windows.debug=true".
Q_LOGGING_CATEGORY(windowsLog, "zorvatel.windows", QtWarningMsg)

} // namespace

Shell::Shell(const platform::Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_windows([this](WindowKind kind) { return m_factory.create(kind); })
    , m_switching(m_windows, services)
    , m_savedRecords(m_windows, services)
    , m_routes(m_windows, services, m_switching, m_savedRecords, [this](QWidget *window) { leave(window); })
    , m_factory(m_windows, services, m_switching, m_routes, [this] { endProcess(); })
{
    connect(&m_windows, &Windows::lastWindowClosed, this, &Shell::endProcess);
    connect(&m_windows, &Windows::opened, this,
            [](WindowKind kind) { qCDebug(windowsLog, "opened %ls", qUtf16Printable(windowName(kind))); });
    connect(&m_windows, &Windows::closed, this,
            [](WindowKind kind) { qCDebug(windowsLog, "closed %ls", qUtf16Printable(windowName(kind))); });
    // The user closes a directory window: the notes it owns go with it, and
    // an edit of them that cannot be stored is offered once more.
    m_windows.setCloseGuard([this](WindowKind kind) {
        return !directoryOf(kind) || m_switching.isSwitching() || m_leaving || m_ended || notesMayGo();
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &Shell::commitData);
}

Shell::~Shell()
{
    // First, while the parts the windows are connected to are still here.
    m_windows.deleteAll();
}

void Shell::start()
{
    notes::BackupWindow::removeLeftovers(m_services);
    tellUnusableDirectoryFile();
    m_windows.show(WindowKind::Logo);
}

void Shell::tellUnusableDirectoryFile()
{
    using State = database::DirectoryInfo::FileState;
    const QString path = database::directoryDatabasePath(m_services.applicationFolder);
    QString why;
    switch (database::DirectoryInfo::check(path)) {
    case State::Usable:
        return;
    case State::Missing:
        why = texts::directoryFileMissing;
        break;
    case State::Empty:
        why = texts::directoryFileEmpty;
        break;
    case State::NotDirectory:
        why = texts::directoryFileNotDirectory;
        break;
    }
    m_services.messageBoxes->show(nullptr,
                                  {texts::directoryFileUnusable(QDir::toNativeSeparators(path), why),
                                   texts::noticeTitle, platform::MessageIcon::Exclamation,
                                   platform::MessageButtons::Ok});
}

bool Shell::notesMayGo()
{
    auto *notes = notesWindow(m_windows);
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
    if (auto *notes = notesWindow(m_windows)) {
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
    auto *notes = notesWindow(m_windows);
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
