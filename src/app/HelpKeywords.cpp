#include "app/HelpKeywords.h"

namespace zorvatel::app {

QString helpKeyword(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Logo:
        return QStringLiteral("logo");
    case WindowKind::Splash:
        return QStringLiteral("úvodní okno");
    case WindowKind::Terminate:
        return QStringLiteral("konec programu");
    case WindowKind::Pause:
        return QStringLiteral("upozornění při přechodu");
    case WindowKind::Chooser:
        return QStringLiteral("výběr databáze");
    case WindowKind::Ministerstva:
    case WindowKind::Banky:
    case WindowKind::Psc:
    case WindowKind::Fu:
        return QStringLiteral("adresáře");
    case WindowKind::Notes:
        return QStringLiteral("poznámky");
    case WindowKind::About:
        return QStringLiteral("O aplikaci");
    case WindowKind::Search:
        return QStringLiteral("rozšířené hledání");
    case WindowKind::Backup:
        return QStringLiteral("záloha databáze");
    case WindowKind::DialMinisterstva:
    case WindowKind::DialBanky:
    case WindowKind::DialFu:
    case WindowKind::DialHotline:
        return QStringLiteral("vytáčení");
    }
    return {};
}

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
