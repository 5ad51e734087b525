#pragma once

#include "app/MenuTree.h"
#include "app/WindowKind.h"

#include <QString>

namespace zorvatel::app {

// The help index's keywords, from one table of topics.
//
// A kind of window's: F1 in a window other than a directory window opens
// the index at it. Every kind has one.
QString helpKeyword(WindowKind kind);
// A menu command's: F1 on a highlighted menu entry opens the index at it.
// Every command that does something has one; empty for Command::None,
// which only opens a menu.
QString helpKeyword(Command command);

} // namespace zorvatel::app
