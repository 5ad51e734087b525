#pragma once

namespace zorvatel::platform {

// Installs Qt's own Czech texts (a text box's context menu, standard dialog
// buttons) on the running application. False when they are not installed on
// this system; the program then shows Qt's English texts.
bool installCzechQtTexts();

} // namespace zorvatel::platform
