#pragma once

#include <QString>

namespace zorvatel::platform {

// The few things the program remembers between runs, by name.
class Settings
{
public:
    virtual ~Settings() = default;
    virtual QString value(const QString &name) const = 0;
    virtual void setValue(const QString &name, const QString &value) = 0;
};

// Kept in the user's configuration folder (~/.config/Zorvatel/Zorvatel.ini).
class UserSettings final : public Settings
{
public:
    QString value(const QString &name) const override;
    void setValue(const QString &name, const QString &value) override;
};

} // namespace zorvatel::platform
