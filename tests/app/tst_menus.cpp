/*
 * Tests the menu bar of the directory windows through the navigation fixture: its tree, fonts and
 * access keys, and the commands that print, show help or hand work to the desktop. Each test opens
 * windows by name through the shell and triggers actions found by object name. Results are read
 * from the fixture's test services, which record printed documents, help requests with their
 * owning window, started tools, opened links and message boxes. describe turns a bar into text
 * lines, and expectedMenus gives those lines in full.
 */
#include "NavigationFixture.h"

namespace {

// The menu bar as text: one line per entry, indented by depth, "name|caption"
// with "-" for separators and the shortcut after a second bar.
void describe(const QList<QAction *> &actions, int depth, QStringList *lines)
{
    // Depth 0 is the bar and each submenu level adds two spaces, e.g. mnuMiin, under mnuStát under
    // mnuData, is at depth 2 and four spaces.
    for (QAction *action : actions) {
        QString line = QString(depth * 2, QLatin1Char(' ')) + action->objectName() + QLatin1Char('|')
            + (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Only entries with a shortcut get the third field, e.g. mnuRejstrik|Rejstřík nápovědy|F1.
        if (!action->shortcut().isEmpty())
            line += QLatin1Char('|') + action->shortcut().toString();
        lines->append(line);
        // Recurses at once, so a submenu's lines follow its parent's line.
        if (action->menu())
            describe(action->menu()->actions(), depth + 1, lines);
    }
}

QStringList expectedMenus(bool ministries)
{
    // The ministries window swaps the names of the help menu and of its contents entry; the
    // captions stay the same.
    const QString helpMenu = ministries ? QStringLiteral("mnuHelpdemo") : QStringLiteral("mnuHelp");
    const QString helpContents = ministries ? QStringLiteral("mnuHelp") : QStringLiteral("mnuHelpdemo");
    // Captions are compared exactly, their trailing and doubled spaces included.
    return {
        QStringLiteral("mnuData|&Databáze"),
        QStringLiteral("  mnuStát|Státní správa"),
        QStringLiteral("    mnuMiin|Ministerstva"),
        QStringLiteral("    mnuSoudy|Soudy"),
        QStringLiteral("    mnuZast|Státní zastupitelství"),
        QStringLiteral("    mnuFu|Finanční úřady"),
        QStringLiteral("    mnuCu|Celní úřady"),
        QStringLiteral("    mnuUp|Úřady práce"),
        QStringLiteral("    mnuSoc|Úřady soc. zabezpečení"),
        QStringLiteral("    mnuPozemky|Pozemkový fond "),
        QStringLiteral("    mnuČsu|Český statistický úřad"),
        QStringLiteral("    mnubezp|Úřady bezpečnosti práce"),
        QStringLiteral("    mnuPsc|Obce a PSČ"),
        QStringLiteral("  mnuKomory|Komory, fyzické osoby"),
        QStringLiteral("    mnuAudit|Auditoři,  firmy"),
        QStringLiteral("    mnuDane|Daňoví poradci, firmy"),
        QStringLiteral("    mnuNotari|Notáři"),
        QStringLiteral("    mnuMakleri|Makléři"),
        QStringLiteral("    mnuPatent|Patentoví zástupci"),
        QStringLiteral("    mnuPojmak|Pojišťovací makléři"),
        QStringLiteral("    mnuZnalci|Soudní znalci"),
        QStringLiteral("  mnuProfesni|Profesní adresáře"),
        QStringLiteral("    mnuBanky|Banky"),
        QStringLiteral("    mnuZdrav|Zdravotní pojišťovny"),
        QStringLiteral("    mnuKompoj|Komerční pojišťovny"),
        QStringLiteral("    mnuPenze|Penzijní fondy"),
        QStringLiteral("  mnuFcp|Finance, cenné papíry"),
        QStringLiteral("    mnuIsif|Investiční společnosti a fondy"),
        QStringLiteral("    mnuOcp|Obchodníci s cennými papíry"),
        QStringLiteral("    mnuLeasing|Leasingové firmy"),
        QStringLiteral("  mnuInternet|Internetové adresy"),
        QStringLiteral("    mnuFirmywww|Firmy na Internetu"),
        QStringLiteral("    mnuObcewww|Obecní úřady"),
        QStringLiteral("  mnuCara2|-"),
        QStringLiteral("  mnuKonec|&Konec"),
        QStringLiteral("mnuZáznam|&Záznam"),
        QStringLiteral("  mnuSave|Uložit aktuální záznam"),
        QStringLiteral("  mnuZobrazit|Zobrazit uložené záznamy"),
        QStringLiteral("  mnuPoznamky|Poznámky"),
        QStringLiteral("  mnucarecka|-"),
        QStringLiteral("  mnuPrintul|Tisk záznamu"),
        QStringLiteral("mnuNastroje|Nástroje"),
        QStringLiteral("  mnuHled|Rozšířené hledání"),
        QStringLiteral("  mnuZaloha|Záloha databáze"),
        QStringLiteral("  mnuText|Textový procesor"),
        QStringLiteral("  mnuCalc|Kalkulačka"),
        helpMenu + QStringLiteral("|&Nápověda"),
        QStringLiteral("  ") + helpContents + QStringLiteral("|Obsah nápovědy"),
        QStringLiteral("  mnuRejstrik|Rejstřík nápovědy|F1"),
        QStringLiteral("  mnuCara|-"),
        QStringLiteral("  mnuAbout|O aplikaci Zorvatel"),
    };
}

} // namespace

// The menu bar of the directory windows, and the commands that do not switch or open a window of ours.
class TestMenus : public zorvatel::testing::NavigationFixture
{
    Q_OBJECT

private Q_SLOTS:
    void menuTreeIsTheSameInEveryWindow_data();
    void menuTreeIsTheSameInEveryWindow();
    void menusHaveTheirAccessKeys();
    void printEntryPrintsTheRecord();
    void helpCommandsReachTheViewer();
    void helpWithoutAFileSaysSo();
    void toolsAndWebLinksGoToTheDesktop();
};

void TestMenus::menuTreeIsTheSameInEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    // One data row per directory window, named after it.
    for (const QString &name : directoryWindows)
        QTest::newRow(qPrintable(name)) << name;
}

