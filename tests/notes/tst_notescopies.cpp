#include "NotesFixture.h"

#include "database/EditableRecordSet.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesBackup.h"

#include <QRandomGenerator>

using zorvatel::notes::NotesWindow;
using zorvatel::platform::MessageAnswer;
using zorvatel::testing::integrity;
using zorvatel::testing::notesInFile;

// Notes written by several at once (two copies of the program, other
// writers, a restore) and at random: nothing stored is lost unseen.
class TestNotesCopies : public zorvatel::testing::NotesFixture
{
    Q_OBJECT

private Q_SLOTS:
    void twoCopiesNeverOverwriteEachOther_data();
    void twoCopiesNeverOverwriteEachOther();
    void aNoteShownIsTheNoteStored();
    void aRestoreNeverHandsOutAnIdTwice();
    void twoWritersAtRandomKeepEveryStoredText();
};

namespace {

QStringList textsInFile(const QString &path)
{
    QStringList texts;
    for (const QString &note : notesInFile(path))
        texts << note.section(QLatin1Char(':'), 2);
    texts.sort();
    return texts;
}

// What is in `before` and not in `after`, each text counted as often as it
// occurs.
QStringList vanished(QStringList before, const QStringList &after)
{
    for (const QString &text : after)
        before.removeOne(text);
    return before;
}

} // namespace

