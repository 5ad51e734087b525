#pragma once

#include <QString>

namespace zorvatel::platform {

class Beeper;
class Clock;
class FolderChooser;
class HelpFile;
class HelpViewer;
class Launcher;
class MessageBoxes;
class Printer;
class ProcessControl;
class Settings;
class Telephony;

// What the windows need from the outside world. main() wires the real
// services; tests wire doubles.
struct Services
{
    QString applicationFolder;
    // Where the user's notes file is (see database::notesFolder).
    QString notesFolder;
    // The office's notes server, a libpq connection string or service name
    // (the setting poznamky/server, system-wide or the user's own); empty:
    // the notes are the user's own file.
    QString notesServer;
    MessageBoxes *messageBoxes = nullptr;
    Beeper *beeper = nullptr;
    HelpFile *helpFile = nullptr;
    ProcessControl *process = nullptr;
    Printer *printer = nullptr;
    Clock *clock = nullptr;
    Telephony *telephony = nullptr;
    HelpViewer *helpViewer = nullptr;
    Launcher *launcher = nullptr;
    FolderChooser *folderChooser = nullptr;
    Settings *settings = nullptr;
};

} // namespace zorvatel::platform
