/*
 * Tests how the directory windows hand over to one another: from a directory-menu entry, from the
 * chooser window frmOpen and from the search window frmHledani. The tests use the
 * NavigationFixture helpers open, action, chooserFrom, switchEnded and openDirectoryWindows, along
 * with its m_events list of "opened X" and "closed X" lines and its directoryWindows list. Before
 * the action under test a test clears m_events, so the lines that follow belong to that action
 * alone. A switch is expected to show the pause window frmPauza, open the target, close the pause
 * and only then close the old window. Picking the window already open instead shows a notice and
 * leaves everything as it was.
 */
#include "NavigationFixture.h"

namespace {

// The 27 directory entries and, for switch entries, their window.
const QList<QPair<QString, QString>> &directoryEntries()
{
    // Built once on the first call and shared after that; the 27 entries are in menu order. An
    // empty second value marks an entry that opens the chooser, and only four entries name a
    // window.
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

// The caption used in the "already here" notice; any name other than the three checked, which for
// the callers here means frmFu, gets "Finanční úřady".
QString directoryCaption(const QString &form)
{
    if (form == QLatin1String("frmMinisterstva"))
        return QStringLiteral("Ministerstva");
    if (form == QLatin1String("frmBanky"))
        return QStringLiteral("Banky");
    if (form == QLatin1String("frmPsc"))
        return QStringLiteral("Obce a PSČ");
    return QStringLiteral("Finanční úřady");
}

} // namespace

// Moving between the directory windows: from the menu, from the chooser and to a record the search found.
class TestSwitching : public zorvatel::testing::NavigationFixture
{
    Q_OBJECT

private Q_SLOTS:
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
    void searchOpensTheFoundRecordInItsWindow();
};

// One row for every pair of window and directory entry, named "window/entry", for example
// "frmFu/mnuBanky".
void TestSwitching::everyDirectoryEntryRoutes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("target"); // empty: the chooser
    for (const QString &window : directoryWindows) {
        for (const auto &[entry, target] : directoryEntries())
            QTest::newRow(qPrintable(window + QLatin1Char('/') + entry)) << window << entry << target;
    }
}

void TestSwitching::everyDirectoryEntryRoutes()
{
    QFETCH(QString, window);
    QFETCH(QString, entry);
    QFETCH(QString, target);
    QWidget *w = open(window);
    QAction *a = action(w, entry);
    QVERIFY(a);
    // Cleared after open(), so the events recorded while opening the window do not count toward
    // this entry.
    m_events.clear();
    a->trigger();
    // switchEnded must report true before any result is checked.
    QVERIFY(switchEnded());

    // The outcome depends on the entry: no target opens the chooser, the window's own target gives
    // the notice, and any other target switches.
    if (target.isEmpty()) {
        // The chooser, owned by the window, which stays.
        QWidget *chooser = m_shell->windows().find(kindNamed(QStringLiteral("frmOpen")));
        QVERIFY(chooser);
        QCOMPARE(chooser->parentWidget(), w);
        // Opening the chooser beeps exactly once and leaves the directory window open.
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
        // The notice case must open and close no window at all.
        QVERIFY(m_events.isEmpty());
    } else {
        // Pause shown, the target loaded anew, pause closed, then the old window.
        QCOMPARE(m_events,
                 (QStringList{QStringLiteral("opened frmPauza"), QStringLiteral("opened ") + target,
                              QStringLiteral("closed frmPauza"), QStringLiteral("closed ") + window}));
        // Only the target remains, the pause is gone and no message box was shown.
        QCOMPARE(openDirectoryWindows(), QStringList{target});
        QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPauza"))));
        QVERIFY(m_services->messageBoxes.shown.isEmpty());
    }
}

