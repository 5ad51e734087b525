#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace zorvatel::platform {

// The windows are placed where they were designed to stand: centred, beside
// the window that called them. A Wayland compositor places windows itself
// and ignores that, so in a Wayland session that also offers X (XWayland:
// DISPLAY is set beside WAYLAND_DISPLAY) the program runs as an X client,
// unless the user has chosen a platform (QT_QPA_PLATFORM). The platform to
// use, or empty for Qt's own choice.
QByteArray displayPlatformFor(const QProcessEnvironment &environment);

} // namespace zorvatel::platform
