#include "platform/Settings.h"

#include <QSettings>

#include <memory>

namespace zorvatel::platform {

namespace {

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvatel"),
                                       QStringLiteral("Zorvatel"));
}

} // namespace

QString UserSettings::value(const QString &name) const
{
    return userSettings()->value(name).toString();
}

void UserSettings::setValue(const QString &name, const QString &value)
{
    userSettings()->setValue(name, value);
}

} // namespace zorvatel::platform
