// Starts the desktop's word processor and calculator as the program does,
// and says which desktop entries they were.

#include "platform/Launcher.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using zorvatel::platform::DesktopLauncher;
    using Tool = zorvatel::platform::Launcher::Tool;
    DesktopLauncher launcher;
    std::printf("word processor: %s\n", qPrintable(DesktopLauncher::applicationFor(Tool::WordProcessor)));
    std::printf("calculator: %s\n", qPrintable(DesktopLauncher::applicationFor(Tool::Calculator)));
    launcher.start(Tool::WordProcessor);
    launcher.start(Tool::Calculator);
    return 0;
}