void TestSwitching::noticeLeavesTheWindowAsItWas()
{
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(QStringLiteral("frmBanky")));
    QVERIFY(w);
    // A search text and a tab choice are set up so the test can check that the notice keeps both
    // unchanged.
    QTest::keyClicks(w->searchList()->editor(), QStringLiteral("Fio"));
    w->tabs()->setCurrentIndex(1);
    action(w, QStringLiteral("mnuBanky"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    QCOMPARE(w->tabs()->currentIndex(), 1);
    QCOMPARE(w->searchList()->text(), QStringLiteral("Fio"));
    // The same window object, not a newly loaded one.
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmBanky"))), w);
}

void TestSwitching::secondSwitchDuringTheFirstIsDropped()
{
    QWidget *w = open(QStringLiteral("frmMinisterstva"));
    QAction *toBanks = action(w, QStringLiteral("mnuBanky"));
    // Fires while the first switch lets events through.
    QTimer::singleShot(0, toBanks, [toBanks] { toBanks->trigger(); });
    action(w, QStringLiteral("mnuPsc"))->trigger();
    QVERIFY(switchEnded());
    // The wait gives a late second switch time to act, so its absence is meaningful.
    QTest::qWait(50);
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmPsc")});
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPauza"))));
    // The dropped switch never opened frmBanky, even briefly.
    QVERIFY(!m_events.contains(QStringLiteral("opened frmBanky")));
}

void TestSwitching::pauseNoticeHasItsTexts()
{
    // The pause window is opened directly so its size, title, cursor and three labels can be
    // checked without a switch.
    QWidget *pause = open(QStringLiteral("frmPauza"));
    QVERIFY(pause);
    QCOMPARE(pause->windowTitle(), QStringLiteral("K.R.T. software  ZORVATEL"));
    QCOMPARE(pause->size(), QSize(312, 124));
    QCOMPARE(pause->cursor().shape(), Qt::WaitCursor);
    QStringList texts;
    for (const char *name : {"Label1", "Label2", "Label3"})
        texts << pause->findChild<QLabel *>(QString::fromLatin1(name))->text();
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Čekejte prosím,"), QStringLiteral("nahrávám nová data dle Vašeho požadavku"),
                          QStringLiteral("Tato akce chvíli trvá")}));
}

void TestSwitching::chooserOpensTheChosenDirectory_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("target");
    // texts and targets are parallel lists: the entry at index i of texts opens the window at
    // index i of targets.
    const QStringList texts{QStringLiteral("Ministerstva"), QStringLiteral("Finanční úřady"),
                            QStringLiteral("Obce a PSČ"), QStringLiteral("Banky")};
    const QStringList targets{QStringLiteral("frmMinisterstva"), QStringLiteral("frmFu"), QStringLiteral("frmPsc"),
                              QStringLiteral("frmBanky")};
    for (int i = 0; i < texts.size(); ++i) {
        // Each choice is tested twice, picked from the list and typed into the edit field, since
        // both must lead to the same result.
        QTest::newRow(qPrintable(QStringLiteral("picked ") + texts[i])) << texts[i] << false << targets[i];
        QTest::newRow(qPrintable(QStringLiteral("typed ") + texts[i])) << texts[i] << true << targets[i];
    }
}

void TestSwitching::chooserOpensTheChosenDirectory()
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
    // ARButton2 confirms the choice.
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton2")), Qt::LeftButton);
    QVERIFY(switchEnded());

    QCOMPARE(openDirectoryWindows(), QStringList{target});
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmOpen"))));
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPauza"))));
    // The pause appears even when the chosen directory is the window already open.
    QVERIFY(m_events.contains(QStringLiteral("opened frmPauza")));
    // Choosing frmPsc from frmPsc keeps the existing window instead of loading it again.
    if (target == QLatin1String("frmPsc")) {
        // The window that opened the chooser: not loaded again.
        QCOMPARE(m_shell->windows().find(kindNamed(target)), w);
        QVERIFY(!m_events.contains(QStringLiteral("opened frmPsc")));
    } else {
        QVERIFY(m_events.contains(QStringLiteral("opened ") + target));
    }
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestSwitching::chooserWarnsOnAnyOtherText_data()
{
    // "(initial)" leaves the box untouched; the other rows are near misses, which shows that only
    // an exact offered text is accepted.
    QTest::addColumn<QString>("text"); // "(initial)": left as the chooser shows it
    QTest::newRow("untouched") << QStringLiteral("(initial)");
    QTest::newRow("empty") << QString();
    QTest::newRow("lower case") << QStringLiteral("banky");
    QTest::newRow("trailing blank") << QStringLiteral("Banky ");
}

