/*
 * Drives the application's window navigation through Qt Test and checks what each step leaves
 * behind. Each test function gets a fresh ShellFixture over a directory database that initTestCase
 * builds once in a temporary folder. The fixture supplies a Shell and test services that record
 * message boxes, beeps, printing, launches, help requests and a settable clock. init wires the
 * Windows registry's opened and closed signals into m_events as "opened X" and "closed X" strings.
 * Tests open windows and trigger menu actions by object name, then compare the registry, the
 * recorded events and what the services captured.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"
#include "WindowNames.h"

#include "ShellFixture.h"
#include "app/ChooserWindow.h"
#include "app/MenuTree.h"
#include "app/Shell.h"
#include "database/Database.h"
#include "database/FileLocations.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/DirectoryWindow.h"
#include "help/AboutWindow.h"
#include "notes/BackupWindow.h"
#include "notes/NotesWindow.h"
#include "platform/CzechTexts.h"
#include "platform/Twips.h"
#include "searchwindow/SearchWindow.h"
#include "telephony/DialDialog.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"
#include "widgets/TabbedContainer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <memory>

using zorvatel::app::Shell;
using zorvatel::app::WindowKind;
using zorvatel::app::windowName;
using zorvatel::testing::kindNamed;
using zorvatel::testing::namesOf;
using zorvatel::testing::TestServices;

namespace {

// The four directory windows by object name. Their order fixes the order of data rows, and it is
// the filter openDirectoryWindows uses to drop every other kind of window.
const QStringList directoryWindows{QStringLiteral("frmMinisterstva"), QStringLiteral("frmBanky"),
                                   QStringLiteral("frmPsc"), QStringLiteral("frmFu")};

// The menu bar as text: one line per entry, indented by depth, "name|caption"
// with "-" for separators and the shortcut after a second bar.
void describe(const QList<QAction *> &actions, int depth, QStringList *lines)
{
    for (QAction *action : actions) {
        // Two spaces per level of depth, so a depth of 2 gives the four leading spaces of "
        // mnuMiin|Ministerstva". A separator's text is replaced by "-" so that separators compare
        // as a fixed mark.
        QString line = QString(depth * 2, QLatin1Char(' ')) + action->objectName() + QLatin1Char('|')
            + (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The shortcut is added only when one is set. An index entry with F1 thus becomes "
        // mnuRejstrik|Rejstřík nápovědy|F1", and entries without a shortcut keep two fields.
        if (!action->shortcut().isEmpty())
            line += QLatin1Char('|') + action->shortcut().toString();
        // The parent's line is appended before its submenu is walked. Each submenu's lines
        // therefore follow its own entry directly, in pre-order.
        lines->append(line);
        // Recursion goes one level deeper for each submenu. Separators and plain commands have no
        // menu and end the walk there.
        if (action->menu())
            describe(action->menu()->actions(), depth + 1, lines);
    }
}

// Builds the full tree that describe must produce, line for line. Captions are compared character
// for character, so every space inside them counts.
QStringList expectedMenus(bool ministries)
{
    // The ministries window swaps the two help names. Its top-level help menu is mnuHelpdemo and
    // its contents entry is mnuHelp, while every other directory window has them the other way
    // round.
    const QString helpMenu = ministries ? QStringLiteral("mnuHelpdemo") : QStringLiteral("mnuHelp");
    const QString helpContents = ministries ? QStringLiteral("mnuHelp") : QStringLiteral("mnuHelpdemo");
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

// The 27 directory entries and, for switch entries, their window.
const QList<QPair<QString, QString>> &directoryEntries()
{
    // Built once, on the first call, and returned by reference for every later call. An empty
    // second member means the entry opens the chooser rather than switching. Only four entries
    // name a window.
    static const QList<QPair<QString, QString>> entries{
        {QStringLiteral("mnuMiin"), QStringLiteral("frmMinisterstva")},
        {QStringLiteral("mnuSoudy"), {}},
        {QStringLiteral("mnuZast"), {}},
        {QStringLiteral("mnuFu"), QStringLiteral("frmFu")},
        {QStringLiteral("mnuCu"), {}},
        {QStringLiteral("mnuUp"), {}},
        {QStringLiteral("mnuSoc"), {}},
        {QStringLiteral("mnuPozemky"), {}},
        {QStringLiteral("mnuČsu"), {}},
        {QStringLiteral("mnubezp"), {}},
        {QStringLiteral("mnuPsc"), QStringLiteral("frmPsc")},
        {QStringLiteral("mnuAudit"), {}},
        {QStringLiteral("mnuDane"), {}},
        {QStringLiteral("mnuNotari"), {}},
        {QStringLiteral("mnuMakleri"), {}},
        {QStringLiteral("mnuPatent"), {}},
        {QStringLiteral("mnuPojmak"), {}},
        {QStringLiteral("mnuZnalci"), {}},
        {QStringLiteral("mnuBanky"), QStringLiteral("frmBanky")},
        {QStringLiteral("mnuZdrav"), {}},
        {QStringLiteral("mnuKompoj"), {}},
        {QStringLiteral("mnuPenze"), {}},
        {QStringLiteral("mnuIsif"), {}},
        {QStringLiteral("mnuOcp"), {}},
        {QStringLiteral("mnuLeasing"), {}},
        {QStringLiteral("mnuFirmywww"), {}},
        {QStringLiteral("mnuObcewww"), {}},
    };
    return entries;
}

// Maps a window name to the caption that appears at the end of the "you are already in this
// database" notice.
QString directoryCaption(const QString &form)
{
    if (form == QLatin1String("frmMinisterstva"))
        return QStringLiteral("Ministerstva");
    if (form == QLatin1String("frmBanky"))
        return QStringLiteral("Banky");
    if (form == QLatin1String("frmPsc"))
        return QStringLiteral("Obce a PSČ");
    // Any name not matched above falls through to this caption, which frmFu relies on.
    return QStringLiteral("Finanční úřady");
}

} // namespace

// Qt Test runs the private slots in order of declaration. initTestCase runs once, while init and
// cleanup wrap every test function and every data row of a data-driven one.
class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Each *_data slot is paired with the test of the same name by QTest. The test then runs once
    // per row added, reading the columns back with QFETCH.
    void menuTreeIsTheSameInEveryWindow_data();
    void menuTreeIsTheSameInEveryWindow();
    void menusHaveTheirAccessKeys();
    void everyDirectoryEntryRoutes_data();
    void everyDirectoryEntryRoutes();
    void noticeLeavesTheWindowAsItWas();
    void secondSwitchDuringTheFirstIsDropped();
    void pauseNoticeHasItsTexts();
    void chooserOpensTheChosenDirectory_data();
    void chooserOpensTheChosenDirectory();
    void chooserWarnsOnAnyOtherText_data();
    void chooserWarnsOnAnyOtherText();
    void chooserClosesTheOthersInOrder();
    void chooserCancelAndSecondEntry();
    void qtTextsAreCzech();
    void aMessageBoxWhoseWindowGoesMeanwhileIsCancelled();
    void everyKindOfWindowShows();
    void windowsLeftAtTheEndGoWithTheShell();
    void printEntryPrintsTheRecord();
    void notesOpenOnceOwnedAndStoreWhenTheOwnerCloses();
    void helpCommandsReachTheViewer();
    void helpWithoutAFileSaysSo();
    void toolsAndWebLinksGoToTheDesktop();
    void aboutOpensOnceAndDialsTheMaker();
    void dialDialogTakesTheNumberOnceAndCloseWithItsOwner_data();
    void dialDialogTakesTheNumberOnceAndCloseWithItsOwner();
    void aSavedRecordIsOneNote();
    void searchOpensTheFoundRecordInItsWindow();
    void backupWindowCopiesAndRestoresTheNotes();
    void leavingNeverDropsAnEdit_data();
    void leavingNeverDropsAnEdit();
    void endingWithoutAScreenStoresWhatItCan();
    void valuesAreShownAsTextEverywhere_data();
    void valuesAreShownAsTextEverywhere();

private:
    // Windows::show returns the window already open for a kind instead of making a second one, as
    // everyKindOfWindowShows checks. Calling open twice therefore yields the same widget.
    QWidget *open(const QString &name) { return &m_shell->windows().show(kindNamed(name)); }
    // findChild searches recursively by object name and returns null when nothing matches, so
    // callers check the result with QVERIFY where a missing action is possible.
    QAction *action(QWidget *window, const QString &name) const { return window->findChild<QAction *>(name); }
    QStringList openDirectoryWindows() const;
    // Waits for a switch between directory windows to end: the pause
    // notice is up from its first step to its last.
    bool switchEnded() const
    {
        // qWaitFor keeps the event loop running until the pause notice is gone, or until its
        // timeout passes and it returns false. When no switch was started, the notice is never up
        // and this returns true at once.
        return QTest::qWaitFor([this] { return !m_shell->windows().isOpen(WindowKind::Pause); });
    }
    // Triggers mnuČsu, which has no target in directoryEntries and so opens the chooser. The
    // result is null when the chooser is not open, or when the found window is not a
    // ChooserWindow.
    zorvatel::app::ChooserWindow *chooserFrom(QWidget *window);

    // Holds the directory database for the whole run. Tests that need their own notes file replace
    // it inside this folder.
    QTemporaryDir m_dir;
    // Owns the shell and the services. It is recreated in init and destroyed in cleanup, so no
    // window outlives its test function.
    std::unique_ptr<zorvatel::testing::ShellFixture> m_fixture;
    // Non-owning pointer into the fixture. cleanup sets it to null once the fixture is gone.
    TestServices *m_services = nullptr;
    Shell *m_shell = nullptr;
    // Window events in the order the registry emitted them. Tests clear it just before the step
    // they measure, so opening their own starting window does not count.
    QStringList m_events;
};

void TestNavigation::initTestCase()
{
    // The whole run depends on this database, so the test case stops here if building it returns
    // an empty result.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
}

void TestNavigation::init()
{
    // A new fixture per test function and per data row, so state from one row never reaches the
    // next.
    m_fixture = std::make_unique<zorvatel::testing::ShellFixture>(m_dir.path());
    m_services = &m_fixture->services;
    m_shell = &m_fixture->shell;
    m_events.clear();
    // Connected with this as the context object. Each connection goes away with the fixture whose
    // Windows object it listens to.
    connect(&m_shell->windows(), &zorvatel::app::Windows::opened, this,
            [this](WindowKind kind) { m_events << QStringLiteral("opened ") + windowName(kind); });
    connect(&m_shell->windows(), &zorvatel::app::Windows::closed, this,
            [this](WindowKind kind) { m_events << QStringLiteral("closed ") + windowName(kind); });
}

void TestNavigation::cleanup()
{
    // Destroys the shell and its windows before the next init builds a new one. The raw pointers
    // are then cleared so that stale use shows up as null.
    m_fixture.reset();
    m_shell = nullptr;
    m_services = nullptr;
}

QStringList TestNavigation::openDirectoryWindows() const
{
    // Keeps only the four directory windows, in registry order. With frmPauza and frmPsc open, for
    // example, the result is just ["frmPsc"].
    QStringList open = namesOf(m_shell->windows().openWindows());
    open.removeIf([](const QString &name) { return !directoryWindows.contains(name); });
    return open;
}

zorvatel::app::ChooserWindow *TestNavigation::chooserFrom(QWidget *window)
{
    action(window, QStringLiteral("mnuČsu"))->trigger();
    // qobject_cast returns null both when find finds nothing and when the window found is some
    // other class.
    return qobject_cast<zorvatel::app::ChooserWindow *>(m_shell->windows().find(kindNamed(QStringLiteral("frmOpen"))));
}

void TestNavigation::menuTreeIsTheSameInEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    // One row per directory window, named after it.
    for (const QString &name : directoryWindows)
        QTest::newRow(qPrintable(name)) << name;
}

void TestNavigation::menuTreeIsTheSameInEveryWindow()
{
    QFETCH(QString, window);
    // The cast fails for any window that is not a QMainWindow, and the QVERIFY stops the row
    // before the null is used.
    auto *w = qobject_cast<QMainWindow *>(open(window));
    QVERIFY(w);
    // With its menus in place the window still has its designed client area.
    QCOMPARE(w->centralWidget()->size(), zorvatel::platform::Twips::forWidget(w).toPixels(9600, 6420));
    QStringList lines;
    // Walks only the menu bar's actions, starting at depth 0, so the lines match the shape of
    // expectedMenus.
    describe(w->menuBar()->actions(), 0, &lines);
    // Only the ministries window expects the swapped help names.
    QCOMPARE(lines, expectedMenus(window == QLatin1String("frmMinisterstva")));
    // Every command leads somewhere: one that did not would be greyed.
    for (QAction *a : w->findChildren<QAction *>()) {
        QVERIFY2(a->isEnabled() && a->isVisible() && !a->isCheckable(), qPrintable(a->objectName()));
    }
    // The bar and every menu in the window's designed face (8.25 pt).
    QCOMPARE(w->font().pointSizeF(), 8.25);
    // The bar must carry the same font as the window, not just the same point size.
    QCOMPARE(w->menuBar()->font(), w->font());
    const QList<QMenu *> menus = w->findChildren<QMenu *>();
    // The expected tree holds nine menus, four on the bar and five beneath Databáze. This lower
    // bound keeps the loop below from passing on an empty list.
    QVERIFY(menus.size() > 5);
    for (const QMenu *menu : menus)
        QVERIFY2(menu->font() == w->font(), qPrintable(menu->objectName()));
}

void TestNavigation::menusHaveTheirAccessKeys()
{
    auto *w = qobject_cast<QMainWindow *>(open(QStringLiteral("frmFu")));
    QStringList keys;
    for (QAction *menu : w->menuBar()->actions())
        keys << QKeySequence::mnemonic(menu->text()).toString();
    // Nástroje has no "&" in its caption, so it gives an empty sequence and its slot in the list
    // is an empty string.
    QCOMPARE(keys, (QStringList{QStringLiteral("Alt+D"), QStringLiteral("Alt+Z"), QString(), QStringLiteral("Alt+N")}));
}

void TestNavigation::everyDirectoryEntryRoutes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("target"); // empty: the chooser
    // Four windows times 27 entries gives 108 rows, each named as "window/entry".
    for (const QString &window : directoryWindows) {
        for (const auto &[entry, target] : directoryEntries())
            QTest::newRow(qPrintable(window + QLatin1Char('/') + entry)) << window << entry << target;
    }
}

void TestNavigation::everyDirectoryEntryRoutes()
{
    QFETCH(QString, window);
    QFETCH(QString, entry);
    QFETCH(QString, target);
    QWidget *w = open(window);
    QAction *a = action(w, entry);
    QVERIFY(a);
    // Cleared after opening the starting window, so only what the trigger causes is measured.
    m_events.clear();
    a->trigger();
    // Returns at once for the chooser and notice branches, since neither shows the pause.
    QVERIFY(switchEnded());

    if (target.isEmpty()) {
        // The chooser, owned by the window, which stays.
        QWidget *chooser = m_shell->windows().find(kindNamed(QStringLiteral("frmOpen")));
        QVERIFY(chooser);
        QCOMPARE(chooser->parentWidget(), w);
        QCOMPARE(m_services->beeper.beeps, 1);
        QCOMPARE(openDirectoryWindows(), QStringList{window});
    } else if (target == window) {
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
        const zorvatel::platform::Message &message = m_services->messageBoxes.shown.first();
        QCOMPARE(message.text, QStringLiteral("Momentálně se nacházíte v databázi ") + directoryCaption(window));
        QCOMPARE(message.title, QStringLiteral("Zorvatel - upozornění"));
        QCOMPARE(message.icon, zorvatel::platform::MessageIcon::Information);
        QCOMPARE(message.buttons, zorvatel::platform::MessageButtons::Ok);
        QCOMPARE(m_shell->windows().find(kindNamed(window)), w);
        QVERIFY(m_events.isEmpty());
    } else {
        // Pause shown, the target loaded anew, pause closed, then the old window.
        QCOMPARE(m_events,
                 (QStringList{QStringLiteral("opened frmPauza"), QStringLiteral("opened ") + target,
                              QStringLiteral("closed frmPauza"), QStringLiteral("closed ") + window}));
        QCOMPARE(openDirectoryWindows(), QStringList{target});
        QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPauza"))));
        QVERIFY(m_services->messageBoxes.shown.isEmpty());
    }
}

void TestNavigation::noticeLeavesTheWindowAsItWas()
{
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(QStringLiteral("frmBanky")));
    QVERIFY(w);
    // Typed key by key into the search editor, just as a user would.
    QTest::keyClicks(w->searchList()->editor(), QStringLiteral("Fio"));
    // Moved off the first tab so that any reset of the window would show up as a changed index.
    w->tabs()->setCurrentIndex(1);
    action(w, QStringLiteral("mnuBanky"))->trigger();
    // The notice path is taken because mnuBanky names the window already open.
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    QCOMPARE(w->tabs()->currentIndex(), 1);
    QCOMPARE(w->searchList()->text(), QStringLiteral("Fio"));
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmBanky"))), w);
}

void TestNavigation::secondSwitchDuringTheFirstIsDropped()
{
    QWidget *w = open(QStringLiteral("frmMinisterstva"));
    QAction *toBanks = action(w, QStringLiteral("mnuBanky"));
    // Fires while the first switch lets events through.
    QTimer::singleShot(0, toBanks, [toBanks] { toBanks->trigger(); });
    action(w, QStringLiteral("mnuPsc"))->trigger();
    QVERIFY(switchEnded());
    // Gives any late, queued switch time to show itself before the result is checked.
    QTest::qWait(50);
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmPsc")});
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPauza"))));
    // The second switch never started, so frmBanky was never opened, not even briefly.
    QVERIFY(!m_events.contains(QStringLiteral("opened frmBanky")));
}

void TestNavigation::pauseNoticeHasItsTexts()
{
    // The pause notice opened on its own, without a switch, so that its fixed texts can be
    // checked.
    QWidget *pause = open(QStringLiteral("frmPauza"));
    QVERIFY(pause);
    QCOMPARE(pause->windowTitle(), QStringLiteral("K.R.T. software  ZORVATEL"));
    // Fixed at 312 by 124 pixels.
    QCOMPARE(pause->size(), QSize(312, 124));
    QCOMPARE(pause->cursor().shape(), Qt::WaitCursor);
    QStringList texts;
    // Label1 to Label3 are read in order and joined into one list, so any change in wording or
    // order fails the comparison.
    for (const char *name : {"Label1", "Label2", "Label3"})
        texts << pause->findChild<QLabel *>(QString::fromLatin1(name))->text();
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Čekejte prosím,"), QStringLiteral("nahrávám nová data dle Vašeho požadavku"),
                          QStringLiteral("Tato akce chvíli trvá")}));
}

void TestNavigation::chooserOpensTheChosenDirectory_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("target");
    const QStringList texts{QStringLiteral("Ministerstva"), QStringLiteral("Finanční úřady"),
                            QStringLiteral("Obce a PSČ"), QStringLiteral("Banky")};
    const QStringList targets{QStringLiteral("frmMinisterstva"), QStringLiteral("frmFu"), QStringLiteral("frmPsc"),
                              QStringLiteral("frmBanky")};
    // Each of the four captions gets a row for picking it from the list and a row for typing it,
    // which makes eight rows.
    for (int i = 0; i < texts.size(); ++i) {
        QTest::newRow(qPrintable(QStringLiteral("picked ") + texts[i])) << texts[i] << false << targets[i];
        QTest::newRow(qPrintable(QStringLiteral("typed ") + texts[i])) << texts[i] << true << targets[i];
    }
}

void TestNavigation::chooserOpensTheChosenDirectory()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QString, target);
    QWidget *w = open(QStringLiteral("frmPsc"));
    zorvatel::app::ChooserWindow *chooser = chooserFrom(w);
    QVERIFY(chooser);
    if (typed)
        chooser->box()->setEditText(text);
    else
        chooser->box()->setCurrentIndex(chooser->box()->findText(text));
    m_events.clear();
    // ARButton2 is the button that confirms the choice.
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton2")), Qt::LeftButton);
    QVERIFY(switchEnded());

    QCOMPARE(openDirectoryWindows(), QStringList{target});
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmOpen"))));
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPauza"))));
    // The pause is shown in every case, even when the target is the window already in use.
    QVERIFY(m_events.contains(QStringLiteral("opened frmPauza")));
    // Choosing frmPsc from frmPsc keeps the existing widget, so no "opened frmPsc" event is
    // recorded.
    if (target == QLatin1String("frmPsc")) {
        // The window that opened the chooser: not loaded again.
        QCOMPARE(m_shell->windows().find(kindNamed(target)), w);
        QVERIFY(!m_events.contains(QStringLiteral("opened frmPsc")));
    } else {
        QVERIFY(m_events.contains(QStringLiteral("opened ") + target));
    }
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestNavigation::chooserWarnsOnAnyOtherText_data()
{
    // Each text differs from the four captions. Matching is exact, so letter case and a trailing
    // blank both lead to the warning.
    QTest::addColumn<QString>("text"); // "(initial)": left as the chooser shows it
    QTest::newRow("untouched") << QStringLiteral("(initial)");
    QTest::newRow("empty") << QString();
    QTest::newRow("lower case") << QStringLiteral("banky");
    QTest::newRow("trailing blank") << QStringLiteral("Banky ");
}

void TestNavigation::chooserWarnsOnAnyOtherText()
{
    QFETCH(QString, text);
    QWidget *w = open(QStringLiteral("frmMinisterstva"));
    zorvatel::app::ChooserWindow *chooser = chooserFrom(w);
    QVERIFY(chooser);
    // The prompt the chooser starts with. It is not one of the four captions, so confirming it as
    // it stands warns too.
    QCOMPARE(chooser->text(), QStringLiteral("Vyberte si databázi"));
    if (text != QLatin1String("(initial)"))
        chooser->box()->setEditText(text);
    // Recorded after any editing, to prove that the warning leaves the text untouched.
    const QString before = chooser->text();
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton2")), Qt::LeftButton);

    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    const zorvatel::platform::Message &warning = m_services->messageBoxes.shown.first();
    QCOMPARE(warning.text, QStringLiteral("Není vybrána žádná databáze"));
    QCOMPARE(warning.title, QStringLiteral("Zorvatel upozornění"));
    QCOMPARE(warning.icon, zorvatel::platform::MessageIcon::Exclamation);
    // The chooser stays open with the same widget, ready for another choice.
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmOpen"))), chooser);
    QCOMPARE(chooser->text(), before);
    // No switch is made, so the original window is still the only directory window.
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmMinisterstva")});
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmMinisterstva"))), w);
}

void TestNavigation::chooserClosesTheOthersInOrder()
{
    // All four directory windows are opened before the chooser is used.
    for (const QString &name : directoryWindows)
        open(name);
    zorvatel::app::ChooserWindow *chooser = chooserFrom(m_shell->windows().find(kindNamed(QStringLiteral("frmPsc"))));
    chooser->box()->setEditText(QStringLiteral("Finanční úřady"));
    m_events.clear();
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton2")), Qt::LeftButton);
    QVERIFY(switchEnded());
    QStringList closedWindows;
    for (const QString &event : std::as_const(m_events)) {
        // mid(7) drops the seven characters of "closed ", so "closed frmBanky" yields "frmBanky".
        // Events for other windows, such as the pause and the chooser, are skipped.
        if (event.startsWith(QLatin1String("closed frm")) && directoryWindows.contains(event.mid(7)))
            closedWindows << event.mid(7);
    }
    // frmFu is the target, so it stays open. The other three close in exactly this order, with the
    // chooser's owner frmPsc closing second.
    QCOMPARE(closedWindows,
             (QStringList{QStringLiteral("frmBanky"), QStringLiteral("frmPsc"), QStringLiteral("frmMinisterstva")}));
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmFu")});
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmOpen"))));
}

void TestNavigation::chooserCancelAndSecondEntry()
{
    QWidget *w = open(QStringLiteral("frmBanky"));
    zorvatel::app::ChooserWindow *chooser = chooserFrom(w);
    QVERIFY(chooser);
    // The chooser offers exactly the four directory captions, in this order.
    QCOMPARE(chooser->box()->count(), 4);
    QStringList offered;
    for (int i = 0; i < chooser->box()->count(); ++i)
        offered << chooser->box()->itemText(i);
    QCOMPARE(offered,
             (QStringList{QStringLiteral("Ministerstva"), QStringLiteral("Finanční úřady"),
                          QStringLiteral("Obce a PSČ"), QStringLiteral("Banky")}));

    // Picked again while open: brought forward, not loaded again.
    QCOMPARE(chooserFrom(w), chooser);
    // Still one beep: asking while the chooser is open brings it forward without beeping again.
    QCOMPARE(m_services->beeper.beeps, 1);
    QCOMPARE(chooser->box()->count(), 4);

    // ARButton3 cancels. It closes the chooser and leaves the directory window as it was.
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton3")), Qt::LeftButton);
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmOpen"))));
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmBanky")});
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmBanky"))), w);

    // A new chooser starts afresh, with a beep.
    QTest::qWait(10);
    zorvatel::app::ChooserWindow *again = chooserFrom(w);
    QVERIFY(again);
    // A chooser made after the cancel beeps again, which brings the count to two.
    QCOMPARE(m_services->beeper.beeps, 2);
    QCOMPARE(again->text(), QStringLiteral("Vyberte si databázi"));
}

void TestNavigation::qtTextsAreCzech()
{
    // Installs Czech translations for Qt's own texts. The translate call below then shows they are
    // in use.
    QVERIFY(zorvatel::platform::installCzechQtTexts());
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopírovat"));

    // The program's own confirmation boxes offer "Storno", never "Cancel".
    zorvatel::platform::QtMessageBoxes boxes;
    QStringList buttons;
    // Runs inside the box's modal loop, once the box is the active modal widget. It collects the
    // texts of the buttons and then rejects the box, which answers Cancel.
    QTimer::singleShot(0, this, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        box->reject();
    });
    const auto answer =
        boxes.show(nullptr,
                   {QStringLiteral("Opravdu?"), QStringLiteral("Zorvatel"), zorvatel::platform::MessageIcon::None,
                    zorvatel::platform::MessageButtons::OkCancel});
    QCOMPARE(answer, zorvatel::platform::MessageAnswer::Cancel);
    // Sorted so that the comparison does not depend on how the platform orders the buttons.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Storno")}));
}

// Found by the monkey: the window a box belongs to is deleted while the box
// waits (closed by something else, its deletion runs in the box's loop).
void TestNavigation::aMessageBoxWhoseWindowGoesMeanwhileIsCancelled()
{
    // A top-level widget with no parent. Its only owner is the deleteLater below, which removes it
    // while the box is still up.
    auto *owner = new QWidget;
    owner->show();
    // Posted with owner as context, so it runs only inside the box's loop and deletes the box's
    // parent during the wait.
    QTimer::singleShot(0, owner, [owner] { owner->deleteLater(); });
    zorvatel::platform::QtMessageBoxes boxes;
    const auto answer =
        boxes.show(owner,
                   {QStringLiteral("Opravdu?"), QStringLiteral("Zorvatel"), zorvatel::platform::MessageIcon::None,
                    zorvatel::platform::MessageButtons::OkCancel});
    QCOMPARE(answer, zorvatel::platform::MessageAnswer::Cancel);
}

void TestNavigation::everyKindOfWindowShows()
{
    // Covers every kind the application defines, including dialogs and notices that no menu path
    // reaches here.
    for (const WindowKind kind : zorvatel::app::allWindowKinds()) {
        QWidget &window = m_shell->windows().show(kind);
        // The registry names each window with windowName of its kind, which is what kindNamed and
        // the event strings rely on.
        QCOMPARE(window.objectName(), windowName(kind));
        QCOMPARE(m_shell->windows().find(kind), &window);
        // Shown again, it is the same window.
        QCOMPARE(&m_shell->windows().show(kind), &window);
    }
}

// Found by the monkey: the program ended (its event loop left) with windows
// open, and they were never deleted.
void TestNavigation::windowsLeftAtTheEndGoWithTheShell()
{
    // Gives the notes window a note to show, so that it opens fully.
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir.path(), {{QStringLiteral("Porada"), QString()}}).isEmpty());
    // A second shell over the same services, owned only by this unique_ptr. Destroying it is the
    // event under test.
    auto shell = std::make_unique<Shell>(m_services->services);
    QWidget *directory = &shell->windows().show(kindNamed(QStringLiteral("frmPsc")));
    action(directory, QStringLiteral("mnuPoznamky"))->trigger();
    // QPointer turns null once its widget is deleted, which lets the checks below see what the
    // shell took with it.
    const QPointer<QWidget> notes = shell->windows().find(kindNamed(QStringLiteral("frmPoznamky")));
    QVERIFY(notes);
    // The notes window is a child of the directory window, not a top-level window.
    QCOMPARE(notes->parentWidget(), directory);
    const QPointer<QWidget> about = &shell->windows().show(kindNamed(QStringLiteral("frmAbout")));
    // Closed, and waiting to be deleted.
    const QPointer<QWidget> search = &shell->windows().show(kindNamed(QStringLiteral("frmHledani")));
    // Closing queues the search window for deferred deletion, which has not happened when the
    // shell is reset.
    search->close();
    const QPointer<QWidget> owner = directory;

    // Destroying the shell must delete every window still held: the owner, its child notes window,
    // the About window and the closed search window.
    shell.reset();
    QVERIFY(!owner);
    QVERIFY(!notes);
    QVERIFY(!about);
    QVERIFY(!search);
    // What was still to be deleted is not deleted twice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNavigation::printEntryPrintsTheRecord()
{
    QWidget *w = open(QStringLiteral("frmBanky"));
    // Print is reached through the record menu entry.
    QAction *print = action(w, QStringLiteral("mnuPrintul"));
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("Tisk záznamu"));
    print->trigger();
    QCOMPARE(m_services->printer.documents(), 1);
    // The printed lines must include the heading naming the Banky database, in the form the
    // printer service records.
    QVERIFY(m_services->printer.printedLines().contains(QStringLiteral("[5]Záznam z databáze Banky")));
    // A printer that fails: nothing is said, and the window goes on.
    m_services->printer.failAt = m_services->printer.calls.size() + 1;
    print->trigger();
    QCOMPARE(m_services->printer.documents(), 1);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmBanky")});
}

void TestNavigation::notesOpenOnceOwnedAndStoreWhenTheOwnerCloses()
{
    const QString path = zorvatel::testing::makeNotesFile(m_dir.path(), {{QStringLiteral("Porada"), QString()}});
    QVERIFY(!path.isEmpty());
    QWidget *w = open(QStringLiteral("frmPsc"));
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    // The notes window opened from a directory window is owned by it.
    QWidget *notes = m_shell->windows().find(kindNamed(QStringLiteral("frmPoznamky")));
    QVERIFY(notes);
    QCOMPARE(notes->parentWidget(), w);
    auto *button = w->findChild<QPushButton *>(QStringLiteral("ARButton4"));
    QCOMPARE(button->text(), QStringLiteral("&Poznámka"));
    // ARButton4 is the &Poznámka button. A second way in must bring forward the same window rather
    // than make another.
    button->click();
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmPoznamky"))), notes);
    // Exactly one NotesWindow among the directory window's children after both ways in.
    QCOMPARE(w->findChildren<zorvatel::notes::NotesWindow *>().size(), 1);

    auto *name = notes->findChild<QLineEdit *>(QStringLiteral("Text1"));
    QCOMPARE(name->text(), QStringLiteral("Porada"));
    // Edited without any explicit save. Only closing the owner can store the edit.
    name->setText(QStringLiteral("Porada v pondělí"));
    action(w, QStringLiteral("mnuMiin"))->trigger(); // switching closes the owner, and the notes with it
    QVERIFY(switchEnded());
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPoznamky"))));
    // Opened read-only over the notes file to read back what was stored, independent of the
    // shell's own connections.
    zorvatel::database::RecordSet stored;
    stored.setDatabaseName(path);
    stored.setReadOnly(true);
    stored.setRecordSource(QStringLiteral("Select NAZEV FROM POZNAMKY"));
    // refresh runs the query and returns false on failure, in which case field would have nothing
    // to read.
    QVERIFY(stored.refresh());
    QCOMPARE(stored.field(QStringLiteral("NAZEV")), QStringLiteral("Porada v pondělí"));
}

void TestNavigation::dialDialogTakesTheNumberOnceAndCloseWithItsOwner_data()
{
    QTest::addColumn<QString>("window");
    // An empty dialog marks the window that offers no dial button, here frmPsc.
    QTest::addColumn<QString>("dialog"); // empty: the window has no dialling
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("numberBox");
    QTest::newRow("ministries") << QStringLiteral("frmMinisterstva") << QStringLiteral("frmDialministerstva")
                                << QStringLiteral("Ministerstvo zdrav") << QStringLiteral("Ministerstvo dopr")
                                << QStringLiteral("txtTel");
    QTest::newRow("banks") << QStringLiteral("frmBanky") << QStringLiteral("frmDialbanky")
                           << QStringLiteral("Česká spoř") << QStringLiteral("Česká národní")
                           << QStringLiteral("txtTel");
    // The tax offices window shows its number in Text1 rather than txtTel, and it is searched by
    // city name.
    QTest::newRow("tax offices") << QStringLiteral("frmFu") << QStringLiteral("frmDialfu") << QStringLiteral("brno")
                                 << QStringLiteral("praha") << QStringLiteral("Text1");
    QTest::newRow("municipalities") << QStringLiteral("frmPsc") << QString() << QString() << QString() << QString();
}

void TestNavigation::dialDialogTakesTheNumberOnceAndCloseWithItsOwner()
{
    QFETCH(QString, window);
    QFETCH(QString, dialog);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, numberBox);
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(window));
    auto *dialButton = w->findChild<QPushButton *>(QStringLiteral("ARButton1"));
    // With no dialog expected, the window must have no ARButton1 at all, and the row ends there.
    if (dialog.isEmpty()) {
        QVERIFY(!dialButton);
        return;
    }
    // Clears the search field, enters the text, runs the search and presses Return to open the
    // found record. It then returns the number shown in the record's number box.
    const auto choose = [&](const QString &typed) {
        QLineEdit *field = w->searchList()->editor();
        field->clear();
        field->insert(typed);
        w->searchList()->search(typed);
        QTest::keyClick(field, Qt::Key_Return);
        return zorvatel::testing::boxNamed(w, numberBox)->text();
    };
    const QString number = choose(first);
    dialButton->click();
    QWidget *shown = m_shell->windows().find(kindNamed(dialog));
    QVERIFY(shown);
    QCOMPARE(shown->parentWidget(), w);
    auto *box = shown->findChild<QLineEdit *>(QStringLiteral("txtNumber"));
    // The dialog is filled from the record shown when it first opened.
    QCOMPARE(box->text(), number);

    // Another record, the dial button again: the same dialog, its first number.
    QVERIFY(choose(second) != number || number.isEmpty());
    dialButton->click();
    QCOMPARE(m_shell->windows().find(kindNamed(dialog)), shown);
    // The dialog is brought forward but keeps the number it took when it opened.
    QCOMPARE(box->text(), number);

    w->close();
    // Closing the owner takes the dialog with it, since the dialog is the owner's child.
    QVERIFY(!m_shell->windows().isOpen(kindNamed(dialog)));
}

void TestNavigation::helpCommandsReachTheViewer()
{
    QWidget *w = open(QStringLiteral("frmBanky"));
    // The help viewer is handed the help file in the fixture folder, followed by the part to open.
    const QString helpFile = m_dir.path() + QStringLiteral("/ZORVATEL.hlp");
    action(w, QStringLiteral("mnuRejstrik"))->trigger();
    // F1 anywhere in the window.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The key goes to whatever has focus, or to the window itself when nothing does. F1 must work
    // from any control.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
    action(w, QStringLiteral("mnuHelpdemo"))->trigger();
    auto &viewer = m_services->helpViewer;
    // The index entry and F1 each request the index, and mnuHelpdemo requests the contents. That
    // gives three requests in this order.
    QCOMPARE(viewer.requests,
             (QStringList{helpFile + QStringLiteral("|index"), helpFile + QStringLiteral("|index"),
                          helpFile + QStringLiteral("|contents")}));
    // Each request names the window that asked, here always the banks window.
    QCOMPARE(viewer.owners, (QList<QWidget *>{w, w, w}));

    // In the ministries window the contents entry is named mnuHelp.
    QWidget *ministries = open(QStringLiteral("frmMinisterstva"));
    action(ministries, QStringLiteral("mnuHelp"))->trigger();
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|contents"));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());

    // F1 in a window of its own: the index at that window's keyword.
    action(ministries, QStringLiteral("mnuPoznamky"))->trigger();
    QWidget *notes = m_shell->windows().find(WindowKind::Notes);
    QVERIFY(notes);
    notes->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(notes));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // A window with its own keyword opens the index at that keyword, added after a second bar.
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|index|poznámky"));
    QCOMPARE(viewer.owners.last(), notes);

    // F1 on a highlighted menu entry: the menus close, and the index opens
    // at the command's topic; on an entry that only opens a submenu, F1
    // does nothing.
    const auto pressHelpOn = [&](QAction *entry) -> QMenu * {
        auto *menu = qobject_cast<QMenu *>(entry->parent());
        menu->popup(ministries->mapToGlobal(QPoint(10, 10)));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return nullptr;
        menu->setActiveAction(entry);
        QTest::keyClick(menu, Qt::Key_F1);
        return menu;
    };
    // Counted before the key is pressed, so that exactly one new request can be checked.
    const qsizetype before = viewer.requests.size();
    QMenu *menu = pressHelpOn(action(ministries, QStringLiteral("mnuPrintul")));
    QVERIFY(menu);
    QCOMPARE(viewer.requests.size(), before + 1);
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|index|tisk"));
    QCOMPARE(viewer.owners.last(), ministries);
    // F1 on an entry closes the menu, and no popup is left active.
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    // Help on mnuCalc gives its topic without starting the calculator, as the empty launcher list
    // proves.
    QVERIFY(pressHelpOn(action(ministries, QStringLiteral("mnuCalc"))));
    QCOMPARE(viewer.requests.last(), helpFile + QStringLiteral("|index|kalkulačka"));
    QVERIFY(m_services->launcher.started.isEmpty());
}

void TestNavigation::helpWithoutAFileSaysSo()
{
    QWidget *w = open(QStringLiteral("frmPsc"));
    // An empty path stands for a help file that cannot be found, so each help command must report
    // instead of calling the viewer.
    m_services->helpFile.setPath(QString());
    action(w, QStringLiteral("mnuHelpdemo"))->trigger();
    action(w, QStringLiteral("mnuRejstrik"))->trigger();
    QVERIFY(m_services->helpViewer.requests.isEmpty());
    const QList<zorvatel::platform::Message> &shown = m_services->messageBoxes.shown;
    QCOMPARE(shown.size(), 2);
    // The contents entry and the index entry show different texts, and both are compared exactly,
    // letter case included.
    QCOMPARE(shown.at(0).text, QStringLiteral("Nemohu zobrazit soubor Nápovědy."));
    QCOMPARE(shown.at(1).text, QStringLiteral("Nemohu zobrazit soubor nápovědy."));
    for (const zorvatel::platform::Message &message : shown) {
        // Both notices carry the municipalities window's title, since frmPsc is the window that
        // asked.
        QCOMPARE(message.title, QStringLiteral("K.R.T. software  Zorvatel - Databáze obcí a PSČ"));
        QCOMPARE(message.icon, zorvatel::platform::MessageIcon::Information);
        QCOMPARE(message.buttons, zorvatel::platform::MessageButtons::Ok);
    }
}

void TestNavigation::toolsAndWebLinksGoToTheDesktop()
{
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(QStringLiteral("frmMinisterstva")));
    action(w, QStringLiteral("mnuText"))->trigger();
    action(w, QStringLiteral("mnuCalc"))->trigger();
    action(w, QStringLiteral("mnuCalc"))->trigger();
    // Each trigger starts its tool again. Two triggers of mnuCalc give two "calculator" entries.
    QCOMPARE(
        m_services->launcher.started,
        (QStringList{QStringLiteral("word processor"), QStringLiteral("calculator"), QStringLiteral("calculator")}));

    w->searchList()->search(QStringLiteral("Ministerstvo zdrav"));
    // Return in the search editor opens the found record, which fills Text2 with its web address.
    QTest::keyClick(w->searchList()->editor(), Qt::Key_Return);
    QCOMPARE(zorvatel::testing::boxNamed(w, QStringLiteral("Text2"))->text(), QStringLiteral("mzd.gov.cz"));
    QTest::mouseClick(zorvatel::testing::boxNamed(w, QStringLiteral("Text2")), Qt::LeftButton);
    w->findChild<QPushButton *>(QStringLiteral("ARButton5"))->click();
    QCOMPARE(m_services->launcher.opened,
             (QStringList{QStringLiteral("https://mzd.gov.cz"), QStringLiteral("https://mzd.gov.cz")}));
    // An empty address opens nothing, silently.
    zorvatel::testing::boxNamed(w, QStringLiteral("Text2"))->clear();
    w->findChild<QPushButton *>(QStringLiteral("ARButton5"))->click();
    QCOMPARE(m_services->launcher.opened.size(), 2);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    // Anything but a web page opens nothing either, and the user is told.
    for (const QString &value : {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                                 QStringLiteral("smb://host/share")}) {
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

void TestNavigation::aboutOpensOnceAndDialsTheMaker()
{
    QWidget *w = open(QStringLiteral("frmFu"));
    action(w, QStringLiteral("mnuAbout"))->trigger();
    QWidget *about = m_shell->windows().find(kindNamed(QStringLiteral("frmAbout")));
    QVERIFY(about);
    // The About window is owned by the window it was opened from.
    QCOMPARE(about->parentWidget(), w);
    auto *slogan = about->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(slogan->isVisible());
    auto *aboutWindow = qobject_cast<zorvatel::help::AboutWindow *>(about);
    QVERIFY(aboutWindow);
    // fireTimer runs one blink step, which hides the slogan.
    QVERIFY(zorvatel::testing::fireTimer(aboutWindow->blinkTimer()));
    QVERIFY(!slogan->isVisible());
    // Again: the same window, its blinking going on where it was.
    action(w, QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmAbout"))), about);
    QVERIFY(!slogan->isVisible());

    about->findChild<QPushButton *>(QStringLiteral("ARButton1"))->click();
    // After these two clicks a hotline dial dialog is open as a top-level window, with its number
    // filled in and the dial button enabled.
    about->findChild<QPushButton *>(QStringLiteral("ARButton4"))->click();
    QWidget *dial = m_shell->windows().find(kindNamed(QStringLiteral("frmDialhotline")));
    QVERIFY(dial);
    QVERIFY(!dial->parentWidget());
    QCOMPARE(dial->findChild<QLineEdit *>(QStringLiteral("txtNumber"))->text(), QStringLiteral("012345679"));
    QVERIFY(dial->findChild<QPushButton *>(QStringLiteral("cmdDial"))->isEnabled());
    // The dial dialog is not among the directory window's children, so closing that window does
    // not take it.
    QCOMPARE(w->findChildren<zorvatel::telephony::DialDialog *>().size(), 0);

    // Its own window: it stays when the About window and its owner close.
    w->close();
    // Closing the owner takes the About window with it, while the parentless dial dialog stays
    // open.
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmAbout"))));
    QVERIFY(m_shell->windows().isOpen(kindNamed(QStringLiteral("frmDialhotline"))));
}

namespace {

// The notes of a file as "name|text", in order.
QStringList notesIn(const QString &path)
{
    QStringList all;
    // storedNotes reads the file in its stored order. The helper joins each note's name and text
    // with a bar, as in "Porada|v úterý".
    for (const zorvatel::testing::StoredNote &note : zorvatel::testing::storedNotes(path))
        all << note.name + QLatin1Char('|') + note.text;
    return all;
}

// A notes file of its own for a test, holding the notes given.
QString freshNotes(const QString &folder, const QList<QPair<QString, QString>> &notes)
{
    // Removes any notes file left by an earlier test, so the new file holds only the notes given.
    // QFile::remove simply returns false when there is none.
    QFile::remove(zorvatel::database::notesDatabasePath(folder));
    return zorvatel::testing::makeNotesFile(folder, notes);
}

} // namespace

void TestNavigation::aSavedRecordIsOneNote()
{
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QStringLiteral("v úterý")}});
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(QStringLiteral("frmMinisterstva")));
    // With nothing saved yet, showing the saved records gives a notice and opens no notes window.
    action(w, QStringLiteral("mnuZobrazit"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text, QStringLiteral("Zatím není uložen žádný záznam."));
    QVERIFY(!m_shell->windows().isOpen(WindowKind::Notes));

    // showRecord returns false when the record cannot be shown, which would leave nothing to save.
    QVERIFY(w->showRecord(12));
    action(w, QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text, QStringLiteral("Záznam je uložen mezi poznámky."));
    // A saved record becomes one note. Its name is the record name followed by the directory in
    // parentheses, then a bar and the date. The body lists the fields one per line, joined with
    // CRLF.
    const QString health = QStringLiteral("Ministerstvo zdravotnictví (Ministerstva)|12-24-1999\r\n"
                                          "Název : Ministerstvo zdravotnictví\r\n"
                                          "Adresa : Palackého náměstí 375/4\r\n"
                                          "Město : Praha 2\r\n"
                                          "PSČ : 128 01\r\n"
                                          "Telefon : 224 971 111\r\n"
                                          "FAX : 224 972 111\r\n"
                                          "Internet mzd.gov.cz");
    QCOMPARE(notesIn(path), (QStringList{QStringLiteral("Porada|v úterý"), health}));

    // Saved again on another day: the same note, brought up to date.
    m_services->clock.date = QDate(2026, 12, 13);
    action(w, QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Uložený záznam je v poznámkách aktualizován."));
    QCOMPARE(notesIn(path).size(), 2);
    QVERIFY(notesIn(path).last().contains(QStringLiteral("|12-13-2026\r\nNázev : Ministerstvo zdravotnictví")));

    // A remark typed into the note stays when the record is kept again.
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *typed = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    QVERIFY(typed);
    QTRY_COMPARE(typed->jumpList()->count(), 2);
    // The jump list is searched for the note's name, and the window jumps to that note.
    typed->jumpTo(typed->jumpList()->findText(QStringLiteral("Ministerstvo zdravotnictví (Ministerstva)")));
    QTextCursor end(typed->textBox()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nvolat ráno"));
    typed->close();
    // The closed notes window is deleted now, so that the next save does not meet it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services->clock.date = QDate(2026, 12, 14);
    action(w, QStringLiteral("mnuSave"))->trigger();
    // Saving again rewrites the record's lines but keeps what was typed after them. The message
    // says so, and the remark stays at the end of the text.
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Uložený záznam je v poznámkách aktualizován. Co jste do jeho poznámky sami napsali, v ní "
                            "zůstalo."));
    QVERIFY(notesIn(path).last().contains(QStringLiteral("|12-14-2026\r\nNázev : Ministerstvo zdravotnictví")));
    QVERIFY(notesIn(path).last().endsWith(QStringLiteral("Internet mzd.gov.cz\r\nvolat ráno")));

    // Another record, while the notes window is open: it lists the new note.
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    QVERIFY(notes);
    QTRY_COMPARE(notes->jumpList()->count(), 2);
    QVERIFY(w->showRecord(1));
    w->findChild<QAction *>(QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(notesIn(path).size(), 3);
    QCOMPARE(notes->jumpList()->count(), 3);

    // "Zobrazit uložené záznamy" stands on the record saved last.
    notes->close();
    // Reopened through "show saved records", the notes window is owned by the directory window and
    // stands on the note saved last, which comes from record 1.
    action(w, QStringLiteral("mnuZobrazit"))->trigger();
    notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    QVERIFY(notes);
    QCOMPARE(notes->parentWidget(), w);
    QCOMPARE(notes->nameBox()->text(), QStringLiteral("Ministerstvo dopravy (Ministerstva)"));

    // A notes file that is not there: the user is told, and nothing is made.
    notes->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the file deleted, saving must report the failure and must not create a new file.
    QVERIFY(QFile::remove(path));
    action(w, QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Záznam se nepodařilo uložit: soubor poznámek neexistuje nebo ho nelze otevřít."));
    QVERIFY(!QFile::exists(path));
}

void TestNavigation::searchOpensTheFoundRecordInItsWindow()
{
    QWidget *banks = open(QStringLiteral("frmBanky"));
    action(banks, QStringLiteral("mnuHled"))->trigger();
    auto *search = qobject_cast<zorvatel::searchwindow::SearchWindow *>(
        m_shell->windows().find(kindNamed(QStringLiteral("frmHledani"))));
    QVERIFY(search);
    // The search window is owned by the window it was opened from.
    QCOMPARE(search->parentWidget(), banks);
    // unnamedControls lists controls without an object name, and none are allowed here.
    QCOMPARE(zorvatel::testing::unnamedControls(search), QStringList());

    // Typed as a user types, Enter in the field opens the first result.
    QTest::keyClicks(search->field(), QStringLiteral("zdrav palack"));
    // Results may arrive after typing ends, so the test waits until the search reports itself
    // settled.
    QTRY_VERIFY(search->isSettled());
    QCOMPARE(search->statusLabel()->text(), QStringLiteral("Nalezeno záznamů: 1"));
    const QAbstractItemModel *results = search->results()->model();
    QCOMPARE(results->rowCount(), 1);
    // Results are grouped by directory. A group row shows its caption and the number of hits, and
    // each hit is a child row that starts with the name and the address.
    QCOMPARE(results->index(0, 0).data().toString(), QStringLiteral("Ministerstva (1)"));
    QVERIFY(results->index(0, 0, results->index(0, 0))
                .data()
                .toString()
                .startsWith(QStringLiteral("Ministerstvo zdravotnictví, Palackého náměstí 375/4")));
    // Return in the field opens the first result. That switches to the ministries window and shows
    // the found record there.
    QTest::keyClick(search->field(), Qt::Key_Return);
    QVERIFY(switchEnded());
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmMinisterstva")});
    auto *ministries =
        qobject_cast<zorvatel::directories::DirectoryWindow *>(m_shell->windows().find(WindowKind::Ministerstva));
    QCOMPARE(zorvatel::testing::boxNamed(ministries, QStringLiteral("txtNazev"))->text(),
             QStringLiteral("Ministerstvo zdravotnictví"));
    // The search stays, now with the window switched to.
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmHledani"))), search);
    // The search window is moved under the window it switched to, so it stays open.
    QCOMPARE(search->parentWidget(), ministries);

    // By keyboard alone: down into the results, down to a post office, Enter.
    search->field()->clear();
    QTest::keyClicks(search->field(), QStringLiteral("brno 602"));
    QTRY_VERIFY(search->isSettled());
    // Down in the field moves keyboard focus into the result tree.
    QTest::keyClick(search->field(), Qt::Key_Down);
    // The results are where the window's keyboard input goes, active or not.
    QCOMPARE(search->focusWidget(), search->results());
    QModelIndex chosen;
    // Finds the municipalities group and takes its first child. The order of the groups is not
    // assumed.
    for (int group = 0; group < results->rowCount(); ++group) {
        if (results->index(group, 0).data().toString().startsWith(QStringLiteral("Obce a PSČ")))
            chosen = results->index(0, 0, results->index(group, 0));
    }
    QVERIFY(chosen.isValid());
    search->results()->setCurrentIndex(chosen);
    // Return on a result in the tree opens it too, here switching to frmPsc.
    QTest::keyClick(search->results(), Qt::Key_Return);
    QVERIFY(switchEnded());
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmPsc")});
    auto *places = qobject_cast<zorvatel::directories::DirectoryWindow *>(m_shell->windows().find(WindowKind::Psc));
    QCOMPARE(zorvatel::testing::boxNamed(places, QStringLiteral("txtNazev"))->text(), QStringLiteral("Brno"));
    QVERIFY(zorvatel::testing::boxNamed(places, QStringLiteral("txtPsc"))->text().startsWith(QStringLiteral("602")));

    // Nothing found says so.
    search->field()->setText(QStringLiteral("xyzzy"));
    QTRY_VERIFY(search->isSettled());
    QCOMPARE(search->statusLabel()->text(), QStringLiteral("Nic nenalezeno."));
    // With nothing found the model has no rows, not even group rows.
    QCOMPARE(results->rowCount(), 0);
}

void TestNavigation::backupWindowCopiesAndRestoresTheNotes()
{
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QStringLiteral("v úterý")}});
    // The folder for backup copies, kept apart from the notes file.
    const QString folder = m_dir.filePath(QStringLiteral("zálohy"));
    QWidget *w = open(QStringLiteral("frmFu"));
    action(w, QStringLiteral("mnuZaloha"))->trigger();
    auto *backup =
        qobject_cast<zorvatel::notes::BackupWindow *>(m_shell->windows().find(kindNamed(QStringLiteral("frmZaloha"))));
    QVERIFY(backup);
    QCOMPARE(backup->parentWidget(), w);
    QCOMPARE(zorvatel::testing::unnamedControls(backup), QStringList());

    // The first copy asks for the folder, which is remembered.
    auto *backUpButton = backup->findChild<QPushButton *>(QStringLiteral("cmdZalohovat"));
    backUpButton->click();
    // The folder chooser has no queued answer, so it counts as cancelled. No copy is made and no
    // folder is remembered.
    QCOMPARE(backup->copiesList()->count(), 0); // the choice was cancelled
    // One answer is queued for the next time the folder is asked.
    m_services->folderChooser.answers << folder;
    backUpButton->click();
    QCOMPARE(backup->folder(), folder);
    QCOMPARE(backup->copiesList()->count(), 1);
    // A copy is listed by the fixture clock's date and time, and its file is named "zorpoz-"
    // followed by that date and the time as hhmmss.
    QCOMPARE(backup->copiesList()->item(0)->text(), QStringLiteral("24. 12. 1999 10:30:00"));
    QCOMPARE(backup->statusLabel()->text(),
             QStringLiteral("Záloha je uložena v souboru zorpoz-1999-12-24-103000.mdb."));

    // A note being edited is stored before the copy is taken.
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    // Renamed in the open notes window without a save. The copy taken next must already hold the
    // new name.
    notes->nameBox()->setText(QStringLiteral("Porada ve středu"));
    m_services->clock.time = QTime(11, 0);
    backUpButton->click();
    QCOMPARE(backup->copiesList()->count(), 2);
    // The newest copy is listed first. Its file path is stored under Qt::UserRole, which lets the
    // test read the copy itself.
    QCOMPARE(notesIn(backup->copiesList()->item(0)->data(Qt::UserRole).toString()),
             QStringList{QStringLiteral("Porada ve středu|v úterý")});

    // The older copy put back, after a confirmation that is first refused.
    backup->copiesList()->setCurrentRow(1);
    // The first confirmation is refused, so the notes must still hold the renamed note.
    m_services->messageBoxes.answers << zorvatel::platform::MessageAnswer::Cancel;
    backup->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada ve středu|v úterý")});
    // The time of the second attempt gives the name of the file in which the current notes are
    // kept.
    m_services->clock.time = QTime(11, 30);
    backup->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
    // The confirmation names the copy's time and counts the notes the restore would change or
    // remove: one here.
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Obnovit poznámky ze zálohy z 24. 12. 1999 10:30:00? Z poznámek uložených nyní "
                            "obnovení změní nebo odstraní 1 poznámku. Současné poznámky se předtím uloží jako "
                            "zvláštní záloha."));
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|v úterý")});
    // The open notes window shows the restored name.
    QCOMPARE(notes->nameBox()->text(), QStringLiteral("Porada"));
    // The current notes are saved before restoring, in a file marked "pred-obnovou" that carries
    // the 11:30 time.
    const QString kept = QDir(folder).filePath(QStringLiteral("zorpoz-pred-obnovou-1999-12-24-113000.mdb"));
    QCOMPARE(notesIn(kept), QStringList{QStringLiteral("Porada ve středu|v úterý")});
    QVERIFY(backup->statusLabel()->text().contains(QStringLiteral("zorpoz-pred-obnovou-1999-12-24-113000.mdb")));
    // The notes it replaced are offered too, marked.
    QCOMPARE(backup->copiesList()->count(), 3);
    QCOMPARE(backup->copiesList()->item(0)->text(), QStringLiteral("24. 12. 1999 11:30:00 (před obnovením)"));

    // A file that is not a notes file under a copy's name is refused.
    QVERIFY(QFile::copy(zorvatel::database::directoryDatabasePath(m_dir.path()),
                        QDir(folder).filePath(QStringLiteral("zorpoz-1999-12-24-120000.mdb"))));
    m_services->clock.time = QTime(12, 30);
    backUpButton->click();
    // The list is ordered by time in the file name. The 12:30 copy made by the click is row 0, so
    // the 12:00 file lands at row 1.
    QCOMPARE(backup->copiesList()->item(1)->text(), QStringLiteral("24. 12. 1999 12:00:00"));
    backup->copiesList()->setCurrentRow(1);
    backup->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
    // Restoring from that file is refused with a message naming it, and the notes are left as they
    // were.
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Soubor zorpoz-1999-12-24-120000.mdb není úplná záloha poznámek, proto z něj poznámky "
                            "obnovit nelze. Současné poznámky zůstaly, jak byly."));
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|v úterý")});
}

namespace {

// A text as a tooltip or label shows it, read by a document that keeps
// every picture or file it is asked to load.
class ShownText : public QTextDocument
{
public:
    // Parses the text as a tooltip or label would. Qt::mightBeRichText decides between HTML and
    // plain text.
    explicit ShownText(const QString &text)
    {
        if (Qt::mightBeRichText(text))
            setHtml(text);
        else
            setPlainText(text);
    }
    // Every resource the document tried to load, in order. It must stay empty for text shown as
    // written.
    QStringList loaded;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // Recorded before the base class loads, so that even a load that fails is counted.
        loaded << name.toString();
        return QTextDocument::loadResource(type, name);
    }
};

} // namespace

void TestNavigation::valuesAreShownAsTextEverywhere_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("picture")
        << QStringLiteral("Úřad <img src=\"%1\"> obrázek").arg(QFINDTESTDATA("tst_navigation.cpp"));
    // A device without end, with a huge declared size. Loading it would never finish.
    QTest::newRow("endless picture") << QStringLiteral("<img src=\"/dev/zero\" width=40000 height=40000>");
    QTest::newRow("link") << QStringLiteral("<a href=\"file:///etc/passwd\">klikni</a>");
    QTest::newRow("bold") << QStringLiteral("<b>tučně</b> & <i>kurzíva</i>");
    QTest::newRow("entities") << QStringLiteral("&lt;b&gt; &amp;");
    QString tables;
    // Three thousand nested, unclosed tables after "<qt>", which forces the rich text path.
    for (int i = 0; i < 3000; ++i)
        tables += QStringLiteral("<table><tr><td>");
    QTest::newRow("deep tables") << QStringLiteral("<qt>") + tables + QStringLiteral("hluboko");
}

// A value of a record or a note's name that looks like markup shows as
// written wherever it appears (the list's and the search's tooltips, the
// jump list), and nothing it names is loaded.
void TestNavigation::valuesAreShownAsTextEverywhere()
{
    QFETCH(QString, value);
    // A database, notes file, services and shell of their own. The edit below thus never reaches
    // the shared fixture database.
    QTemporaryDir dir;
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(dir.path()).isEmpty());
    const QString directories = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // Single quotes in the value are doubled for the SQL literal. The "zzmarkup" prefix marks the
    // row, so it can be found again in the list and in the search.
    QVERIFY(zorvatel::testing::runSql(directories,
                                      {QStringLiteral("UPDATE MINISTERSTVA SET \"Název\" = 'zzmarkup %1' WHERE ID = 1")
                                           .arg(QString(value).replace(QLatin1Char('\''), QStringLiteral("''")))}));
    // The same value becomes a note's name, for the notes window's jump list.
    QVERIFY(!zorvatel::testing::makeNotesFile(dir.path(), {{value, QStringLiteral("text")}}).isEmpty());
    // Services are declared before the shell, so the shell is destroyed first when the scope ends.
    TestServices services(dir.path());
    Shell shell(services.services);
    // The tooltip is parsed as Qt would show it. Its plain text must equal the shown text, with
    // runs of whitespace folded, and nothing may be loaded.
    const auto shownAsWritten = [&](const QString &tip, const QString &written) {
        ShownText shown(tip);
        QCOMPARE(shown.toPlainText().simplified(), written.simplified());
        QCOMPARE(shown.loaded, QStringList());
    };

    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(&shell.windows().show(WindowKind::Ministerstva));
    const QAbstractItemModel *list = w->searchList()->model();
    QModelIndex row;
    // Scans every row, because the marked row's position in the list is not known.
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->index(r, 0).data().toString().startsWith(QStringLiteral("zzmarkup")))
            row = list->index(r, 0);
    }
    QVERIFY(row.isValid());
    // As the list shows it (a huge value cut short).
    QVERIFY((QStringLiteral("zzmarkup ") + value).startsWith(row.data().toString().chopped(1)));
    shownAsWritten(row.data(Qt::ToolTipRole).toString(), row.data().toString());

    action(w, QStringLiteral("mnuHled"))->trigger();
    auto *search = qobject_cast<zorvatel::searchwindow::SearchWindow *>(shell.windows().find(WindowKind::Search));
    QVERIFY(search);
    QTest::keyClicks(search->field(), QStringLiteral("zzmarkup"));
    QTRY_VERIFY(search->isSettled());
    const QAbstractItemModel *results = search->results()->model();
    QCOMPARE(results->rowCount(), 1);
    // The first hit under the first group. Only one group exists because exactly one record
    // matches.
    const QModelIndex found = results->index(0, 0, results->index(0, 0));
    QVERIFY(found.data().toString().contains(QStringLiteral("zzmarkup")));
    shownAsWritten(found.data(Qt::ToolTipRole).toString(), found.data().toString());

    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(shell.windows().find(WindowKind::Notes));
    QVERIFY(notes);
    QTRY_COMPARE(notes->jumpList()->count(), 1);
    // The jump list entry is checked in the same way as the list row, by prefix after dropping its
    // last character.
    QVERIFY(value.startsWith(notes->jumpList()->itemText(0).chopped(1)));
    shownAsWritten(notes->jumpList()->itemData(0, Qt::ToolTipRole).toString(), notes->jumpList()->itemText(0));
    // The name box holds the value exactly, markup included.
    QCOMPARE(notes->nameBox()->text(), value);

    // Every window is closed through the registry, and the deferred deletions are flushed. That
    // happens before the shell and services on the stack are destroyed.
    for (const WindowKind open : shell.windows().openWindows())
        shell.windows().close(open);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Konec, closing the directory window, or the system asking the program to
// end, while the notes window holds an edit the file will not take (another
// program holds it): the user is asked, and nothing ends until they choose.
void TestNavigation::leavingNeverDropsAnEdit_data()
{
    // "Konec" triggers the exit entry, "close" closes the directory window, and "signal" stands
    // for the system asking the program to end.
    QTest::addColumn<QString>("how");
    QTest::newRow("Konec") << QStringLiteral("Konec");
    QTest::newRow("closing the window") << QStringLiteral("close");
    QTest::newRow("the system asks") << QStringLiteral("signal");
}

void TestNavigation::leavingNeverDropsAnEdit()
{
    QFETCH(QString, how);
    // A note with empty text, which the notes window opens ready for editing.
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QString()}});
    QVERIFY(!path.isEmpty());
    QWidget *w = open(QStringLiteral("frmFu"));
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    QVERIFY(notes);
    notes->textBox()->setPlainText(QStringLiteral("nesmí se ztratit"));
    QString error;
    // A writable connection of its own that takes the write lock with BEGIN IMMEDIATE. While this
    // transaction stays open, the notes window cannot store its edit.
    auto holder = zorvatel::database::Database::open(
        path, zorvatel::database::Database::Options().writable().ownConnection(), &error);
    QVERIFY2(holder && holder->run(QStringLiteral("BEGIN IMMEDIATE"), &error), qPrintable(error));

    // Each row leaves in its own way. terminate(true) is the path where a box can be shown, while
    // terminate(false) is tested as headless below.
    const auto leave = [&] {
        if (how == QLatin1String("Konec"))
            action(w, QStringLiteral("mnuKonec"))->trigger();
        else if (how == QLatin1String("close"))
            w->close();
        else
            m_shell->terminate(true);
    };
    auto &boxes = m_services->messageBoxes;
    // Stay: nothing closes, the edit is still there.
    boxes.answers = {zorvatel::platform::MessageAnswer::Cancel};
    leave();
    QCOMPARE(boxes.shown.size(), 1);
    // The message names the note that could not be stored and offers Retry, Discard and Cancel.
    QVERIFY(boxes.shown.last().text.startsWith(QStringLiteral("Poznámku „Porada“ se nepodařilo uložit: ")));
    QCOMPARE(boxes.shown.last().buttons, zorvatel::platform::MessageButtons::RetryDiscardCancel);
    QVERIFY(w->isVisible());
    // Nothing has moved toward ending: no Terminate window is open and the process was not ended.
    QVERIFY(!m_shell->windows().isOpen(WindowKind::Terminate));
    QCOMPARE(m_services->process.ends, 0);
    QCOMPARE(notes->textBox()->toPlainText(), QStringLiteral("nesmí se ztratit"));

    // Try again while the file is still held: asked again; by then the
    // other program has let go, and the second try stores it.
    boxes.answers = {zorvatel::platform::MessageAnswer::Retry, zorvatel::platform::MessageAnswer::Retry};
    // Runs each time a box is shown. At three boxes in total, counting the earlier Cancel, it
    // releases the lock before the answer is used.
    boxes.whenShown = [&] {
        if (boxes.shown.size() == 3)
            holder->run(QStringLiteral("ROLLBACK"), nullptr);
    };
    leave();
    // Cleared so that no later box can run a hook whose captured holder may already be gone.
    boxes.whenShown = nullptr;
    QCOMPARE(boxes.shown.size(), 3);
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|nesmí se ztratit")});
    // Once the edit is stored, leaving completes in its own way. Konec opens the Terminate window,
    // the system request ends the process once, and closing hides the directory window.
    if (how == QLatin1String("Konec"))
        QVERIFY(m_shell->windows().isOpen(WindowKind::Terminate));
    else if (how == QLatin1String("signal"))
        QCOMPARE(m_services->process.ends, 1);
    else
        QVERIFY(!w->isVisible());
}

// Without a screen nobody can answer: what can be stored is stored, and the
// log says what could not be.
void TestNavigation::endingWithoutAScreenStoresWhatItCan()
{
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QString()}});
    QWidget *w = open(QStringLiteral("frmPsc"));
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    // Edited without a save, so only the shutdown can try to store it.
    notes->textBox()->setPlainText(QStringLiteral("zavolat"));
    QString error;
    auto holder = zorvatel::database::Database::open(
        path, zorvatel::database::Database::Options().writable().ownConnection(), &error);
    // The write lock is taken as in leavingNeverDropsAnEdit, so the store at shutdown fails.
    QVERIFY(holder && holder->run(QStringLiteral("BEGIN IMMEDIATE"), &error));
    // The failure must be logged as a warning. ignoreMessage also makes the test fail if that
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("an edited note could not be stored")));
    // With false no box is shown. The process ends once and every window closes, even though the
    // edit could not be stored.
    m_shell->terminate(false);
    QCOMPARE(m_services->process.ends, 1);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QVERIFY(m_shell->windows().openWindows().isEmpty());
    holder->run(QStringLiteral("ROLLBACK"), nullptr);
    // After the rollback the file still holds the note as first made, with empty text.
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|")});
}

// QTEST_MAIN makes the QApplication that widgets need and runs the tests. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
