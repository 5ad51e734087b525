#pragma once

// What the search window says to the user, in one place.

#include <QString>

namespace zorvatel::searchwindow::texts {

inline const QString searchCaption = QStringLiteral("Zorvatel rozšířené hledání");
inline const QString fieldLabel = QStringLiteral("&Hledat ve všech adresářích (slova nebo jejich začátky):");
inline const QString fieldName = QStringLiteral("Hledat ve všech adresářích");
inline const QString fieldExample = QStringLiteral("např. zdrav palack nebo brno 602");
inline const QString resultsName = QStringLiteral("Výsledky hledání");
inline const QString hint = QStringLiteral("Enter nebo dvojklik zobrazí záznam v okně jeho adresáře.");
inline const QString typeWords = QStringLiteral("Zadejte hledaná slova.");
inline const QString searching = QStringLiteral("Hledám…");
// %1: the directory, %2: how many it holds.
inline const QString groupHeading = QStringLiteral("%1 (%2)");
// %1: how many more.
inline const QString more = QStringLiteral("… a dalších %1; upřesněte hledání");
// %1: found so far.
inline const QString searchingFound = QStringLiteral("Hledám… (zatím nalezeno %1)");
inline const QString nothingFound = QStringLiteral("Nic nenalezeno.");
// %1: how many.
inline const QString found = QStringLiteral("Nalezeno záznamů: %1");

} // namespace zorvatel::searchwindow::texts
