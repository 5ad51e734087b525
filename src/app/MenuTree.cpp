/*
 * Describes the menu bar once as a static tree of items and builds real Qt menus from it for one
 * directory window. Each item is one of three things: a separator, a submenu (any item with
 * children), or a leaf that carries a command, plus a target directory for switch entries.
 * buildMenuBar walks the tree depth-first and gives each menu and action its object name, swapping
 * two names on the ministries window. It returns each leaf action paired with a pointer to its
 * item in the static tree, and those pointers stay valid for the life of the program. After
 * building, it gives the bar and all its menus the parent window's font.
 */
#include "app/MenuTree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zorvatel::app {

namespace {

using directories::DirectoryId;

// A leaf item: only name, caption and command are set, and the shortcut, target, children and
// separator flag keep their defaults.
MenuItem entry(const char *name, const char *caption, Command command)
{
    MenuItem item;
    item.name = QString::fromUtf8(name);
    item.caption = QString::fromUtf8(caption);
    item.command = command;
    return item;
}

// Only the four carried directories get a switch entry with a target.
MenuItem switchTo(const char *name, const char *caption, DirectoryId target)
{
    MenuItem item = entry(name, caption, Command::Switch);
    item.target = target;
    return item;
}

// Entries with no directory of their own run Command::Chooser, which opens the chooser instead of
// switching.
MenuItem chooser(const char *name, const char *caption)
{
    return entry(name, caption, Command::Chooser);
}

// A separator has only a name; addItems checks this flag before anything else, so its caption and
// command are never used.
MenuItem separator(const char *name)
{
    MenuItem item;
    item.name = QString::fromUtf8(name);
    item.separator = true;
    return item;
}

// Marked Command::None, but addItems recognises a submenu by its non-empty children, not by the
// command. Given an empty list, this would be built as a plain action.
MenuItem menu(const char *name, const char *caption, QList<MenuItem> children)
{
    MenuItem item = entry(name, caption, Command::None);
    item.children = std::move(children);
    return item;
}

QList<MenuItem> build()
{
    // F1 is the only shortcut in the tree; addItems limits it to the window that owns the bar.
    MenuItem helpIndex = entry("mnuRejstrik", "Rejstřík nápovědy", Command::HelpIndex);
    helpIndex.shortcut = QKeySequence(Qt::Key_F1);

    // An ampersand in a caption marks the letter used for keyboard access, as in &Databáze.
    return {
        menu("mnuData", "&Databáze",
             {
                 menu("mnuStát", "Státní správa",
                      {
                          switchTo("mnuMiin", "Ministerstva", DirectoryId::Ministerstva),
                          chooser("mnuSoudy", "Soudy"),
                          chooser("mnuZast", "Státní zastupitelství"),
                          switchTo("mnuFu", "Finanční úřady", DirectoryId::Fu),
                          chooser("mnuCu", "Celní úřady"),
                          chooser("mnuUp", "Úřady práce"),
                          chooser("mnuSoc", "Úřady soc. zabezpečení"),
                          chooser("mnuPozemky", "Pozemkový fond "),
                          chooser("mnuČsu", "Český statistický úřad"),
                          chooser("mnubezp", "Úřady bezpečnosti práce"),
                          switchTo("mnuPsc", "Obce a PSČ", DirectoryId::Psc),
                      }),
                 menu("mnuKomory", "Komory, fyzické osoby",
                      {
                          chooser("mnuAudit", "Auditoři,  firmy"),
                          chooser("mnuDane", "Daňoví poradci, firmy"),
                          chooser("mnuNotari", "Notáři"),
                          chooser("mnuMakleri", "Makléři"),
                          chooser("mnuPatent", "Patentoví zástupci"),
                          chooser("mnuPojmak", "Pojišťovací makléři"),
                          chooser("mnuZnalci", "Soudní znalci"),
                      }),
                 menu("mnuProfesni", "Profesní adresáře",
                      {
                          switchTo("mnuBanky", "Banky", DirectoryId::Banky),
                          chooser("mnuZdrav", "Zdravotní pojišťovny"),
                          chooser("mnuKompoj", "Komerční pojišťovny"),
                          chooser("mnuPenze", "Penzijní fondy"),
                      }),
                 menu("mnuFcp", "Finance, cenné papíry",
                      {
                          chooser("mnuIsif", "Investiční společnosti a fondy"),
                          chooser("mnuOcp", "Obchodníci s cennými papíry"),
                          chooser("mnuLeasing", "Leasingové firmy"),
                      }),
                 menu("mnuInternet", "Internetové adresy",
                      {
                          chooser("mnuFirmywww", "Firmy na Internetu"),
                          chooser("mnuObcewww", "Obecní úřady"),
                      }),
                 separator("mnuCara2"),
                 entry("mnuKonec", "&Konec", Command::Leave),
             }),
        menu("mnuZáznam", "&Záznam",
             {
                 entry("mnuSave", "Uložit aktuální záznam", Command::SaveRecord),
                 entry("mnuZobrazit", "Zobrazit uložené záznamy", Command::ShowSavedRecords),
                 entry("mnuPoznamky", "Poznámky", Command::Notes),
                 separator("mnucarecka"),
                 entry("mnuPrintul", "Tisk záznamu", Command::Print),
             }),
        menu("mnuNastroje", "Nástroje",
             {
                 entry("mnuHled", "Rozšířené hledání", Command::ExtendedSearch),
                 entry("mnuZaloha", "Záloha databáze", Command::Backup),
                 entry("mnuText", "Textový procesor", Command::TextProcessor),
                 entry("mnuCalc", "Kalkulačka", Command::Calculator),
             }),
        menu("mnuHelp", "&Nápověda",
             {
                 entry("mnuHelpdemo", "Obsah nápovědy", Command::HelpContents),
                 helpIndex,
                 separator("mnuCara"),
                 entry("mnuAbout", "O aplikaci Zorvatel", Command::About),
             }),
    };
}

// For example, on the ministries window the top help menu is named mnuHelpdemo and its contents
// entry mnuHelp. On every other window both keep their own names.
QString objectName(const MenuItem &item, DirectoryId window)
{
    // The ministries window has the help menu's name and its contents
    // entry's the other way round.
    if (window == DirectoryId::Ministerstva) {
        // Only these two names are swapped.
        if (item.name == QLatin1String("mnuHelp"))
            return QStringLiteral("mnuHelpdemo");
        if (item.name == QLatin1String("mnuHelpdemo"))
            return QStringLiteral("mnuHelp");
    }
    return item.name;
}

// Recurses into submenus. Separators keep their plain name with no swap, and only leaf actions are
// added to actions, in the order they appear in the tree.
void addItems(QMenu *menu, const QList<MenuItem> &items, DirectoryId window, QList<MenuAction> *actions)
{
    for (const MenuItem &item : items) {
        if (item.separator) {
            menu->addSeparator()->setObjectName(item.name);
        } else if (!item.children.isEmpty()) {
            QMenu *submenu = menu->addMenu(item.caption);
            submenu->setObjectName(objectName(item, window));
            // The submenu and the action that opens it share one name, as the top-level menus do.
            submenu->menuAction()->setObjectName(objectName(item, window));
            addItems(submenu, item.children, window, actions);
        } else {
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(objectName(item, window));
            if (!item.shortcut.isEmpty()) {
                action->setShortcut(item.shortcut);
                // WindowShortcut makes F1 fire only while the window holding this bar is active.
                action->setShortcutContext(Qt::WindowShortcut);
            }
            // The item pointer refers into the static tree's lists, never into a copy, so it
            // outlives this call.
            actions->append({action, &item});
        }
    }
}

} // namespace

const QList<MenuItem> &menuBarTree()
{
    // Built on the first call only and never changed afterwards, which keeps the item pointers in
    // MenuAction valid.
    static const QList<MenuItem> tree = build();
    return tree;
}

// The list returned holds leaf commands only; submenus and separators have no entry in it.
QList<MenuAction> buildMenuBar(QMenuBar *bar, DirectoryId window)
{
    QList<MenuAction> actions;
    for (const MenuItem &top : menuBarTree()) {
        QMenu *menu = bar->addMenu(top.caption);
        menu->setObjectName(objectName(top, window));
        menu->menuAction()->setObjectName(objectName(top, window));
        addItems(menu, top.children, window, &actions);
    }
    // The bar and its menus (windows of their own, which take the desktop's
    // menu face unless told, the bar's overflow menu too) in the window's
    // designed face.
    const QFont face = bar->parentWidget() ? bar->parentWidget()->font() : bar->font();
    // The font is applied after every menu exists, so none built later could miss it.
    bar->setFont(face);
    // findChildren searches all levels, so nested submenus get the face too, not just the
    // top-level menus.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        menu->setFont(face);
    return actions;
}

} // namespace zorvatel::app
