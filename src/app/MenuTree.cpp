#include "app/MenuTree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zorvatel::app {

namespace {

MenuItem entry(const char *name, const char *caption, Command command, const char *target = "")
{
    MenuItem item;
    item.name = QString::fromUtf8(name);
    item.caption = QString::fromUtf8(caption);
    item.command = command;
    item.target = QString::fromUtf8(target);
    return item;
}

MenuItem chooser(const char *name, const char *caption)
{
    return entry(name, caption, Command::Chooser);
}

MenuItem separator(const char *name)
{
    MenuItem item;
    item.name = QString::fromUtf8(name);
    item.separator = true;
    return item;
}

MenuItem menu(const char *name, const char *caption, QList<MenuItem> children)
{
    MenuItem item = entry(name, caption, Command::None);
    item.children = std::move(children);
    return item;
}

QList<MenuItem> build()
{
    MenuItem helpIndex = entry("mnuRejstrik", "Rejstřík nápovědy", Command::HelpIndex);
    helpIndex.shortcut = QKeySequence(Qt::Key_F1);

    return {
        menu("mnuData", "&Databáze",
             {
                 menu("mnuStát", "Státní správa",
                      {
                          entry("mnuMiin", "Ministerstva", Command::Switch, "frmMinisterstva"),
                          chooser("mnuSoudy", "Soudy"),
                          chooser("mnuZast", "Státní zastupitelství"),
                          entry("mnuFu", "Finanční úřady", Command::Switch, "frmFu"),
                          chooser("mnuCu", "Celní úřady"),
                          chooser("mnuUp", "Úřady práce"),
                          chooser("mnuSoc", "Úřady soc. zabezpečení"),
                          chooser("mnuPozemky", "Pozemkový fond "),
                          chooser("mnuČsu", "Český statistický úřad"),
                          chooser("mnubezp", "Úřady bezpečnosti práce"),
                          entry("mnuPsc", "Obce a PSČ", Command::Switch, "frmPsc"),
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
                          entry("mnuBanky", "Banky", Command::Switch, "frmBanky"),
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

QString objectName(const MenuItem &item, const QString &formName)
{
    // The ministries window has the help menu's name and its contents
    // entry's the other way round.
    if (formName == QLatin1String("frmMinisterstva")) {
        if (item.name == QLatin1String("mnuHelp"))
            return QStringLiteral("mnuHelpdemo");
        if (item.name == QLatin1String("mnuHelpdemo"))
            return QStringLiteral("mnuHelp");
    }
    return item.name;
}

void addItems(QMenu *menu, const QList<MenuItem> &items, const QString &formName, QList<MenuAction> *actions)
{
    for (const MenuItem &item : items) {
        if (item.separator) {
            menu->addSeparator()->setObjectName(item.name);
        } else if (!item.children.isEmpty()) {
            QMenu *submenu = menu->addMenu(item.caption);
            submenu->setObjectName(objectName(item, formName));
            submenu->menuAction()->setObjectName(objectName(item, formName));
            addItems(submenu, item.children, formName, actions);
        } else {
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(objectName(item, formName));
            if (!item.shortcut.isEmpty()) {
                action->setShortcut(item.shortcut);
                action->setShortcutContext(Qt::WindowShortcut);
            }
            actions->append({action, &item});
        }
    }
}

} // namespace

const QList<MenuItem> &menuBarTree()
{
    static const QList<MenuItem> tree = build();
    return tree;
}

QList<MenuAction> buildMenuBar(QMenuBar *bar, const QString &formName)
{
    QList<MenuAction> actions;
    for (const MenuItem &top : menuBarTree()) {
        QMenu *menu = bar->addMenu(top.caption);
        menu->setObjectName(objectName(top, formName));
        menu->menuAction()->setObjectName(objectName(top, formName));
        addItems(menu, top.children, formName, &actions);
    }
    return actions;
}

} // namespace zorvatel::app
