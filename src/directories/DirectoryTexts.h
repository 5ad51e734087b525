#pragma once

// What a directory window says to the user beyond its directory's own
// captions (those are in the catalogue), in one place.

#include <QString>

namespace zorvatel::directories::texts {

inline QString searchTab()
{
    return QStringLiteral("Rychlé hledání a detaily");
}
inline QString gridTab()
{
    return QStringLiteral("Zobrazení celé databáze");
}
inline QString listHelp()
{
    return QStringLiteral("Zadejte jedno nebo více písmen, pak klikněte do seznamu, vpravo se zobrazí detaily.");
}
inline QString gridFrame()
{
    return QStringLiteral("Celkové zobrazení");
}
inline QString detailFrame()
{
    return QStringLiteral("Podrobný seznam");
}
inline QString notesButton()
{
    return QStringLiteral("&Poznámka");
}
inline QString printButton()
{
    return QStringLiteral("&Tisk");
}
inline QString dialButton()
{
    return QStringLiteral("Vytočit číslo");
}
inline QString webButton()
{
    return QStringLiteral("Otevřít internetovou adresu");
}
inline QString copyRecord()
{
    return QStringLiteral("Kopírovat záznam");
}

} // namespace zorvatel::directories::texts
