#pragma once

// What the product says of itself on paper, in one place.

#include <QString>

namespace zorvatel::product::texts {

// The foot of a printed record: who prepared it, and the maker's line
// (followed by the maker's number).
inline const QString printedBy = QStringLiteral("Podklady připraveny programem Zorvatel");
inline const QString makerPhoneFaxPrefix = QStringLiteral(" Tel./FAX: ");

} // namespace zorvatel::product::texts
