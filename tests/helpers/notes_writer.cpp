// Stores a note through the notes window by a move, says so, and waits to
// be killed: the note must be in the file however the process ends.
//
//   notes_writer FOLDER

#include "TestSupport.h"

#include "notes/NotesWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    zorvatel::testing::TestServices services(QString::fromLocal8Bit(argv[1]));
    zorvatel::notes::NotesWindow window(services.services);
    window.show();
    window.add();
    window.nameBox()->setText(QStringLiteral("Přežije"));
    window.textBox()->setPlainText(QStringLiteral("i konec bez rozloučení"));
    window.previous();
    std::puts(window.nameBox()->isReadOnly() ? "failed" : "stored");
    std::fflush(stdout);
    for (;;)
        pause();
}
