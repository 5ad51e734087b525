#pragma once

#include "app/MenuTree.h"
#include "app/WindowKind.h"

#include <QString>

namespace zorvatel::app {

// The help index's keyword for each window and each menu command: F1 in a
// window other than a directory window opens the index at its keyword.
// Every kind and every command that does something has one.
QString helpKeyword(WindowKind kind);
// Empty for Command::None, which only opens a menu.
QString helpKeyword(Command command);

} // namespace zorvatel::app
