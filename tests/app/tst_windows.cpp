/*
 * Tests, on a NavigationFixture whose shell (m_shell) and helpers open, find and close windows by
 * kind, how the windows a directory window opens are shown, owned and torn down. Each test opens a
 * window, triggers menu actions or clicks buttons by object name, then asks the shell's window
 * registry which kinds are open and which widget stands for each. The checks are that one kind
 * maps to one window, that windows opened from a directory window take it as parent and go when it
 * closes, and that a destroyed shell takes still-open or pending windows with it. The last test
 * seeds markup-like values into a fresh database and notes file and reads each tooltip back
 * through ShownText.
 */
#include "NavigationFixture.h"

namespace {

// A text as a tooltip or label shows it, read by a document that keeps
// every picture or file it is asked to load.
class ShownText : public QTextDocument
{
public:
    // Chooses HTML or plain text with Qt::mightBeRichText, the same test Qt::AutoText labels and
    // tooltips apply, so any markup in the text is parsed here just as it would be when shown.
    explicit ShownText(const QString &text)
    {
        if (Qt::mightBeRichText(text))
            setHtml(text);
        else
            setPlainText(text);
    }
    // Every resource name the document asked for, in request order; a value shown as written must
    // leave this empty.
    QStringList loaded;

protected:
    // Records the name before handing over to the base loader, so each request is counted whether
    // or not the base load finds anything.
    QVariant loadResource(int type, const QUrl &name) override
    {
        loaded << name.toString();
        return QTextDocument::loadResource(type, name);
    }
};

} // namespace

// The windows a directory window opens: each kind shown, owned and closed
// with its owner, and the values they show taken as text.
class TestWindows : public zorvatel::testing::NavigationFixture
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindOfWindowShows();
    void windowsLeftAtTheEndGoWithTheShell();
    void notesOpenOnceOwnedAndStoreWhenTheOwnerCloses();
    void dialDialogTakesTheNumberOnceAndCloseWithItsOwner_data();
    void dialDialogTakesTheNumberOnceAndCloseWithItsOwner();
    void aboutOpensOnceAndDialsTheMaker();
    void valuesAreShownAsTextEverywhere_data();
    void valuesAreShownAsTextEverywhere();
};

// For every kind, show() returns a window named windowName(kind), find() reports that same window,
// and a second show() hands back the existing window instead of making another.
void TestWindows::everyKindOfWindowShows()
{
    for (const WindowKind kind : zorvatel::app::allWindowKinds()) {
        QWidget &window = m_shell->windows().show(kind);
        QCOMPARE(window.objectName(), windowName(kind));
        QCOMPARE(m_shell->windows().find(kind), &window);
        // Shown again, it is the same window.
        QCOMPARE(&m_shell->windows().show(kind), &window);
    }
}

// Found by the monkey: the program ended (its event loop left) with windows
// open, and they were never deleted.
void TestWindows::windowsLeftAtTheEndGoWithTheShell()
{
    // The notes action needs a notes file to open; an empty path means the file could not be made.
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir.path(), {{QStringLiteral("Porada"), QString()}}).isEmpty());
    // A shell of its own, not the fixture's m_shell, so the test can destroy it while its windows
    // are still open.
    auto shell = std::make_unique<Shell>(m_services->services);
    QWidget *directory = &shell->windows().show(kindNamed(QStringLiteral("frmPsc")));
    action(directory, QStringLiteral("mnuPoznamky"))->trigger();
    const QPointer<QWidget> notes = shell->windows().find(kindNamed(QStringLiteral("frmPoznamky")));
    QVERIFY(notes);
    // The notes window is a child of the directory window, so it is deleted along with its owner.
    QCOMPARE(notes->parentWidget(), directory);
    const QPointer<QWidget> about = &shell->windows().show(kindNamed(QStringLiteral("frmAbout")));
    // Closed, and waiting to be deleted.
    const QPointer<QWidget> search = &shell->windows().show(kindNamed(QStringLiteral("frmHledani")));
    search->close();
    // Each QPointer turns null once its widget is destroyed, which is how the checks below see
    // that a window went.
    const QPointer<QWidget> owner = directory;

    // Destroying the shell must delete every window it showed, owners and children alike,
    // including the closed search window whose deferred delete has not yet run.
    shell.reset();
    QVERIFY(!owner);
    QVERIFY(!notes);
    QVERIFY(!about);
    QVERIFY(!search);
    // What was still to be deleted is not deleted twice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening notes from the menu and again from the ARButton4 button must reuse one notes window
