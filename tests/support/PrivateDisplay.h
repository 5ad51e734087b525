#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zorvatel::testing {

// An X display of a test's own (Xvfb, 1280x1024, no TCP), on a number no
// server holds nor one going away; ended with the object.
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    // Starts the server on the first free number from `from` and waits
    // until it answers; false, with error(), when it cannot.
    bool start(int from);
    void stop();
    // ":n"; empty before start().
    QString name() const { return m_name; }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
    qint64 m_server = 0;
};

// Polls `done` every 20 ms for up to `ms`; whether it came true.
bool waitFor(const std::function<bool()> &done, int ms);

// What an X tool (xprop, xwininfo) prints on a display; empty when it does
// not finish.
QString displayOutput(const QString &program, const QStringList &arguments, const QString &display);

} // namespace zorvatel::testing