void TestSwitching::chooserWarnsOnAnyOtherText()
{
    QFETCH(QString, text);
    QWidget *w = open(QStringLiteral("frmMinisterstva"));
    zorvatel::app::ChooserWindow *chooser = chooserFrom(w);
    QVERIFY(chooser);
    QCOMPARE(chooser->text(), QStringLiteral("Vyberte si databázi"));
    if (text != QLatin1String("(initial)"))
        chooser->box()->setEditText(text);
    // Captured so the test can check that the warning does not alter the text.
    const QString before = chooser->text();
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton2")), Qt::LeftButton);

    // One warning, after which the chooser stays, its text is unchanged and the directory window
    // is the same object.
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    const zorvatel::platform::Message &warning = m_services->messageBoxes.shown.first();
    QCOMPARE(warning.text, QStringLiteral("Není vybrána žádná databáze"));
    QCOMPARE(warning.title, QStringLiteral("Zorvatel upozornění"));
    QCOMPARE(warning.icon, zorvatel::platform::MessageIcon::Exclamation);
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmOpen"))), chooser);
    QCOMPARE(chooser->text(), before);
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmMinisterstva")});
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmMinisterstva"))), w);
}

void TestSwitching::chooserClosesTheOthersInOrder()
{
    // Every directory window is opened, so the chooser must close all but the target.
    for (const QString &name : directoryWindows)
        open(name);
    zorvatel::app::ChooserWindow *chooser = chooserFrom(m_shell->windows().find(kindNamed(QStringLiteral("frmPsc"))));
    chooser->box()->setEditText(QStringLiteral("Finanční úřady"));
    m_events.clear();
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton2")), Qt::LeftButton);
    QVERIFY(switchEnded());
    QStringList closedWindows;
    for (const QString &event : std::as_const(m_events)) {
        // mid(7) strips "closed " (seven characters), so "closed frmPsc" gives "frmPsc"; only
        // directory windows are kept.
        if (event.startsWith(QLatin1String("closed frm")) && directoryWindows.contains(event.mid(7)))
            closedWindows << event.mid(7);
    }
    // The others close in this order, and the target frmFu is never closed.
    QCOMPARE(closedWindows,
             (QStringList{QStringLiteral("frmBanky"), QStringLiteral("frmPsc"), QStringLiteral("frmMinisterstva")}));
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmFu")});
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmOpen"))));
}

void TestSwitching::chooserCancelAndSecondEntry()
{
    QWidget *w = open(QStringLiteral("frmBanky"));
    zorvatel::app::ChooserWindow *chooser = chooserFrom(w);
    QVERIFY(chooser);
    // Four choices are offered, in the same order as the captions.
    QCOMPARE(chooser->box()->count(), 4);
    QStringList offered;
    for (int i = 0; i < chooser->box()->count(); ++i)
        offered << chooser->box()->itemText(i);
    QCOMPARE(offered,
             (QStringList{QStringLiteral("Ministerstva"), QStringLiteral("Finanční úřady"),
                          QStringLiteral("Obce a PSČ"), QStringLiteral("Banky")}));

    // Picked again while open: brought forward, not loaded again.
    QCOMPARE(chooserFrom(w), chooser);
    QCOMPARE(m_services->beeper.beeps, 1);
    QCOMPARE(chooser->box()->count(), 4);

    // ARButton3 closes the chooser without switching, leaving the directory window as it was.
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ARButton3")), Qt::LeftButton);
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmOpen"))));
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmBanky")});
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmBanky"))), w);

    // A new chooser starts afresh, with a beep.
    QTest::qWait(10);
    zorvatel::app::ChooserWindow *again = chooserFrom(w);
    QVERIFY(again);
    // A new chooser beeps again and shows its starting text.
    QCOMPARE(m_services->beeper.beeps, 2);
    QCOMPARE(again->text(), QStringLiteral("Vyberte si databázi"));
}

