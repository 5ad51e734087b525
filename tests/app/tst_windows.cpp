#include "NavigationFixture.h"

namespace {

// The notes of a file as "name|text", in order.
QStringList notesIn(const QString &path)
{
    QStringList all;
    for (const zorvatel::testing::StoredNote &note : zorvatel::testing::storedNotes(path))
        all << note.name + QLatin1Char('|') + note.text;
    return all;
}

// A notes file of its own for a test, holding the notes given.
QString freshNotes(const QString &folder, const QList<QPair<QString, QString>> &notes)
{
    QFile::remove(zorvatel::database::notesDatabasePath(folder));
    return zorvatel::testing::makeNotesFile(folder, notes);
}

// A text as a tooltip or label shows it, read by a document that keeps
// every picture or file it is asked to load.
class ShownText : public QTextDocument
{
public:
    explicit ShownText(const QString &text)
    {
        if (Qt::mightBeRichText(text))
            setHtml(text);
        else
            setPlainText(text);
    }
    QStringList loaded;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        loaded << name.toString();
        return QTextDocument::loadResource(type, name);
    }
};

} // namespace

// The windows a directory window opens, what they keep, and what leaving does with them.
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
    void aSavedRecordIsOneNote();
    void backupWindowCopiesAndRestoresTheNotes();
    void valuesAreShownAsTextEverywhere_data();
    void valuesAreShownAsTextEverywhere();
    void leavingNeverDropsAnEdit_data();
    void leavingNeverDropsAnEdit();
    void endingWithoutAScreenStoresWhatItCan();
};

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
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir.path(), {{QStringLiteral("Porada"), QString()}}).isEmpty());
    auto shell = std::make_unique<Shell>(m_services->services);
    QWidget *directory = &shell->windows().show(kindNamed(QStringLiteral("frmPsc")));
    action(directory, QStringLiteral("mnuPoznamky"))->trigger();
    const QPointer<QWidget> notes = shell->windows().find(kindNamed(QStringLiteral("frmPoznamky")));
    QVERIFY(notes);
    QCOMPARE(notes->parentWidget(), directory);
    const QPointer<QWidget> about = &shell->windows().show(kindNamed(QStringLiteral("frmAbout")));
    // Closed, and waiting to be deleted.
    const QPointer<QWidget> search = &shell->windows().show(kindNamed(QStringLiteral("frmHledani")));
    search->close();
    const QPointer<QWidget> owner = directory;

    shell.reset();
    QVERIFY(!owner);
    QVERIFY(!notes);
    QVERIFY(!about);
    QVERIFY(!search);
    // What was still to be deleted is not deleted twice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
    QCOMPARE(w->findChildren<zorvatel::notes::NotesWindow *>().size(), 1);

    auto *name = notes->findChild<QLineEdit *>(QStringLiteral("Text1"));
    QCOMPARE(name->text(), QStringLiteral("Porada"));
    name->setText(QStringLiteral("Porada v pondělí"));
    action(w, QStringLiteral("mnuMiin"))->trigger(); // switching closes the owner, and the notes with it
    QVERIFY(switchEnded());
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmPoznamky"))));
    zorvatel::database::RecordSet stored;
    stored.settings().databaseName = path;
    stored.settings().readOnly = true;
    stored.settings().recordSource = QStringLiteral("Select NAZEV FROM POZNAMKY");
    QVERIFY(stored.refresh());
    QCOMPARE(stored.field(QStringLiteral("NAZEV")), QStringLiteral("Porada v pondělí"));
}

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
        QVERIFY(!dialButton);
        return;
    }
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
    QCOMPARE(box->text(), number);

    // Another record, the dial button again: the same dialog, its first number.
    QVERIFY(choose(second) != number || number.isEmpty());
    dialButton->click();
    QCOMPARE(m_shell->windows().find(kindNamed(dialog)), shown);
    QCOMPARE(box->text(), number);

    w->close();
    QVERIFY(!m_shell->windows().isOpen(kindNamed(dialog)));
}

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
    QVERIFY(!dial->parentWidget());
    QCOMPARE(dial->findChild<QLineEdit *>(QStringLiteral("txtNumber"))->text(), QStringLiteral("012345679"));
    QVERIFY(dial->findChild<QPushButton *>(QStringLiteral("cmdDial"))->isEnabled());
    QCOMPARE(w->findChildren<zorvatel::telephony::DialDialog *>().size(), 0);

    // Its own window: it stays when the About window and its owner close.
    w->close();
    QVERIFY(!m_shell->windows().isOpen(kindNamed(QStringLiteral("frmAbout"))));
    QVERIFY(m_shell->windows().isOpen(kindNamed(QStringLiteral("frmDialhotline"))));
}

