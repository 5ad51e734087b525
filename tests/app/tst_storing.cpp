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

} // namespace

// What the program keeps as windows come and go: a saved record as one
// note, the notes' backups, edits on leaving and at the end.
class TestStoring : public zorvatel::testing::NavigationFixture
{
    Q_OBJECT

private Q_SLOTS:
    void aSavedRecordIsOneNote();
    void backupWindowCopiesAndRestoresTheNotes();
    void leavingNeverDropsAnEdit_data();
    void leavingNeverDropsAnEdit();
    void endingWithoutAScreenStoresWhatItCan();
};

void TestStoring::aSavedRecordIsOneNote()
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

void TestStoring::backupWindowCopiesAndRestoresTheNotes()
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

// Konec, closing the directory window, or the system asking the program to
// end, while the notes window holds an edit the file will not take (another
// program holds it): the user is asked, and nothing ends until they choose.
void TestStoring::leavingNeverDropsAnEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Konec") << QStringLiteral("Konec");
    QTest::newRow("closing the window") << QStringLiteral("close");
    QTest::newRow("the system asks") << QStringLiteral("signal");
}

void TestStoring::leavingNeverDropsAnEdit()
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
void TestStoring::endingWithoutAScreenStoresWhatItCan()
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

QTEST_MAIN(TestStoring)
#include "tst_storing.moc"
