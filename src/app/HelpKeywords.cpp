/*
 * Maps window kinds and menu commands to help-index keywords through one static table of topics.
 * Each lookup walks the topics in order and returns the first topic whose list holds the value,
 * converting its keyword from UTF-8. In the table shown, no kind and no command appears in more
 * than one topic, so the order does not change any result.
 */
#include "app/HelpKeywords.h"

#include <QList>

namespace zorvatel::app {

namespace {

// A topic of the help index: its keyword, the kinds of window it is about
// and the menu commands it tells of.
struct Topic
{
    // A UTF-8 literal, converted only when a lookup returns it.
    const char *keyword;
    QList<WindowKind> windows;
    QList<Command> commands;
};

const QList<Topic> &topics()
{
    // A topic may list windows only, commands only, or both; the directory topic covers all four
    // directory windows and Command::Switch.
    static const QList<Topic> all{
        {"logo", {WindowKind::Logo}, {}},
        {"úvodní okno", {WindowKind::Splash}, {}},
        {"konec programu", {WindowKind::Terminate}, {Command::Leave}},
        {"upozornění při přechodu", {WindowKind::Pause}, {}},
        {"výběr databáze", {WindowKind::Chooser}, {Command::Chooser}},
        {"adresáře", {WindowKind::Ministerstva, WindowKind::Banky, WindowKind::Psc, WindowKind::Fu}, {Command::Switch}},
        {"poznámky", {WindowKind::Notes}, {Command::Notes}},
        {"O aplikaci", {WindowKind::About}, {Command::About}},
        {"rozšířené hledání", {WindowKind::Search}, {Command::ExtendedSearch}},
        {"záloha databáze", {WindowKind::Backup}, {Command::Backup}},
        {"vytáčení",
         {WindowKind::DialMinisterstva, WindowKind::DialBanky, WindowKind::DialFu, WindowKind::DialHotline},
         {}},
        {"tisk", {}, {Command::Print}},
        {"textový procesor", {}, {Command::TextProcessor}},
        {"kalkulačka", {}, {Command::Calculator}},
        {"obsah nápovědy", {}, {Command::HelpContents}},
        {"rejstřík", {}, {Command::HelpIndex}},
        {"uložení záznamu", {}, {Command::SaveRecord}},
        {"uložené záznamy", {}, {Command::ShowSavedRecords}},
    };
    return all;
}

} // namespace

QString helpKeyword(WindowKind kind)
{
    for (const Topic &topic : topics()) {
        // The first matching topic wins.
        if (topic.windows.contains(kind))
            return QString::fromUtf8(topic.keyword);
    }
    // An empty string when no topic lists the kind.
    return {};
}

QString helpKeyword(Command command)
{
    for (const Topic &topic : topics()) {
        if (topic.commands.contains(command))
            return QString::fromUtf8(topic.keyword);
    }
    // Command::None is in no topic, so it ends here with an empty string.
    return {};
}

} // namespace zorvatel::app