void TestWindows::aSavedRecordIsOneNote()
{
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QStringLiteral("v úterý")}});
    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(open(QStringLiteral("frmMinisterstva")));
    action(w, QStringLiteral("mnuZobrazit"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text, QStringLiteral("Zatím není uložen žádný záznam."));
    QVERIFY(!m_shell->windows().isOpen(WindowKind::Notes));

    QVERIFY(w->showRecord(12));
    action(w, QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text, QStringLiteral("Záznam je uložen mezi poznámky."));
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
    typed->jumpTo(typed->jumpList()->findText(QStringLiteral("Ministerstvo zdravotnictví (Ministerstva)")));
    QTextCursor end(typed->textBox()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nvolat ráno"));
    typed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services->clock.date = QDate(2026, 12, 14);
    action(w, QStringLiteral("mnuSave"))->trigger();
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
    action(w, QStringLiteral("mnuZobrazit"))->trigger();
    notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    QVERIFY(notes);
    QCOMPARE(notes->parentWidget(), w);
    QCOMPARE(notes->nameBox()->text(), QStringLiteral("Ministerstvo dopravy (Ministerstva)"));

    // A notes file that is not there: the user is told, and nothing is made.
    notes->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QFile::remove(path));
    action(w, QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Záznam se nepodařilo uložit: soubor poznámek neexistuje nebo ho nelze otevřít."));
    QVERIFY(!QFile::exists(path));
}

void TestWindows::backupWindowCopiesAndRestoresTheNotes()
{
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QStringLiteral("v úterý")}});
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
    QCOMPARE(backup->copiesList()->count(), 0); // the choice was cancelled
    m_services->folderChooser.answers << folder;
    backUpButton->click();
    QCOMPARE(backup->folder(), folder);
    QCOMPARE(backup->copiesList()->count(), 1);
    QCOMPARE(backup->copiesList()->item(0)->text(), QStringLiteral("24. 12. 1999 10:30:00"));
    QCOMPARE(backup->statusLabel()->text(),
             QStringLiteral("Záloha je uložena v souboru zorpoz-1999-12-24-103000.mdb."));

    // A note being edited is stored before the copy is taken.
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    notes->nameBox()->setText(QStringLiteral("Porada ve středu"));
    m_services->clock.time = QTime(11, 0);
    backUpButton->click();
    QCOMPARE(backup->copiesList()->count(), 2);
    QCOMPARE(notesIn(backup->copiesList()->item(0)->data(Qt::UserRole).toString()),
             QStringList{QStringLiteral("Porada ve středu|v úterý")});

    // The older copy put back, after a confirmation that is first refused.
    backup->copiesList()->setCurrentRow(1);
    m_services->messageBoxes.answers << zorvatel::platform::MessageAnswer::Cancel;
    backup->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada ve středu|v úterý")});
    m_services->clock.time = QTime(11, 30);
    backup->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Obnovit poznámky ze zálohy z 24. 12. 1999 10:30:00? Z poznámek uložených nyní "
                            "obnovení změní nebo odstraní 1 poznámku. Současné poznámky se předtím uloží jako "
                            "zvláštní záloha."));
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|v úterý")});
    QCOMPARE(notes->nameBox()->text(), QStringLiteral("Porada"));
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
    QCOMPARE(backup->copiesList()->item(1)->text(), QStringLiteral("24. 12. 1999 12:00:00"));
    backup->copiesList()->setCurrentRow(1);
    backup->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
    QCOMPARE(m_services->messageBoxes.shown.last().text,
             QStringLiteral("Soubor zorpoz-1999-12-24-120000.mdb není úplná záloha poznámek, proto z něj poznámky "
                            "obnovit nelze. Současné poznámky zůstaly, jak byly."));
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|v úterý")});
}

