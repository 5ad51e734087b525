#pragma once

// What the help and About windows say to the user, in one place. The
// maker's contacts themselves are in the platform's Maker.h.

#include <QString>

namespace zorvatel::help::texts {

inline QString aboutTitle()
{
    return QStringLiteral("O aplikaci Zorvatel");
}
inline QString productName()
{
    return QStringLiteral("Zorvatel");
}
inline QString makerCompany()
{
    return QStringLiteral("K.R.T. veř. obch. spol.");
}
// The same, with the design's trailing blank.
inline QString makerCompanySpaced()
{
    return QStringLiteral("K.R.T. veř. obch. spol. ");
}
inline QString slogan()
{
    return QStringLiteral("Databázový a informační program s více než 100.000 údajů");
}
// English, as the design has it.
inline QString versionPrefix()
{
    return QStringLiteral("Version ");
}
// Followed by the date.
inline QString dataDatePrefix()
{
    return QStringLiteral("Údaje adresářů k ");
}
inline QString okButton()
{
    return QStringLiteral("&OK");
}
inline QString contactsFrame()
{
    return QStringLiteral("Kontakty na naši firmu .");
}
inline QString phoneFaxPrefix()
{
    return QStringLiteral("Tel./FAX : ");
}
inline QString hotlinePrefix()
{
    return QStringLiteral("HOT LINE : ");
}
inline QString webPrefix()
{
    return QStringLiteral("Internet : ");
}
inline QString mailPrefix()
{
    return QStringLiteral("E mail : ");
}
inline QString dialMaker()
{
    return QStringLiteral("Vytočit číslo firmy");
}
inline QString dialHotline()
{
    return QStringLiteral("Vytočit horkou linku");
}
inline QString openMakerWeb()
{
    return QStringLiteral("Otevřít internetovou stránku firmy");
}
inline QString mailMaker()
{
    return QStringLiteral("Napsat e-mail firmě");
}
inline QString helpTitle()
{
    return QStringLiteral("Zorvatel - nápověda");
}
inline QString helpTabs()
{
    return QStringLiteral("Nápověda");
}
inline QString contentsTab()
{
    return QStringLiteral("Obsah");
}
inline QString filterLabel()
{
    return QStringLiteral("&Hledané slovo:");
}
inline QString filterBox()
{
    return QStringLiteral("Hledané slovo");
}
inline QString indexTab()
{
    return QStringLiteral("Rejstřík");
}
inline QString searchTab()
{
    return QStringLiteral("Hledání");
}
inline QString topicView()
{
    return QStringLiteral("Téma nápovědy");
}
inline QString searchQuery()
{
    return QStringLiteral("Hledat v nápovědě");
}
inline QString searchField()
{
    return QStringLiteral("Hledaný text");
}
inline QString searchResults()
{
    return QStringLiteral("Výsledky hledání");
}

} // namespace zorvatel::help::texts
