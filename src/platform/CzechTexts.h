#pragma once

#include <QString>

namespace zorvatel::platform {

// Installs one of Qt's own Czech catalogues on the running application:
// "qtbase" (a text box's context menu, standard dialog buttons) at start,
// "qt_help" when the help viewer first opens. False when it is not installed
// on this system; the program then shows Qt's English texts.
bool installCzechQtTexts(const QString &catalogue = QStringLiteral("qtbase"));

} // namespace zorvatel::platform
