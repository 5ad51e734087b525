#include "app/WindowKind.h"

namespace zorvatel::app {

const QList<WindowKind> &allWindowKinds()
{
    static const QList<WindowKind> kinds = [] {
        QList<WindowKind> all;
        for (int kind = 0; kind <= int(lastWindowKind); ++kind)
            all.append(WindowKind(kind));
        return all;
    }();
    return kinds;
}

std::optional<directories::DirectoryId> directoryOf(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Ministerstva:
        return directories::DirectoryId::Ministerstva;
    case WindowKind::Banky:
        return directories::DirectoryId::Banky;
    case WindowKind::Psc:
        return directories::DirectoryId::Psc;
    case WindowKind::Fu:
        return directories::DirectoryId::Fu;
    case WindowKind::Logo:
    case WindowKind::Splash:
    case WindowKind::Terminate:
    case WindowKind::Pause:
    case WindowKind::Chooser:
    case WindowKind::Notes:
    case WindowKind::About:
    case WindowKind::Search:
    case WindowKind::Backup:
    case WindowKind::DialMinisterstva:
    case WindowKind::DialBanky:
    case WindowKind::DialFu:
    case WindowKind::DialHotline:
        break;
    }
    return std::nullopt;
}

WindowKind directoryWindow(directories::DirectoryId id)
{
    switch (id) {
    case directories::DirectoryId::Ministerstva:
        return WindowKind::Ministerstva;
    case directories::DirectoryId::Banky:
        return WindowKind::Banky;
    case directories::DirectoryId::Psc:
        return WindowKind::Psc;
    case directories::DirectoryId::Fu:
        break;
    }
    return WindowKind::Fu;
}

std::optional<WindowKind> dialWindow(directories::DirectoryId id)
{
    switch (id) {
    case directories::DirectoryId::Ministerstva:
        return WindowKind::DialMinisterstva;
    case directories::DirectoryId::Banky:
        return WindowKind::DialBanky;
    case directories::DirectoryId::Fu:
        return WindowKind::DialFu;
    case directories::DirectoryId::Psc:
        break;
    }
    return std::nullopt;
}

QString windowName(WindowKind kind)
{
    if (const auto directory = directoryOf(kind))
        return directories::directory(*directory).formName;
    switch (kind) {
    case WindowKind::Logo:
        return QStringLiteral("frmLogo");
    case WindowKind::Splash:
        return QStringLiteral("frmSplash");
    case WindowKind::Terminate:
        return QStringLiteral("frmTerminate");
    case WindowKind::Pause:
        return QStringLiteral("frmPauza");
    case WindowKind::Chooser:
        return QStringLiteral("frmOpen");
    case WindowKind::Notes:
        return QStringLiteral("frmPoznamky");
    case WindowKind::About:
        return QStringLiteral("frmAbout");
    case WindowKind::Search:
        return QStringLiteral("frmHledani");
    case WindowKind::Backup:
        return QStringLiteral("frmZaloha");
    case WindowKind::DialMinisterstva:
        return QStringLiteral("frmDialministerstva");
    case WindowKind::DialBanky:
        return QStringLiteral("frmDialbanky");
    case WindowKind::DialFu:
        return QStringLiteral("frmDialfu");
    case WindowKind::DialHotline:
        return QStringLiteral("frmDialhotline");
    case WindowKind::Ministerstva:
    case WindowKind::Banky:
    case WindowKind::Psc:
    case WindowKind::Fu:
        break;
    }
    Q_UNREACHABLE();
}

} // namespace zorvatel::app
