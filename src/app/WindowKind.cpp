#include "app/WindowKind.h"

#include <iterator>

namespace zorvatel::app {

namespace {

using directories::DirectoryId;
using telephony::DialKind;

// What each kind of window is: its name in the design (a directory window
// is named by its directory, a dial dialog by its design), the directory it
// shows or dials for, whether the directory window it is opened from owns
// it, and the topic F1 opens in it. No window is modal: only message boxes
// are. Each kind's class is made, and connected, by the window factory.
struct KindInfo
{
    WindowKind kind;
    const char *name;
    std::optional<DirectoryId> directory; // a directory window's
    std::optional<DialKind> dial;         // a dial dialog's design
    std::optional<DirectoryId> dialsFor;  // a dial dialog's directory; none for the hotline
    bool owned;                           // by the directory window it is opened from
    const char *helpKeyword;
};

// In the order of the kinds.
constexpr KindInfo kinds[] = {
    {WindowKind::Logo, "frmLogo", {}, {}, {}, false, "logo"},
    {WindowKind::Splash, "frmSplash", {}, {}, {}, false, "úvodní okno"},
    {WindowKind::Terminate, "frmTerminate", {}, {}, {}, false, "konec programu"},
    {WindowKind::Pause, "frmPauza", {}, {}, {}, false, "upozornění při přechodu"},
    {WindowKind::Chooser, "frmOpen", {}, {}, {}, true, "výběr databáze"},
    {WindowKind::Ministerstva, nullptr, DirectoryId::Ministerstva, {}, {}, false, "adresáře"},
    {WindowKind::Banky, nullptr, DirectoryId::Banky, {}, {}, false, "adresáře"},
    {WindowKind::Psc, nullptr, DirectoryId::Psc, {}, {}, false, "adresáře"},
    {WindowKind::Fu, nullptr, DirectoryId::Fu, {}, {}, false, "adresáře"},
    {WindowKind::Notes, "frmPoznamky", {}, {}, {}, true, "poznámky"},
    {WindowKind::About, "frmAbout", {}, {}, {}, true, "O aplikaci"},
    {WindowKind::Search, "frmHledani", {}, {}, {}, true, "rozšířené hledání"},
    {WindowKind::Backup, "frmZaloha", {}, {}, {}, true, "záloha databáze"},
    {WindowKind::DialMinisterstva, nullptr, {}, DialKind::Ministerstva, DirectoryId::Ministerstva, true, "vytáčení"},
    {WindowKind::DialBanky, nullptr, {}, DialKind::Banky, DirectoryId::Banky, true, "vytáčení"},
    {WindowKind::DialFu, nullptr, {}, DialKind::Fu, DirectoryId::Fu, true, "vytáčení"},
    {WindowKind::DialHotline, nullptr, {}, DialKind::Hotline, {}, false, "vytáčení"},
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

QString helpKeyword(WindowKind kind)
{
    return QString::fromUtf8(info(kind).helpKeyword);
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
