#pragma once

#include <QDate>
#include <QDateTime>

namespace zorvatel::platform {

// Today's date and the local time, as the program asks for them; tests set
// their own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace zorvatel::platform