// Two copies of the program on one notes file (each window has a
// connection of its own): whatever order they store and delete in, no
// text one of them stored is lost without its user having seen it.
void TestNotesCopies::twoCopiesNeverOverwriteEachOther_data()
{
    QTest::addColumn<QString>("interleaving");
    for (const char *name : {"edit over a change", "edit over a deletion", "same edit on both", "delete over a change",
                             "delete over a change, cancelled", "delete over a deletion", "both add"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestNotesCopies::twoCopiesNeverOverwriteEachOther()
{
    QFETCH(QString, interleaving);
    NotesWindow &a = open();
    NotesWindow b(m_services->services);
    b.show();
    a.jumpTo(1);
    b.jumpTo(1);
    QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("v úterý"));
    auto &told = m_services->messageBoxes.shown;
    const auto write = [](NotesWindow &w, const QString &text) {
        w.textBox()->setPlainText(text);
        w.next();
    };

    if (interleaving == QLatin1String("edit over a change")) {
        write(b, QStringLiteral("beta-B"));
        write(a, QStringLiteral("v úterý\nalfa-A"));
        QCOMPARE(storedNotes(),
                 (QStringList{QStringLiteral("1:Nákup:chléb\r\nmléko"), QStringLiteral("2:Porada:beta-B"),
                              QStringLiteral("3:Řemeslník:zavolat"),
                              QStringLiteral("4:Porada (změněno jinde):v úterý\r\nalfa-A")}));
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().text.contains(QStringLiteral("„Porada“ mezitím změnil jiný program")));
        QVERIFY(told.first().text.contains(QStringLiteral("„Porada (změněno jinde)“")));
        // A stands on its own kept note, and knows the other's change.
        QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada (změněno jinde)"));
        QCOMPARE(a.notes()->fieldOfKey(2, QStringLiteral("TEXT")), QStringLiteral("beta-B"));
    } else if (interleaving == QLatin1String("edit over a deletion")) {
        b.remove();
        write(a, QStringLiteral("alfa-A"));
        QCOMPARE(storedNotes().last(), QStringLiteral("4:Porada:alfa-A"));
        QCOMPARE(storedNotes().size(), 3);
        QVERIFY(told.last().text.contains(QStringLiteral("odstranil jiný program")));
    } else if (interleaving == QLatin1String("same edit on both")) {
        write(b, QStringLiteral("stejně"));
        write(a, QStringLiteral("stejně"));
        QCOMPARE(storedNotes().at(1), QStringLiteral("2:Porada:stejně"));
        QCOMPARE(storedNotes().size(), 3);
        QCOMPARE(told.size(), 0);
    } else if (interleaving.startsWith(QLatin1String("delete over a change"))) {
        write(b, QStringLiteral("beta-B"));
        const bool cancelled = interleaving.endsWith(QLatin1String("cancelled"));
        m_services->messageBoxes.answers = {MessageAnswer::Ok, cancelled ? MessageAnswer::Cancel : MessageAnswer::Ok};
        a.remove(); // A still shows the note as it read it
        QCOMPARE(told.size(), 2);
        QVERIFY(told.last().text.contains(QStringLiteral("mezitím změnil jiný program")));
        if (cancelled) {
            QCOMPARE(storedNotes().at(1), QStringLiteral("2:Porada:beta-B"));
            QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("beta-B"));
        } else {
            QCOMPARE(storedNotes().size(), 2);
        }
    } else if (interleaving == QLatin1String("delete over a deletion")) {
        b.remove();
        a.remove();
        QCOMPARE(storedNotes().size(), 2);
        QCOMPARE(a.nameBox()->text(), QStringLiteral("Řemeslník"));
    } else if (interleaving == QLatin1String("both add")) {
        a.add();
        b.add();
        a.nameBox()->setText(QStringLiteral("od A"));
        b.nameBox()->setText(QStringLiteral("od B"));
        a.next();
        b.next();
        QCOMPARE(storedNotes().mid(3), (QStringList{QStringLiteral("4:od A:"), QStringLiteral("5:od B:")}));
    }
    a.close();
    b.close();
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

// A note another copy changed shows its new text as soon as this window
// is used again, so an untouched note never becomes a conflict; an edit
// that does meet a change is marked once, however often that happens.
void TestNotesCopies::aNoteShownIsTheNoteStored()
{
    if (onServer())
        QSKIP("another program on the same file; the server tells its changes live (tst_notesserver)");
    NotesWindow &a = open();
    a.jumpTo(1);
    // Another copy of the program, on a connection of its own.
    const auto otherCopy = [this](const QString &sql) { return zorvatel::testing::runSql(m_path, {sql}); };
    auto &told = m_services->messageBoxes.shown;

    // Back in the window.
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'od jinud' WHERE ID = 2")));
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("od jinud"));
    // A move.
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'také' WHERE ID = 3")));
    a.next();
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Řemeslník"));
    QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("také"));
    a.textBox()->setPlainText(QStringLiteral("od A"));
    a.previous();
    QCOMPARE(storedNotes().mid(1),
             (QStringList{QStringLiteral("2:Porada:od jinud"), QStringLiteral("3:Řemeslník:od A")}));
    QCOMPARE(told.size(), 0);
    // A note deleted elsewhere: the move goes on from where it was.
    a.next();
    QVERIFY(otherCopy(QStringLiteral("DELETE FROM POZNAMKY WHERE ID = 3")));
    a.previous();
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada"));

    // Typed over a change twice: one mark.
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'jinde 1' WHERE ID = 2")));
    a.textBox()->setPlainText(QStringLiteral("A 1"));
    a.next(); // on the kept note, the last one
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada (změněno jinde)"));
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'jinde 2' WHERE ID = 4")));
    a.textBox()->setPlainText(QStringLiteral("A 2"));
    a.next();
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada (změněno jinde)"));
    QCOMPARE(storedNotes(),
             (QStringList{QStringLiteral("1:Nákup:chléb\r\nmléko"), QStringLiteral("2:Porada:jinde 1"),
                          QStringLiteral("4:Porada (změněno jinde):jinde 2"),
                          QStringLiteral("5:Porada (změněno jinde):A 2")}));
    QCOMPARE(told.size(), 2);
    // Deleted while active, as the windows left at the end are.
    QVERIFY(a.isActiveWindow());
}

