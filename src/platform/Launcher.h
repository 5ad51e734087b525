#pragma once

#include <QString>

#include <memory>

namespace zorvatel::platform {

// Starts the desktop's own programs and opens links in the desktop's
// handlers. Nothing is reported: what cannot be started or opened is
// passed over in silence.
class Launcher
{
public:
    enum class Tool { WordProcessor, Calculator };

    virtual ~Launcher() = default;
    // Starts the tool, detached and without arguments.
    virtual void start(Tool tool) = 0;
    // Opens a web address or a mailto: link.
    virtual void open(const QString &target) = 0;
};

// The link a text stands for: an address without a scheme is a web
// address ("mzd.gov.cz" is https://mzd.gov.cz); empty for an empty text.
QString linkTarget(const QString &text);

// The desktop's programs, found through its application entries (GIO):
// the word processor is the default application for OpenDocument text, or
// else the first installed of the usual ones; the calculator is an
// application of the Calculator category. Links go to the desktop's URL
// handler.
class DesktopLauncher final : public Launcher
{
public:
    void start(Tool tool) override;
    void open(const QString &target) override;

    // The desktop entry that would be started, for the tool; empty when
    // there is none.
    static QString applicationFor(Tool tool);
};

} // namespace zorvatel::platform
