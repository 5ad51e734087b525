#pragma once

// What the operating system's services say to the user in our own words,
// in one place.

#include <QString>

namespace zorvatel::platform::texts {

// The buttons of a question whether to try again to store something.
inline const QString retryButton = QStringLiteral("&Zkusit znovu");
inline const QString discardButton = QStringLiteral("&Pokračovat bez uložení");
inline const QString okButton = QStringLiteral("OK");

} // namespace zorvatel::platform::texts
