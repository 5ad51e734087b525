#pragma once

#include "directories/Catalogue.h"

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenuBar;

namespace zorvatel::app {

// What a menu entry does; the shell routes each.
enum class Command {
    None,    // a menu or submenu: it only opens
    Switch,  // to another directory window, or the notice of the current one
    Chooser, // a directory the program does not carry: the directory chooser
    Leave,
    Notes,
    Print,
    TextProcessor,
    Calculator,
    HelpContents,
    HelpIndex,
    About,
    SaveRecord,
    ShowSavedRecords,
    ExtendedSearch,
    Backup,
};

struct MenuItem
{
    QString name; // object name
    QString caption;
    Command command = Command::None;
    std::optional<directories::DirectoryId> target; // the directory of a switch entry
    QKeySequence shortcut;
    bool separator = false;
    QList<MenuItem> children;
};

// The menu bar every directory window carries, as one table.
const QList<MenuItem> &menuBarTree();

struct MenuAction
{
    QAction *action;
    const MenuItem *item;
};

// Builds the menu bar of a directory's window and returns every entry's
// action with its item, for routing. In the ministries window the help menu
// and its contents entry swap their names.
QList<MenuAction> buildMenuBar(QMenuBar *bar, directories::DirectoryId window);

} // namespace zorvatel::app
