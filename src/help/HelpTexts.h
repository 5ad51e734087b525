#pragma once

// What the help and About windows say to the user, in one place. The
// maker's contacts themselves are in the platform's Maker.h.

#include <QString>

namespace zorvatel::help::texts {

inline const QString aboutTitle = QStringLiteral("O aplikaci Zorvatel");
inline const QString slogan = QStringLiteral("Databázový a informační program s více než 100.000 údajů");
// Followed by the date.
inline const QString dataDatePrefix = QStringLiteral("Údaje adresářů k ");
inline const QString okButton = QStringLiteral("&OK");
inline const QString contactsFrame = QStringLiteral("Kontakty na naši firmu .");
inline const QString phoneFaxPrefix = QStringLiteral("Tel./FAX : ");
inline const QString hotlinePrefix = QStringLiteral("HOT LINE : ");
inline const QString webPrefix = QStringLiteral("Internet : ");
inline const QString mailPrefix = QStringLiteral("E mail : ");
inline const QString dialMaker = QStringLiteral("Vytočit číslo firmy");
inline const QString dialHotline = QStringLiteral("Vytočit horkou linku");
inline const QString openMakerWeb = QStringLiteral("Otevřít internetovou stránku firmy");
inline const QString mailMaker = QStringLiteral("Napsat e-mail firmě");
inline const QString helpTitle = QStringLiteral("Zorvatel - nápověda");
inline const QString helpTabs = QStringLiteral("Nápověda");
inline const QString contentsTab = QStringLiteral("Obsah");
inline const QString filterLabel = QStringLiteral("&Hledané slovo:");
inline const QString filterBox = QStringLiteral("Hledané slovo");
inline const QString indexTab = QStringLiteral("Rejstřík");
inline const QString searchTab = QStringLiteral("Hledání");
inline const QString topicView = QStringLiteral("Téma nápovědy");
inline const QString searchQuery = QStringLiteral("Hledat v nápovědě");
inline const QString searchField = QStringLiteral("Hledaný text");
inline const QString searchResults = QStringLiteral("Výsledky hledání");

// The help file `file` cannot be read: shown in place of a topic.
inline QString unreadableHelp(const QString &file)
{
    return QStringLiteral("<h1>Nápovědu nelze zobrazit</h1><p>Soubor nápovědy %1 chybí nebo ho nelze přečíst.</p>")
        .arg(file.toHtmlEscaped());
}

} // namespace zorvatel::help::texts