// parented to the directory window, and a name typed into it is stored in the file when a switch
// to another directory closes that window.
void TestWindows::notesOpenOnceOwnedAndStoreWhenTheOwnerCloses()
{
    const QString path = zorvatel::testing::makeNotesFile(m_dir.path(), {{QStringLiteral("Porada"), QString()}});
    QVERIFY(!path.isEmpty());
    QWidget *w = open(QStringLiteral("frmPsc"));
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    QWidget *notes = m_shell->windows().find(kindNamed(QStringLiteral("frmPoznamky")));
    QVERIFY(notes);
    QCOMPARE(notes->parentWidget(), w);
    auto *button = w->findChild<QPushButton *>(QStringLiteral("ARButton4"));
    QCOMPARE(button->text(), QStringLiteral("&Poznámka"));
    button->click();
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmPoznamky"))), notes);
    // Exactly one NotesWindow among the owner's children shows the button click did not create a
    // second one.
    QCOMPARE(w->findChildren<zorvatel::notes::NotesWindow *>().size(), 1);

    auto *name = notes->findChild<QLineEdit *>(QStringLiteral("Text1"));
    QCOMPARE(name->text(), QStringLiteral("Porada"));
    name->setText(QStringLiteral("Porada v pondělí"));
    action(w, QStringLiteral("mnuMiin"))->trigger(); // switching closes the owner, and the notes with it
    // The switch must have finished before the notes window can be checked as closed and its edit
    // looked for in the file.
    QVERIFY(switchEnded());
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPoznamky"))));
    zorvatel::database::RecordSet stored;
    // A separate read-only record set reads the file, so the check sees what reached the file and
    // not what the notes window still holds.
    zorvatel::testing::readOnlySource(stored, path, QStringLiteral("Select NAZEV FROM POZNAMKY"));
    QVERIFY(stored.refresh());
    QCOMPARE(stored.field(QStringLiteral("NAZEV")), QStringLiteral("Porada v pondělí"));
}

// One row per directory window: the dial dialog's kind, two search texts that pick records with
// different numbers, and the object name of the box that shows a record's number. The
// municipalities row has no dialog.
void TestWindows::dialDialogTakesTheNumberOnceAndCloseWithItsOwner_data()
{
    QTest::addColumn<QString>("window");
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
    QTest::newRow("tax offices") << QStringLiteral("frmFu") << QStringLiteral("frmDialfu") << QStringLiteral("brno")
                                 << QStringLiteral("praha") << QStringLiteral("Text1");
    QTest::newRow("municipalities") << QStringLiteral("frmPsc") << QString() << QString() << QString() << QString();
}

void TestWindows::dialDialogTakesTheNumberOnceAndCloseWithItsOwner()
{
    QFETCH(QString, window);
    QFETCH(QString, dialog);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, numberBox);
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(window));
    auto *dialButton = w->findChild<QPushButton *>(QStringLiteral("ARButton1"));
    if (dialog.isEmpty()) {
        // A window without dialling has no ARButton1 at all.
        QVERIFY(!dialButton);
        return;
    }
    // Types the text into the search list's editor, runs the search and presses Return to make the
    // match the current record, then returns the number shown in numberBox for that record.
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
    // The dialog is parented to the directory window, which is why closing w at the end closes it
    // too.
    QCOMPARE(shown->parentWidget(), w);
    auto *box = shown->findChild<QLineEdit *>(QStringLiteral("txtNumber"));
    QCOMPARE(box->text(), number);

    // Another record, the dial button again: the same dialog, its first number.
    QVERIFY(choose(second) != number || number.isEmpty());
    dialButton->click();
    QCOMPARE(m_shell->windows().find(kindNamed(dialog)), shown);
    QCOMPARE(box->text(), number);

    // Closing the owner takes its dialog with it, so the dialog's kind is no longer open.
    w->close();
    QVERIFY(!m_shell->windows().isOpen(kindNamed(dialog)));
}