void TestMenus::menuTreeIsTheSameInEveryWindow()
{
    QFETCH(QString, window);
    // The cast gives null, and the test stops, for a window that is not a QMainWindow.
    auto *w = qobject_cast<QMainWindow *>(open(window));
    QVERIFY(w);
    // With its menus in place the window still has its designed client area.
    QCOMPARE(w->centralWidget()->size(), zorvatel::platform::Twips::forWidget(w).toPixels(9600, 6420));
    QStringList lines;
    describe(w->menuBar()->actions(), 0, &lines);
    // True only for frmMinisterstva, the window with the swapped help names.
    QCOMPARE(lines, expectedMenus(window == QLatin1String("frmMinisterstva")));
    // Every command leads somewhere: one that did not would be greyed.
    for (QAction *a : w->findChildren<QAction *>()) {
        QVERIFY2(a->isEnabled() && a->isVisible() && !a->isCheckable(), qPrintable(a->objectName()));
    }
    // The bar and every menu in the window's designed face (8.25 pt).
    QCOMPARE(w->font().pointSizeF(), 8.25);
    QCOMPARE(w->menuBar()->font(), w->font());
    const QList<QMenu *> menus = w->findChildren<QMenu *>();
    // More than five menus shows that the submenus were found and checked, not just the bar's.
    QVERIFY(menus.size() > 5);
    for (const QMenu *menu : menus)
        QVERIFY2(menu->font() == w->font(), qPrintable(menu->objectName()));
}

void TestMenus::menusHaveTheirAccessKeys()
{
    // frmFu stands for all directory windows, whose bars the first test shows to be alike.
    auto *w = qobject_cast<QMainWindow *>(open(QStringLiteral("frmFu")));
    QStringList keys;
    // Each top menu's access key comes from the & in its caption; a caption without one gives an
    // empty sequence.
    for (QAction *menu : w->menuBar()->actions())
        keys << QKeySequence::mnemonic(menu->text()).toString();
    // Nástroje has no access key, so its place in the list is empty.
    QCOMPARE(keys, (QStringList{QStringLiteral("Alt+D"), QStringLiteral("Alt+Z"), QString(), QStringLiteral("Alt+N")}));
}

