#pragma once

#include "directories/Catalogue.h"
#include "telephony/DialDialog.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorvatel::app {

// Every window class of the program. Each has at most one instance, known
// by its kind; the object name is what the window is called in the design.
enum class WindowKind {
    Logo,
    Splash,
    Terminate,
    Pause,
    Chooser,
    Ministerstva,
    Banky,
    Psc,
    Fu,
    Notes,
    About,
    Search,
    Backup,
    DialMinisterstva,
    DialBanky,
    DialFu,
    DialHotline,
};
// The last of the kinds above: a new kind goes before it, or becomes it.
inline constexpr WindowKind lastWindowKind = WindowKind::DialHotline;

const QList<WindowKind> &allWindowKinds();
QString windowName(WindowKind kind);
// Whether a window of the kind, shown from a directory window, belongs to
// it: stays above it and closes with it.
bool isOwned(WindowKind kind);

// The window of a directory, and the directory of a window (none for the
// windows that show no directory).
WindowKind directoryWindow(directories::DirectoryId id);
// The dial dialog of a directory's window, where it has one.
std::optional<WindowKind> dialWindow(directories::DirectoryId id);
std::optional<directories::DirectoryId> directoryOf(WindowKind kind);
// The design of a dial dialog's kind; none for other windows.
std::optional<telephony::DialKind> dialKindOf(WindowKind kind);

} // namespace zorvatel::app