// The About window is shown once per owner and keeps its blink state when asked for again; its
// buttons lead to a hotline dial dialog that has no parent.
void TestWindows::aboutOpensOnceAndDialsTheMaker()
{
    QWidget *w = open(QStringLiteral("frmFu"));
    action(w, QStringLiteral("mnuAbout"))->trigger();
    QWidget *about = m_shell->windows().find(kindNamed(QStringLiteral("frmAbout")));
    QVERIFY(about);
    QCOMPARE(about->parentWidget(), w);
    auto *slogan = about->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(slogan->isVisible());
    auto *aboutWindow = qobject_cast<zorvatel::help::AboutWindow *>(about);
    QVERIFY(aboutWindow);
    // One firing of the blink timer hides the slogan, which was visible at first.
    QVERIFY(zorvatel::testing::fireTimer(aboutWindow->blinkTimer()));
    QVERIFY(!slogan->isVisible());
    // Again: the same window, its blinking going on where it was.
    action(w, QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(m_shell->windows().find(kindNamed(QStringLiteral("frmAbout"))), about);
    QVERIFY(!slogan->isVisible());

    about->findChild<QPushButton *>(QStringLiteral("ARButton1"))->click();
    about->findChild<QPushButton *>(QStringLiteral("ARButton4"))->click();
    QWidget *dial = m_shell->windows().find(kindNamed(QStringLiteral("frmDialhotline")));
    QVERIFY(dial);
    // No parent: the dial dialog is not a child of the About window.
    QVERIFY(!dial->parentWidget());
    QCOMPARE(dial->findChild<QLineEdit *>(QStringLiteral("txtNumber"))->text(), QStringLiteral("012345679"));
    QVERIFY(dial->findChild<QPushButton *>(QStringLiteral("cmdDial"))->isEnabled());
    // None of the owner's children is a DialDialog, so the dialog is not tied to the directory
    // window either.
    QCOMPARE(w->findChildren<zorvatel::telephony::DialDialog *>().size(), 0);

    // Its own window: it stays when the About window and its owner close.
    w->close();
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmAbout"))));
    QVERIFY(m_shell->windows().isOpen(kindNamed(QStringLiteral("frmDialhotline"))));
}

// Values a rich-text reader would treat as markup: an image of an existing file, an image of an
// endless device with a huge size, a link to a local file, formatting tags, entities and deeply
// nested tables. Each must come out as its own characters.
void TestWindows::valuesAreShownAsTextEverywhere_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("picture") << QStringLiteral("Úřad <img src=\"%1\"> obrázek").arg(QFINDTESTDATA("tst_windows.cpp"));
    QTest::newRow("endless picture") << QStringLiteral("<img src=\"/dev/zero\" width=40000 height=40000>");
    QTest::newRow("link") << QStringLiteral("<a href=\"file:///etc/passwd\">klikni</a>");
    QTest::newRow("bold") << QStringLiteral("<b>tučně</b> & <i>kurzíva</i>");
    QTest::newRow("entities") << QStringLiteral("&lt;b&gt; &amp;");
    // 3000 opened tables that never close, so the markup nests 3000 levels deep.
    QString tables;
    for (int i = 0; i < 3000; ++i)
        tables += QStringLiteral("<table><tr><td>");
    QTest::newRow("deep tables") << QStringLiteral("<qt>") + tables + QStringLiteral("hluboko");
}