void TestSwitching::searchOpensTheFoundRecordInItsWindow()
{
    QWidget *banks = open(QStringLiteral("frmBanky"));
    action(banks, QStringLiteral("mnuHled"))->trigger();
    auto *search = qobject_cast<zorvatel::searchwindow::SearchWindow *>(
        m_shell->windows().find(kindNamed(QStringLiteral("frmHledani"))));
    QVERIFY(search);
    // The search window is owned by the directory window that opened it.
    QCOMPARE(search->parentWidget(), banks);
    QCOMPARE(zorvatel::testing::unnamedControls(search), QStringList());

    // Typed as a user types, Enter in the field opens the first result.
    QTest::keyClicks(search->field(), QStringLiteral("zdrav palack"));
    QTRY_VERIFY(search->isSettled());
    QCOMPARE(search->statusLabel()->text(), QStringLiteral("Nalezeno záznamů: 1"));
    const QAbstractItemModel *results = search->results()->model();
    QCOMPARE(results->rowCount(), 1);
    // Top rows are groups whose text gives the directory and the number of matches; records are
    // their children.
    QCOMPARE(results->index(0, 0).data().toString(), QStringLiteral("Ministerstva (1)"));
    QVERIFY(results->index(0, 0, results->index(0, 0))
                .data()
                .toString()
                .startsWith(QStringLiteral("Ministerstvo zdravotnictví, Palackého náměstí 375/4")));
    // Enter in the field opens the first result and switches to its directory.
    QTest::keyClick(search->field(), Qt::Key_Return);
    QVERIFY(switchEnded());
    QCOMPARE(openDirectoryWindows(), QStringList{QStringLiteral("frmMinisterstva")});
    auto *ministries =
        qobject_cast<zorvatel::directories::DirectoryWindow *>(m_shell->windows().find(WindowKind::Ministerstva));
    QCOMPARE(zorvatel::testing::boxNamed(ministries, QStringLiteral("txtNazev"))->text(),
             QStringLiteral("Ministerstvo zdravotnictví"));
    // The search stays, now with the window switched to.
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmHledani"))), search);
    // The same search window survives the switch and is now owned by the window switched to.
    QCOMPARE(search->parentWidget(), ministries);

    // By keyboard alone: down into the results, down to a post office, Enter.
    search->field()->clear();
    QTest::keyClicks(search->field(), QStringLiteral("brno 602"));
    QTRY_VERIFY(search->isSettled());
    // Down in the field moves keyboard input into the results list.
    QTest::keyClick(search->field(), Qt::Key_Down);
    // The results are where the window's keyboard input goes, active or not.
    QCOMPARE(search->focusWidget(), search->results());
    QModelIndex chosen;
    // Picks the first record of the group whose text starts with "Obce a PSČ"; if several groups
    // matched, the last one would win.
    for (int group = 0; group < results->rowCount(); ++group) {
        if (results->index(group, 0).data().toString().startsWith(QStringLiteral("Obce a PSČ")))
            chosen = results->index(0, 0, results->index(group, 0));
    }
    QVERIFY(chosen.isValid());
    search->results()->setCurrentIndex(chosen);
    // Enter on a result opens that record, here switching to frmPsc.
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
    // The model read earlier is checked again, now holding no rows.
    QCOMPARE(results->rowCount(), 0);
}

QTEST_MAIN(TestSwitching)
#include "tst_switching.moc"
