#pragma once

#include "app/MenuTree.h"

#include <QString>

namespace zorvatel::app {

// The help index's keyword for each menu command (a window's is in its
// kind's line, see WindowKind.h). Every command that does something has
// one; empty for Command::None, which only opens a menu.
QString helpKeyword(Command command);

} // namespace zorvatel::app