// A value of a record or a note's name that looks like markup shows as
// written wherever it appears (the list's and the search's tooltips, the
// jump list), and nothing it names is loaded.
void TestWindows::valuesAreShownAsTextEverywhere()
{
    QFETCH(QString, value);
    // A fresh directory database and notes file in a temporary folder, so the altered records
    // never touch the fixture's files.
    QTemporaryDir dir;
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(dir.path()).isEmpty());
    const QString directories = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // Single quotes in the value are doubled to fit inside the SQL string literal (it's becomes
    // it''s); the zzmarkup prefix lets the row be found in the list.
    QVERIFY(zorvatel::testing::runSql(directories,
                                      {QStringLiteral("UPDATE MINISTERSTVA SET \"Název\" = 'zzmarkup %1' WHERE ID = 1")
                                           .arg(QString(value).replace(QLatin1Char('\''), QStringLiteral("''")))}));
    QVERIFY(!zorvatel::testing::makeNotesFile(dir.path(), {{value, QStringLiteral("text")}}).isEmpty());
    TestServices services(dir.path());
    // A shell on the fresh services, independent of m_shell.
    Shell shell(services.services);
    // A tip passes when a document that reads it as a tooltip would gives back the same text,
    // whitespace runs aside, and asked for no resource.
    const auto shownAsWritten = [&](const QString &tip, const QString &written) {
        ShownText shown(tip);
        QCOMPARE(shown.toPlainText().simplified(), written.simplified());
        QCOMPARE(shown.loaded, QStringList());
    };

    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(&shell.windows().show(WindowKind::Ministerstva));
    const QAbstractItemModel *list = w->searchList()->model();
    QModelIndex row;
    // Scans every row; the last one starting with zzmarkup is kept, and at least one must exist.
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->index(r, 0).data().toString().startsWith(QStringLiteral("zzmarkup")))
            row = list->index(r, 0);
    }
    QVERIFY(row.isValid());
    // As the list shows it (a huge value cut short).
    QVERIFY((QStringLiteral("zzmarkup ") + value).startsWith(row.data().toString().chopped(1)));
    // The tooltip must read back as exactly the text the list shows, not as parsed markup.
    shownAsWritten(row.data(Qt::ToolTipRole).toString(), row.data().toString());

    action(w, QStringLiteral("mnuHled"))->trigger();
    auto *search = qobject_cast<zorvatel::searchwindow::SearchWindow *>(shell.windows().find(WindowKind::Search));
    QVERIFY(search);
    QTest::keyClicks(search->field(), QStringLiteral("zzmarkup"));
    QTRY_VERIFY(search->isSettled());
    const QAbstractItemModel *results = search->results()->model();
    QCOMPARE(results->rowCount(), 1);
    // The single top-level result is a group; the record is its first child.
    const QModelIndex found = results->index(0, 0, results->index(0, 0));
    QVERIFY(found.data().toString().contains(QStringLiteral("zzmarkup")));
    shownAsWritten(found.data(Qt::ToolTipRole).toString(), found.data().toString());

    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(shell.windows().find(WindowKind::Notes));
    QVERIFY(notes);
    // QTRY retries until the jump list holds the one note.
    QTRY_COMPARE(notes->jumpList()->count(), 1);
    QVERIFY(value.startsWith(notes->jumpList()->itemText(0).chopped(1)));
    shownAsWritten(notes->jumpList()->itemData(0, Qt::ToolTipRole).toString(), notes->jumpList()->itemText(0));
    // Unlike the jump list, the name box holds the whole value, not cut short.
    QCOMPARE(notes->nameBox()->text(), value);

    // Closing every open kind and then running deferred deletes lets the windows go before the
    // shell and services on the stack are destroyed.
    for (const WindowKind open : shell.windows().openWindows())
        shell.windows().close(open);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