// A copy put back does not make the counter go back: a note added after it
// gets a new ID, and a window that still shows a note of the replaced
// notes cannot write into another note.
void TestNotesCopies::aRestoreNeverHandsOutAnIdTwice()
{
    if (onServer())
        QSKIP("copies of the notes file (tst_notesengines covers the server)");
    const QString folder = m_dir->filePath(QStringLiteral("zálohy"));
    zorvatel::notesdata::FileNotesStore file(m_path);
    const QString copy =
        zorvatel::notesdata::NotesBackup(file).backUp(folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QVERIFY(!copy.isEmpty());
    NotesWindow &a = open();
    a.add();
    a.nameBox()->setText(QStringLiteral("Čtvrtá"));
    a.next();
    QCOMPARE(storedNotes().last(), QStringLiteral("4:Čtvrtá:"));
    NotesWindow b(m_services->services);
    b.show();
    b.jumpTo(3);
    QCOMPARE(b.nameBox()->text(), QStringLiteral("Čtvrtá"));

    QVERIFY(!zorvatel::notesdata::NotesBackup(file)
                 .restore(copy, folder, QDateTime(QDate(2026, 12, 1), QTime(9, 0)))
                 .isEmpty());
    QCOMPARE(storedNotes().size(), 3);
    a.add();
    a.nameBox()->setText(QStringLiteral("Pátá"));
    a.next();
    QCOMPARE(storedNotes().last(), QStringLiteral("5:Pátá:"));
    // B's note 4 is gone from the file; its edit becomes a note of its own.
    b.textBox()->setPlainText(QStringLiteral("upraveno v B"));
    b.next();
    QCOMPARE(storedNotes().last(), QStringLiteral("6:Čtvrtá:upraveno v B"));
    a.close();
    b.close();
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

// Two windows on one file, edited, stepped, added to and deleted from at
// random: a text leaves the file only when the window that stored over it
// or deleted it had read it (or its user confirmed the deletion).
void TestNotesCopies::twoWritersAtRandomKeepEveryStoredText()
{
    if (onServer())
        QSKIP("two writers on the same file");
    NotesWindow &a = open();
    NotesWindow b(m_services->services);
    b.show();
    const quint32 seed = 20261213;
    QRandomGenerator random(seed);
    int made = 0;
    for (int step = 0; step < 1000; ++step) {
        NotesWindow &w = random.bounded(2) == 0 ? a : b;
        const QString who = &w == &a ? QStringLiteral("A") : QStringLiteral("B");
        const QStringList before = textsInFile(m_path);
        // What this window read of the note it stands on, and, for a
        // deletion the user confirms, what the file holds for it now.
        QStringList mayGo;
        if (w.notes()->hasCurrentRow())
            mayGo << w.notes()->field(QStringLiteral("TEXT"));
        const int op = int(random.bounded(6));
        switch (op) {
        case 0:
            if (!w.textBox()->isReadOnly())
                w.textBox()->setPlainText(who + QString::number(++made));
            break;
        case 1:
            w.next();
            break;
        case 2:
            w.previous();
            break;
        case 3:
            if (w.jumpList()->count() > 0)
                w.jumpTo(int(random.bounded(w.jumpList()->count())));
            break;
        case 4:
            w.add();
            if (!w.textBox()->isReadOnly())
                w.textBox()->setPlainText(who + QString::number(++made));
            break;
        case 5: {
            const qint64 id = w.notes()->currentKey();
            for (const QString &note : storedNotes()) {
                if (note.section(QLatin1Char(':'), 0, 0).toLongLong() == id)
                    mayGo << note.section(QLatin1Char(':'), 2);
            }
            w.remove();
            break;
        }
        }
        const QStringList gone = vanished(before, textsInFile(m_path));
        for (const QString &text : gone)
            QVERIFY2(mayGo.contains(text),
                     qPrintable(QStringLiteral("seed %1, step %2, %3 op %4 lost \"%5\"")
                                    .arg(seed)
                                    .arg(step)
                                    .arg(who)
                                    .arg(op)
                                    .arg(text)));
    }
    const QStringList before = textsInFile(m_path);
    QStringList mayGo;
    for (NotesWindow *w : {&a, &b}) {
        if (w->notes()->hasCurrentRow())
            mayGo << w->notes()->field(QStringLiteral("TEXT"));
    }
    a.close();
    b.close();
    for (const QString &text : vanished(before, textsInFile(m_path)))
        QVERIFY2(mayGo.contains(text), qPrintable(text));
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
    QVERIFY(made > 100);
}

QTEST_MAIN(TestNotesCopies)
#include "tst_notescopies.moc"
