#include "platform/DisplayPlatform.h"

namespace zorvatel::platform {

QByteArray displayPlatformFor(const QProcessEnvironment &environment)
{
    const auto given = [&environment](const char *name) { return !environment.value(QLatin1String(name)).isEmpty(); };
    if (given("QT_QPA_PLATFORM"))
        return {};
    const bool wayland =
        given("WAYLAND_DISPLAY") || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    return wayland && given("DISPLAY") ? QByteArrayLiteral("xcb") : QByteArray();
}

} // namespace zorvatel::platform
