#pragma once

// What the shell and its own windows say to the user, in one place:
// titles, captions and messages. (Menus are in the menu tree; directory
// names and captions in the catalogue.)

#include <QString>

namespace zorvatel::app::texts {

inline const QString makerLogo = QStringLiteral("K.R.T. software");
inline const QString startButton = QStringLiteral("&Spustit program Zorvatel");
inline const QString exitButton = QStringLiteral("&Ukončit program Zorvatel");
inline const QString choosePrompt = QStringLiteral("Vyberte si databázi");
inline const QString chooserTitle = QStringLiteral("Zorvatel - výběr databáze");
inline const QString chooserBox = QStringLiteral("Databáze");
inline const QString okButton = QStringLiteral("&OK");
inline const QString cancelButton = QStringLiteral("&Storno");
inline const QString pauseTitle = QStringLiteral("K.R.T. software  ZORVATEL");
inline const QString pauseFirstLine = QStringLiteral("Čekejte prosím,");
inline const QString pauseSecondLine = QStringLiteral("nahrávám nová data dle Vašeho požadavku");
inline const QString pauseThirdLine = QStringLiteral("Tato akce chvíli trvá");
// No help file: the two messages differ in the capital N.
inline const QString noHelpForContents = QStringLiteral("Nemohu zobrazit soubor Nápovědy.");
inline const QString noHelpForIndex = QStringLiteral("Nemohu zobrazit soubor nápovědy.");
inline const QString saveRecordTitle = QStringLiteral("Zorvatel uložení záznamu");
inline const QString noRecordToSave = QStringLiteral("Není zobrazen žádný záznam, který by šlo uložit.");
inline const QString recordSaved = QStringLiteral("Záznam je uložen mezi poznámky.");
inline const QString savedRecordUpdated = QStringLiteral("Uložený záznam je v poznámkách aktualizován.");
inline const QString savedRecordUpdatedKeepingWords =
    QStringLiteral("Uložený záznam je v poznámkách aktualizován. Co jste do jeho poznámky sami napsali, "
                   "v ní zůstalo.");
inline const QString savedRecordAddedBeside =
    QStringLiteral("Údaje záznamu v jeho poznámce jste upravili, proto tato poznámka zůstává, jak je. "
                   "Záznam je uložen jako nová poznámka.");
// Followed by the reason.
inline const QString recordNotSaved = QStringLiteral("Záznam se nepodařilo uložit: ");
inline const QString nothingSavedYet = QStringLiteral("Zatím není uložen žádný záznam.");
inline const QString savedRecordsTitle = QStringLiteral("Zorvatel uložené záznamy");
// Followed by the directory's menu caption.
inline const QString alreadyThere = QStringLiteral("Momentálně se nacházíte v databázi ");
inline const QString noticeTitle = QStringLiteral("Zorvatel - upozornění");
// %1: the directory file's path; %2: what is wrong with it.
inline QString directoryFileUnusable(const QString &path, const QString &why)
{
    return QStringLiteral("Adresáře nelze zobrazit: soubor %1 %2 Seznamy zůstanou prázdné; program je třeba "
                          "nainstalovat znovu.")
        .arg(path, why);
}
inline const QString directoryFileMissing = QStringLiteral("chybí.");
inline const QString directoryFileEmpty = QStringLiteral("je prázdný.");
inline const QString directoryFileNotDirectory = QStringLiteral("není databáze adresářů nebo je poškozený.");
inline const QString nothingChosen = QStringLiteral("Není vybrána žádná databáze");
inline const QString chooserNoticeTitle = QStringLiteral("Zorvatel upozornění");
// %1: the address.
inline const QString notAWebPage =
    QStringLiteral("Adresu „%1“ program neotevře: otevírá jen internetové stránky (http a https).");

} // namespace zorvatel::app::texts