void TestWindows::valuesAreShownAsTextEverywhere_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("picture") << QStringLiteral("Úřad <img src=\"%1\"> obrázek").arg(QFINDTESTDATA("tst_windows.cpp"));
    QTest::newRow("endless picture") << QStringLiteral("<img src=\"/dev/zero\" width=40000 height=40000>");
    QTest::newRow("link") << QStringLiteral("<a href=\"file:///etc/passwd\">klikni</a>");
    QTest::newRow("bold") << QStringLiteral("<b>tučně</b> & <i>kurzíva</i>");
    QTest::newRow("entities") << QStringLiteral("&lt;b&gt; &amp;");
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
    QTemporaryDir dir;
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(dir.path()).isEmpty());
    const QString directories = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    QVERIFY(zorvatel::testing::runSql(directories,
                                      {QStringLiteral("UPDATE MINISTERSTVA SET \"Název\" = 'zzmarkup %1' WHERE ID = 1")
                                           .arg(QString(value).replace(QLatin1Char('\''), QStringLiteral("''")))}));
    QVERIFY(!zorvatel::testing::makeNotesFile(dir.path(), {{value, QStringLiteral("text")}}).isEmpty());
    TestServices services(dir.path());
    Shell shell(services.services);
    const auto shownAsWritten = [&](const QString &tip, const QString &written) {
        ShownText shown(tip);
        QCOMPARE(shown.toPlainText().simplified(), written.simplified());
        QCOMPARE(shown.loaded, QStringList());
    };

    auto *w = qobject_cast<zorvatel::directories::DirectoryWindow *>(&shell.windows().show(WindowKind::Ministerstva));
    const QAbstractItemModel *list = w->searchList()->model();
    QModelIndex row;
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
    const QModelIndex found = results->index(0, 0, results->index(0, 0));
    QVERIFY(found.data().toString().contains(QStringLiteral("zzmarkup")));
    shownAsWritten(found.data(Qt::ToolTipRole).toString(), found.data().toString());

    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(shell.windows().find(WindowKind::Notes));
    QVERIFY(notes);
    QTRY_COMPARE(notes->jumpList()->count(), 1);
    QVERIFY(value.startsWith(notes->jumpList()->itemText(0).chopped(1)));
    shownAsWritten(notes->jumpList()->itemData(0, Qt::ToolTipRole).toString(), notes->jumpList()->itemText(0));
    QCOMPARE(notes->nameBox()->text(), value);

    for (const WindowKind open : shell.windows().openWindows())
        shell.windows().close(open);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Konec, closing the directory window, or the system asking the program to
// end, while the notes window holds an edit the file will not take (another
// program holds it): the user is asked, and nothing ends until they choose.
void TestWindows::leavingNeverDropsAnEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Konec") << QStringLiteral("Konec");
    QTest::newRow("closing the window") << QStringLiteral("close");
    QTest::newRow("the system asks") << QStringLiteral("signal");
}

void TestWindows::leavingNeverDropsAnEdit()
{
    QFETCH(QString, how);
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QString()}});
    QVERIFY(!path.isEmpty());
    QWidget *w = open(QStringLiteral("frmFu"));
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    QVERIFY(notes);
    notes->textBox()->setPlainText(QStringLiteral("nesmí se ztratit"));
    QString error;
    auto holder = zorvatel::database::Database::open(
        path, zorvatel::database::Database::Options().writable().ownConnection(), &error);
    QVERIFY2(holder && holder->run(QStringLiteral("BEGIN IMMEDIATE"), &error), qPrintable(error));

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
    QVERIFY(boxes.shown.last().text.startsWith(QStringLiteral("Poznámku „Porada“ se nepodařilo uložit: ")));
    QCOMPARE(boxes.shown.last().buttons, zorvatel::platform::MessageButtons::RetryDiscardCancel);
    QVERIFY(w->isVisible());
    QVERIFY(!m_shell->windows().isOpen(WindowKind::Terminate));
    QCOMPARE(m_services->process.ends, 0);
    QCOMPARE(notes->textBox()->toPlainText(), QStringLiteral("nesmí se ztratit"));

    // Try again while the file is still held: asked again; by then the
    // other program has let go, and the second try stores it.
    boxes.answers = {zorvatel::platform::MessageAnswer::Retry, zorvatel::platform::MessageAnswer::Retry};
    boxes.whenShown = [&] {
        if (boxes.shown.size() == 3)
            holder->run(QStringLiteral("ROLLBACK"), nullptr);
    };
    leave();
    boxes.whenShown = nullptr;
    QCOMPARE(boxes.shown.size(), 3);
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|nesmí se ztratit")});
    if (how == QLatin1String("Konec"))
        QVERIFY(m_shell->windows().isOpen(WindowKind::Terminate));
    else if (how == QLatin1String("signal"))
        QCOMPARE(m_services->process.ends, 1);
    else
        QVERIFY(!w->isVisible());
}

// Without a screen nobody can answer: what can be stored is stored, and the
// log says what could not be.
void TestWindows::endingWithoutAScreenStoresWhatItCan()
{
    const QString path = freshNotes(m_dir.path(), {{QStringLiteral("Porada"), QString()}});
    QWidget *w = open(QStringLiteral("frmPsc"));
    action(w, QStringLiteral("mnuPoznamky"))->trigger();
    auto *notes = qobject_cast<zorvatel::notes::NotesWindow *>(m_shell->windows().find(WindowKind::Notes));
    notes->textBox()->setPlainText(QStringLiteral("zavolat"));
    QString error;
    auto holder = zorvatel::database::Database::open(
        path, zorvatel::database::Database::Options().writable().ownConnection(), &error);
    QVERIFY(holder && holder->run(QStringLiteral("BEGIN IMMEDIATE"), &error));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("an edited note could not be stored")));
    m_shell->terminate(false);
    QCOMPARE(m_services->process.ends, 1);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QVERIFY(m_shell->windows().openWindows().isEmpty());
    holder->run(QStringLiteral("ROLLBACK"), nullptr);
    QCOMPARE(notesIn(path), QStringList{QStringLiteral("Porada|")});
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
