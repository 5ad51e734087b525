#include "app/WindowKind.h"

#include <iterator>

namespace zorvatel::app {

namespace {

using directories::DirectoryId;
using telephony::DialKind;

// What each kind of window is: its name in the design (a directory window
// is named by its directory, a dial dialog by its design), the directory it
// shows or dials for, and whether the directory window it is opened from
// owns it. No window is modal but the pause notice (and message boxes).
// Each kind's class is made, and connected, by the window factory.
struct KindInfo
{
    WindowKind kind;
    const char *name;
    std::optional<DirectoryId> directory; // a directory window's
    std::optional<DialKind> dial;         // a dial dialog's design
    std::optional<DirectoryId> dialsFor;  // a dial dialog's directory; none for the hotline
    bool owned;                           // by the directory window it is opened from
};

// In the order of the kinds.
constexpr KindInfo kinds[] = {
    {WindowKind::Logo, "frmLogo", {}, {}, {}, false},
    {WindowKind::Splash, "frmSplash", {}, {}, {}, false},
    {WindowKind::Terminate, "frmTerminate", {}, {}, {}, false},
    {WindowKind::Pause, "frmPauza", {}, {}, {}, false},
    {WindowKind::Chooser, "frmOpen", {}, {}, {}, true},
    {WindowKind::Ministerstva, nullptr, DirectoryId::Ministerstva, {}, {}, false},
    {WindowKind::Banky, nullptr, DirectoryId::Banky, {}, {}, false},
    {WindowKind::Psc, nullptr, DirectoryId::Psc, {}, {}, false},
    {WindowKind::Fu, nullptr, DirectoryId::Fu, {}, {}, false},
    {WindowKind::Notes, "frmPoznamky", {}, {}, {}, true},
    {WindowKind::About, "frmAbout", {}, {}, {}, true},
    {WindowKind::Search, "frmHledani", {}, {}, {}, true},
    {WindowKind::Backup, "frmZaloha", {}, {}, {}, true},
    {WindowKind::DialMinisterstva, nullptr, {}, DialKind::Ministerstva, DirectoryId::Ministerstva, true},
    {WindowKind::DialBanky, nullptr, {}, DialKind::Banky, DirectoryId::Banky, true},
    {WindowKind::DialFu, nullptr, {}, DialKind::Fu, DirectoryId::Fu, true},
    {WindowKind::DialHotline, nullptr, {}, DialKind::Hotline, {}, false},
};
static_assert(std::size(kinds) == size_t(lastWindowKind) + 1, "every kind of window has its line");

constexpr bool inOrder()
{
    for (size_t i = 0; i < std::size(kinds); ++i) {
        if (kinds[i].kind != WindowKind(i))
            return false;
    }
    return true;
}
static_assert(inOrder(), "the lines are in the order of the kinds");

const KindInfo &info(WindowKind kind)
{
    return kinds[size_t(kind)];
}

} // namespace

const QList<WindowKind> &allWindowKinds()
{
    static const QList<WindowKind> all = [] {
        QList<WindowKind> list;
        for (const KindInfo &line : kinds)
            list.append(line.kind);
        return list;
    }();
    return all;
}

QString windowName(WindowKind kind)
{
    const KindInfo &line = info(kind);
    if (line.directory)
        return directories::directory(*line.directory).formName;
    if (line.dial)
        return telephony::dialDesign(*line.dial).objectName;
    return QString::fromLatin1(line.name);
}

bool isOwned(WindowKind kind)
{
    return info(kind).owned;
}

std::optional<DirectoryId> directoryOf(WindowKind kind)
{
    return info(kind).directory;
}

std::optional<DialKind> dialKindOf(WindowKind kind)
{
    return info(kind).dial;
}

WindowKind directoryWindow(DirectoryId id)
{
    for (const KindInfo &line : kinds) {
        if (line.directory == id)
            return line.kind;
    }
    Q_UNREACHABLE();
}

std::optional<WindowKind> dialWindow(DirectoryId id)
{
    for (const KindInfo &line : kinds) {
        if (line.dialsFor == id)
            return line.kind;
    }
    return std::nullopt;
}

} // namespace zorvatel::app
