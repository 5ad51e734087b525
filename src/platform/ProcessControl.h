#pragma once

#include <QObject>

class QSocketNotifier;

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

// The system asking the program to end (SIGTERM, SIGINT, SIGHUP), as a Qt
// signal on the screen thread, so that it ends through its own steps and
// no note is lost on the way. One instance at a time.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

Q_SIGNALS:
    void requested();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zorvatel::platform
