#pragma once

namespace zorvatel::platform {

// Ending the process. The closing logo window ends it at once, whatever else
// is still open; closing the last window ends it the ordinary way.
class ProcessControl
{
public:
    virtual ~ProcessControl() = default;
    virtual void endProcess() = 0;
};

class QtProcessControl final : public ProcessControl
{
public:
    void endProcess() override;
};

} // namespace zorvatel::platform
