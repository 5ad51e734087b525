#pragma once

// What a directory window says to the user beyond its directory's own
// captions (those are in the catalogue), in one place.

#include <QString>

namespace zorvatel::directories::texts {

inline const QString searchTab = QStringLiteral("Rychlé hledání a detaily");
inline const QString gridTab = QStringLiteral("Zobrazení celé databáze");
inline const QString listHelp =
    QStringLiteral("Zadejte jedno nebo více písmen, pak klikněte do seznamu, vpravo se zobrazí detaily.");
inline const QString gridFrame = QStringLiteral("Celkové zobrazení");
inline const QString detailFrame = QStringLiteral("Podrobný seznam");
inline const QString notesButton = QStringLiteral("&Poznámka");
inline const QString printButton = QStringLiteral("&Tisk");
inline const QString dialButton = QStringLiteral("Vytočit číslo");
inline const QString webButton = QStringLiteral("Otevřít internetovou adresu");
inline const QString copyRecord = QStringLiteral("Kopírovat záznam");

} // namespace zorvatel::directories::texts
