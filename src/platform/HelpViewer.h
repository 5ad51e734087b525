#pragma once

#include <QString>

class QWidget;

namespace zorvatel::platform {

// Opens the program's help file: at its contents, or at its keyword index
// with a keyword typed in (empty: the whole index). A file that is missing
// or unreadable is the viewer's to report, in its own window.
class HelpViewer
{
public:
    enum class Command { Contents, PartialKey };

    virtual ~HelpViewer() = default;
    virtual void show(const QString &helpFile, QWidget *owner, Command command, const QString &keyword) = 0;
};

} // namespace zorvatel::platform
