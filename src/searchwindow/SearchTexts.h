#pragma once

// What the search window says to the user, in one place.

#include <QString>

namespace zorvatel::searchwindow::texts {

inline QString searchCaption()
{
    return QStringLiteral("Zorvatel rozšířené hledání");
}
inline QString fieldLabel()
{
    return QStringLiteral("&Hledat ve všech adresářích (slova nebo jejich začátky):");
}
inline QString fieldName()
{
    return QStringLiteral("Hledat ve všech adresářích");
}
inline QString fieldExample()
{
    return QStringLiteral("např. zdrav palack nebo brno 602");
}
inline QString resultsName()
{
    return QStringLiteral("Výsledky hledání");
}
inline QString hint()
{
    return QStringLiteral("Enter nebo dvojklik zobrazí záznam v okně jeho adresáře.");
}
inline QString typeWords()
{
    return QStringLiteral("Zadejte hledaná slova.");
}
inline QString searching()
{
    return QStringLiteral("Hledám…");
}
// %1: the directory, %2: how many it holds.
inline QString groupHeading()
{
    return QStringLiteral("%1 (%2)");
}
// %1: how many more.
inline QString more()
{
    return QStringLiteral("… a dalších %1; upřesněte hledání");
}
// %1: found so far.
inline QString searchingFound()
{
    return QStringLiteral("Hledám… (zatím nalezeno %1)");
}
inline QString nothingFound()
{
    return QStringLiteral("Nic nenalezeno.");
}
// %1: how many.
inline QString found()
{
    return QStringLiteral("Nalezeno záznamů: %1");
}

} // namespace zorvatel::searchwindow::texts
