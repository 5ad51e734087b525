#pragma once

#include "platform/Beeper.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    platform::StoredHelpFile help;
    RecordingProcess process;
    platform::Services services;
};

// The project's data folder.
QString dataFolder();

// Builds Zorvatel.mdb in the folder from the project's data files; returns its path.
QString buildDirectoryDatabase(const QString &folder);

// Creates (or replaces) one table in a database file with the given SQL
// statements run in one go; for small fixtures.
bool runSql(const QString &databasePath, const QStringList &statements);

} // namespace zorvatel::testing
