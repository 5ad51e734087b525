#pragma once

#include <QDate>

namespace zorvatel::platform {

// Today's date, as the program asks for it; tests set their own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
};

} // namespace zorvatel::platform
