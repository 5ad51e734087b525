#pragma once

namespace zorvatel::platform {

// The system's default beep.
class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

class QtBeeper final : public Beeper
{
public:
    void beep() override;
};

} // namespace zorvatel::platform
