#pragma once

#include <QString>
#include <QUrl>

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
    // Opens a web page (http or https only; anything else is not opened).
    virtual void openWebPage(const QUrl &page) = 0;
    // Opens a new mail to the address in the desktop's mail program.
    virtual void openMail(const QString &address) = 0;
};

// The web page a text stands for: an address without a scheme is one
// ("mzd.gov.cz" is https://mzd.gov.cz). Invalid for an empty text and for
// anything but an http or https address with a host: a value of a record
// cannot make the desktop open a file, a share or a script.
QUrl webPage(const QString &text);

// The desktop's programs, found through its application entries (GIO):
// the word processor is the default application for OpenDocument text, or
// else the first installed of the usual ones; the calculator is an
// application of the Calculator category. Links go to the desktop's URL
// handler.
class DesktopLauncher final : public Launcher
{
public:
    void start(Tool tool) override;
    void openWebPage(const QUrl &page) override;
    void openMail(const QString &address) override;

    // The desktop entry that would be started, for the tool; empty when
    // there is none.
    static QString applicationFor(Tool tool);
};

} // namespace zorvatel::platform