void TestMenus::printEntryPrintsTheRecord()
{
    QWidget *w = open(QStringLiteral("frmBanky"));
    QAction *print = action(w, QStringLiteral("mnuPrintul"));
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("Tisk záznamu"));
    print->trigger();
    // One document printed, with a line naming the database it came from.
    QCOMPARE(m_services->printer.documents(), 1);
    QVERIFY(m_services->printer.printedLines().contains(QStringLiteral("[5]Záznam z databáze Banky")));
    // A printer that fails: nothing is said, and the window goes on.
    m_services->printer.failAt = m_services->printer.calls.size() + 1;
    print->trigger();
    // Still one: the failed job adds no document.
    QCOMPARE(m_services->printer.documents(), 1);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    // The window is still the only directory window open.
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmBanky")});
}

void TestMenus::helpCommandsReachTheViewer()
{
    QWidget *w = open(QStringLiteral("frmBanky"));
    const QString helpFile = m_dir.path() + QStringLiteral("/ZORVATEL.hlp");
    action(w, QStringLiteral("mnuRejstrik"))->trigger();
    // F1 anywhere in the window.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // F1 goes to the focused widget, or to the window when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
    action(w, QStringLiteral("mnuHelpdemo"))->trigger();
    auto &viewer = m_services->helpViewer;
    // Each request is the help file, the part shown and, when there is one, a keyword, joined by
    // bars: the index entry, F1, then the contents entry.
    QCOMPARE(viewer.requests,
             (QStringList{helpFile + QStringLiteral("|index"), helpFile + QStringLiteral("|index"),
                          helpFile + QStringLiteral("|contents")}));
    // Every request names the window that asked as the viewer's owner.
    QCOMPARE(viewer.owners, (QList<QWidget *>{w, w, w}));

    // In the ministries window the contents entry is named mnuHelp.
    QWidget *ministries = open(QStringLiteral("frmMinisterstva"));
    action(ministries, QStringLiteral("mnuHelp"))->trigger();
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|contents"));
    // No message box: the help file was found each time.
    QVERIFY(m_services->messageBoxes.shown.isEmpty());

    // F1 in a window of its own: the index at that window's keyword.
    action(ministries, QStringLiteral("mnuPoznamky"))->trigger();
    // The notes window is found by kind; null if the command did not open it.
    QWidget *notes = m_shell->windows().find(WindowKind::Notes);
    QVERIFY(notes);
    notes->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(notes));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // F1 in the notes window opens the index at that window's own keyword, and the notes window
    // owns the viewer.
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|index|poznámky"));
    QCOMPARE(viewer.owners.last(), notes);

    // F1 on a highlighted menu entry: the menus close, and the index opens
    // at the command's topic; on an entry that only opens a submenu, F1
    // does nothing.
    const auto pressHelpOn = [&](QAction *entry) -> QMenu * {
        // An entry's parent is the menu it sits in; that menu has to be showing for
        // setActiveAction to highlight the entry.
        auto *menu = qobject_cast<QMenu *>(entry->parent());
        menu->popup(ministries->mapToGlobal(QPoint(10, 10)));
        // Null when the menu never shows, which fails the check on the result.
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return nullptr;
        menu->setActiveAction(entry);
        // F1 goes to the open menu itself, where the highlighted entry is the active one.
        QTest::keyClick(menu, Qt::Key_F1);
        return menu;
    };
    // Counted so that exactly one request is seen for the one key press.
    const qsizetype before = viewer.requests.size();
    QMenu *menu = pressHelpOn(action(ministries, QStringLiteral("mnuPrintul")));
    QVERIFY(menu);
    QCOMPARE(viewer.requests.size(), before + 1);
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|index|tisk"));
    QCOMPARE(viewer.owners.last(), ministries);
    // The menu closes after the help request and leaves no popup active.
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    // mnuCalc is a command too, so F1 asks help for it instead of running it, as the empty
    // launcher list below shows.
    QVERIFY(pressHelpOn(action(ministries, QStringLiteral("mnuCalc"))));
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|index|kalkulačka"));
    QVERIFY(m_services->launcher.started.isEmpty());
}

