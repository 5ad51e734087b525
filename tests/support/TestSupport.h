#pragma once

#include "StoreFixtures.h"

#include "platform/Beeper.h"
#include "platform/HelpFile.h"
#include "platform/MessageBoxes.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"

#include <QList>
#include <QString>

namespace zorvatel::testing {

// Message boxes that are never shown: each request is recorded and answered
// from a queue (OK when the queue is empty).
class FakeMessageBoxes final : public platform::MessageBoxes
{
public:
    platform::MessageAnswer show(QWidget *parent, const platform::Message &message) override;

    QList<platform::Message> shown;
    QList<platform::MessageAnswer> answers;
};

class CountingBeeper final : public platform::Beeper
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class RecordingProcess final : public platform::ProcessControl
{
public:
    void endProcess() override { ++ends; }
    int ends = 0;
};

// A full set of doubles, wired as main() wires the real services.
struct TestServices
{
    explicit TestServices(const QString &applicationFolder);

    FakeMessageBoxes messageBoxes;
    CountingBeeper beeper;
    platform::HelpFile helpFile;
    RecordingProcess process;
    platform::Services services;
};

} // namespace zorvatel::testing
