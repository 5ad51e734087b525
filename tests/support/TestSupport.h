#pragma once

#include "StoreFixtures.h"

#include "platform/Beeper.h"
#include "platform/Clock.h"
#include "platform/FolderChooser.h"
#include "platform/HelpFile.h"
#include "platform/HelpViewer.h"
#include "platform/Launcher.h"
#include "platform/MessageBoxes.h"
#include "platform/Printer.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Telephony.h"

#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

class QTimer;

namespace zorvatel::testing {

// Message boxes that are never shown: each request is recorded and answered
// from a queue (OK when the queue is empty).
class FakeMessageBoxes final : public platform::MessageBoxes
{
public:
    platform::MessageAnswer show(QWidget *parent, const platform::Message &message) override;

    QList<platform::Message> shown;
    QList<platform::MessageAnswer> answers;
    // Called as each box comes up, after it is counted in `shown`.
    std::function<void()> whenShown;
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

// A printer that keeps what it is asked to do. Each call is recorded as a
// line of text ("font …", "size 20", "underline on", "print [5]a|b end",
// "endline", "enddoc"); failAt makes the call of that number (from 1) and
// every later one fail, as a printer that goes away does.
class RecordingPrinter final : public platform::Printer
{
public:
    bool setFontName(const QString &name) override;
    bool setFontSize(double points) override;
    bool setUnderline(bool on) override;
    bool print(const QList<platform::PrintItem> &items, platform::LineEnd end) override;
    bool endLine() override;
    bool endDocument() override;

    // The lines of the pages ended so far, each as its items' texts one after
    // another with the indent step as "[5]"; an empty line is empty.
    QStringList printedLines() const { return m_printed; }
    int documents() const { return m_documents; }

    QStringList calls;
    int failAt = 0;

private:
    bool record(const QString &call);

    QString m_open;
    QStringList m_page;
    QStringList m_printed;
    int m_documents = 0;
};

// Keeps every call request ("number|application|party|comment") and
// answers each with the result set.
class RecordingTelephony final : public platform::Telephony
{
public:
    int requestMakeCall(const QString &destination, const QString &applicationName, const QString &calledParty,
                        const QString &comment) override
    {
        requests << QStringList{destination, applicationName, calledParty, comment}.join(QLatin1Char('|'));
        return result;
    }
    QStringList requests;
    int result = 0;
};

// Keeps every request to the help viewer as "file|contents" or
// "file|index", the latter with "|keyword" when one was given.
class RecordingHelpViewer final : public platform::HelpViewer
{
public:
    void show(const QString &helpFile, QWidget *owner, Command command, const QString &keyword) override
    {
        requests << helpFile + (command == Command::Contents ? QStringLiteral("|contents") : QStringLiteral("|index"))
                + (keyword.isEmpty() ? QString() : QLatin1Char('|') + keyword);
        owners << owner;
    }
    QStringList requests;
    QList<QWidget *> owners;
};

// Keeps the tools started and the links opened.
class RecordingLauncher final : public platform::Launcher
{
public:
    void start(Tool tool) override
    {
        started << (tool == Tool::WordProcessor ? QStringLiteral("word processor") : QStringLiteral("calculator"));
    }
    void openWebPage(const QUrl &page) override { opened << page.toString(); }
    void openMail(const QString &address) override { opened << QStringLiteral("mailto:") + address; }
    QStringList started;
    QStringList opened;
};

class FixedClock final : public platform::Clock
{
public:
    QDate today() const override { return date; }
    QDateTime now() const override { return QDateTime(date, time); }
    QDate date{1999, 12, 24};
    QTime time{10, 30, 0};
};

// Answers folder choices from a queue (as if cancelled when it is empty)
// and keeps the folders it was asked to start from.
class RecordingFolderChooser final : public platform::FolderChooser
{
public:
    QString chooseFolder(QWidget *, const QString &, const QString &start) override
    {
        starts << start;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList starts;
};

class MemorySettings final : public platform::Settings
{
public:
    QString value(const QString &name) const override { return values.value(name); }
    void setValue(const QString &name, const QString &value) override { values.insert(name, value); }
    QHash<QString, QString> values;
};

// A full set of doubles, wired as main() wires the real services.
struct TestServices
{
    explicit TestServices(const QString &applicationFolder);

    FakeMessageBoxes messageBoxes;
    CountingBeeper beeper;
    platform::HelpFile helpFile;
    RecordingProcess process;
    RecordingPrinter printer;
    FixedClock clock;
    RecordingTelephony telephony;
    RecordingHelpViewer helpViewer;
    RecordingLauncher launcher;
    RecordingFolderChooser folderChooser;
    MemorySettings settings;
    platform::Services services;
};

// The controls of a window that a screen reader would announce without a
// name: buttons, boxes, lists and combo boxes whose accessible name is
// empty. Each is given as "class objectName".
QStringList unnamedControls(const QWidget *window);

// The text of a PDF file as pdftotext reads it, line by line, its empty
// lines left out; or a line that says why it could not be read.
QStringList pdfText(const QString &pdf);

// Does what a running timer of the program does when it times out, at once
// instead of after its interval; false when the timer is not running.
bool fireTimer(QTimer *timer);

// This process's environment with a desktop of its own under `home`: the
// user's data and settings in home/data and home/config, nothing of the
// machine's desktop set-up, and no session bus.
QProcessEnvironment privateDesktop(const QString &home);

} // namespace zorvatel::testing