void TestMenus::helpWithoutAFileSaysSo()
{
    QWidget *w = open(QStringLiteral("frmPsc"));
    // With the help path cleared, both help commands fail before reaching the viewer.
    m_services->helpFile.setPath(QString());
    action(w, QStringLiteral("mnuHelpdemo"))->trigger();
    action(w, QStringLiteral("mnuRejstrik"))->trigger();
    QVERIFY(m_services->helpViewer.requests.isEmpty());
    const QList<zorvatel::platform::Message> &shown = m_services->messageBoxes.shown;
    QCOMPARE(shown.size(), 2);
    // The two commands' messages differ only in the capital of the last word.
    QCOMPARE(shown.at(0).text, QStringLiteral("Nemohu zobrazit soubor Nápovědy."));
    QCOMPARE(shown.at(1).text, QStringLiteral("Nemohu zobrazit soubor nápovědy."));
    for (const zorvatel::platform::Message &message : shown) {
        QCOMPARE(message.title, QStringLiteral("K.R.T. software  Zorvatel - Databáze obcí a PSČ"));
        QCOMPARE(message.icon, zorvatel::platform::MessageIcon::Information);
        QCOMPARE(message.buttons, zorvatel::platform::MessageButtons::Ok);
    }
}

void TestMenus::toolsAndWebLinksGoToTheDesktop()
{
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(QStringLiteral("frmMinisterstva")));
    // Each trigger starts its tool, so the calculator is listed twice, in order.
    action(w, QStringLiteral("mnuText"))->trigger();
    action(w, QStringLiteral("mnuCalc"))->trigger();
    action(w, QStringLiteral("mnuCalc"))->trigger();
    QCOMPARE(
        m_services->launcher.started,
        (QStringList{QStringLiteral("word processor"), QStringLiteral("calculator"), QStringLiteral("calculator")}));

    // Moves the search list to the matching record; Enter chooses it and fills the window's boxes,
    // Text2 with the record's web address.
    w->searchList()->search(QStringLiteral("Ministerstvo zdrav"));
    QTest::keyClick(w->searchList()->editor(), Qt::Key_Return);
    QCOMPARE(zorvatel::testing::boxNamed(w, QStringLiteral("Text2"))->text(), QStringLiteral("mzd.gov.cz"));
    QTest::mouseClick(zorvatel::testing::boxNamed(w, QStringLiteral("Text2")), Qt::LeftButton);
    w->findChild<QPushButton *>(QStringLiteral("ARButton5"))->click();
    QCOMPARE(m_services->launcher.opened,
             (QStringList{QStringLiteral("https://mzd.gov.cz"), QStringLiteral("https://mzd.gov.cz")}));
    // An empty address opens nothing, silently.
    zorvatel::testing::boxNamed(w, QStringLiteral("Text2"))->clear();
    w->findChild<QPushButton *>(QStringLiteral("ARButton5"))->click();
    // Still two: the empty box added nothing.
    QCOMPARE(m_services->launcher.opened.size(), 2);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    // Anything but a web page opens nothing either, and the user is told.
    for (const QString &value : {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                                 QStringLiteral("smb://host/share")}) {
        // For each value both the box click and the button are refused with a message: three
        // values, six messages.
        zorvatel::testing::boxNamed(w, QStringLiteral("Text2"))->setText(value);
        QTest::mouseClick(zorvatel::testing::boxNamed(w, QStringLiteral("Text2")), Qt::LeftButton);
        w->findChild<QPushButton *>(QStringLiteral("ARButton5"))->click();
    }
    QCOMPARE(m_services->launcher.opened.size(), 2);
    QCOMPARE(m_services->messageBoxes.shown.size(), 6);
    QCOMPARE(
        m_services->messageBoxes.shown.last().text,
        QStringLiteral("Adresu „smb://host/share“ program neotevře: otevírá jen internetové stránky (http a https)."));
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
