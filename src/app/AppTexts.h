#pragma once

// What the shell and its own windows say to the user, in one place:
// titles, captions and messages. (Menus are in the menu tree; directory
// names and captions in the catalogue.)

#include <QString>

namespace zorvatel::app::texts {

// The product, as its windows name it.
inline QString productName()
{
    return QStringLiteral("Zorvatel");
}
inline QString makerLogo()
{
    return QStringLiteral("K.R.T. software");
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
// English, as the design has it.
inline QString versionPrefix()
{
    return QStringLiteral("Version ");
}
inline QString startButton()
{
    return QStringLiteral("&Spustit program Zorvatel");
}
inline QString exitButton()
{
    return QStringLiteral("&Ukončit program Zorvatel");
}
inline QString choosePrompt()
{
    return QStringLiteral("Vyberte si databázi");
}
inline QString chooserTitle()
{
    return QStringLiteral("Zorvatel - výběr databáze");
}
inline QString chooserBox()
{
    return QStringLiteral("Databáze");
}
inline QString okButton()
{
    return QStringLiteral("&OK");
}
inline QString cancelButton()
{
    return QStringLiteral("&Storno");
}
inline QString pauseTitle()
{
    return QStringLiteral("K.R.T. software  ZORVATEL");
}
inline QString pauseFirstLine()
{
    return QStringLiteral("Čekejte prosím,");
}
inline QString pauseSecondLine()
{
    return QStringLiteral("nahrávám nová data dle Vašeho požadavku");
}
inline QString pauseThirdLine()
{
    return QStringLiteral("Tato akce chvíli trvá");
}
// No help file: the two messages differ in the capital N.
inline QString noHelpForContents()
{
    return QStringLiteral("Nemohu zobrazit soubor Nápovědy.");
}
inline QString noHelpForIndex()
{
    return QStringLiteral("Nemohu zobrazit soubor nápovědy.");
}
inline QString saveRecordTitle()
{
    return QStringLiteral("Zorvatel uložení záznamu");
}
inline QString noRecordToSave()
{
    return QStringLiteral("Není zobrazen žádný záznam, který by šlo uložit.");
}
inline QString recordSaved()
{
    return QStringLiteral("Záznam je uložen mezi poznámky.");
}
inline QString savedRecordUpdated()
{
    return QStringLiteral("Uložený záznam je v poznámkách aktualizován.");
}
// Followed by the reason.
inline QString recordNotSaved()
{
    return QStringLiteral("Záznam se nepodařilo uložit: ");
}
inline QString nothingSavedYet()
{
    return QStringLiteral("Zatím není uložen žádný záznam.");
}
inline QString savedRecordsTitle()
{
    return QStringLiteral("Zorvatel uložené záznamy");
}
// Followed by the directory's menu caption.
inline QString alreadyThere()
{
    return QStringLiteral("Momentálně se nacházíte v databázi ");
}
inline QString noticeTitle()
{
    return QStringLiteral("Zorvatel - upozornění");
}
inline QString nothingChosen()
{
    return QStringLiteral("Není vybrána žádná databáze");
}
inline QString chooserNoticeTitle()
{
    return QStringLiteral("Zorvatel upozornění");
}
// %1: the address.
inline QString notAWebPage()
{
    return QStringLiteral("Adresu „%1“ program neotevře: otevírá jen internetové stránky (http a https).");
}

} // namespace zorvatel::app::texts
