#pragma once

#include <QString>

namespace zorvatel::platform {

class Beeper;
class HelpViewer;
class MessageBoxes;
class ProcessControl;

// What the windows need from the outside world. main() wires the real
// services; tests wire doubles.
struct Services
{
    QString applicationFolder;
    MessageBoxes *messageBoxes = nullptr;
    Beeper *beeper = nullptr;
    HelpViewer *help = nullptr;
    ProcessControl *process = nullptr;
};

} // namespace zorvatel::platform
