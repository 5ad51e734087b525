#include "app/HelpKeywords.h"

namespace zorvatel::app {

QString helpKeyword(Command command)
{
    switch (command) {
    case Command::None:
        return {};
    case Command::Switch:
        return QStringLiteral("adresáře");
    case Command::Chooser:
        return QStringLiteral("výběr databáze");
    case Command::Leave:
        return QStringLiteral("konec programu");
    case Command::Notes:
        return QStringLiteral("poznámky");
    case Command::Print:
        return QStringLiteral("tisk");
    case Command::TextProcessor:
        return QStringLiteral("textový procesor");
    case Command::Calculator:
        return QStringLiteral("kalkulačka");
    case Command::HelpContents:
        return QStringLiteral("obsah nápovědy");
    case Command::HelpIndex:
        return QStringLiteral("rejstřík");
    case Command::About:
        return QStringLiteral("O aplikaci");
    case Command::SaveRecord:
        return QStringLiteral("uložení záznamu");
    case Command::ShowSavedRecords:
        return QStringLiteral("uložené záznamy");
    case Command::ExtendedSearch:
        return QStringLiteral("rozšířené hledání");
    case Command::Backup:
        return QStringLiteral("záloha databáze");
    }
    return {};
}

} // namespace zorvatel::app
