/*
 * Tests EditableRecordSet over a notes file read through FileNotesStore, with PlainEditor in place
 * of a window's boxes: it re-reads name and text on each current-row change and passes every edit
 * to editField. Results are checked in the file through separate read-only readers, not through
 * the set itself. Together the tests fix when edits are written, when nothing is written, how a
 * row changed by another writer or a locked file is handled, and how adding, deleting and key
 * lookup move the current row. The last test covers how EditedText turns a box's text back into
 * stored bytes.
 */
#include "PlainEditor.h"
#include "StoreFixtures.h"

#include "database/EditedText.h"
#include "notesdata/FileNotesStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using zorvatel::database::EditableRecordSet;
using zorvatel::database::RecordSet;
using zorvatel::testing::namesInFile;
using zorvatel::testing::PlainEditor;

// The editable record set on its own: what a window's boxes do, any editor
// can do.
class TestEditableRecordSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void editsAreStoredWhenARowIsLeft();
    void editsPutBackOrDroppedWriteNothing();
    void aRowChangedElsewhereIsNotOverwritten_data();
    void aRowChangedElsewhereIsNotOverwritten();
    void anEditThatDoesNotCommitStaysAnEdit();
    void addsANewRowOnlyWhenSomethingWasPut();
    void deleteLeavesTheSourceOnTheDeletedRow();
    void findsByKeyAndReturnsToTheRowItLeft();
    void readOnlySourceNeverWrites();
    void anEditedTextKeepsWhatWasNotEdited_data();
    void anEditedTextKeepsWhatWasNotEdited();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<EditableRecordSet> m_notes;
};

// Two notes, "a" and "b", and a writable record set over them.
void TestEditableRecordSet::init()
{
    // A fresh temporary folder for each test, since init runs before every one, so no test sees
    // another's edits.
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = zorvatel::testing::makeNotesFile(
        m_dir->path(),
        {{QStringLiteral("a"), QStringLiteral("první")}, {QStringLiteral("b"), QStringLiteral("druhá")}});
    QVERIFY(!m_path.isEmpty());
    m_notes = std::make_unique<EditableRecordSet>();
    // The set reads and writes rows through FileNotesStore on this file; each test's refresh loads
    // them.
    m_notes->settings().rowStore = std::make_shared<zorvatel::notesdata::FileNotesStore>(m_path);
}

// Leaving a row with moveNext stores its edit; an edit on a new row is stored by
// storePendingEdits, and the set stays on that row.
void TestEditableRecordSet::editsAreStoredWhenARowIsLeft()
{
    EditableRecordSet &notes = *m_notes;
    // The editor is made before refresh so its connection catches the first currentRowChanged and
    // fills name.
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    QCOMPARE(editor.name, QStringLiteral("a"));

    editor.setName(QStringLiteral("alfa"));
    notes.moveNext();
    QCOMPARE(editor.name, QStringLiteral("b"));
    QCOMPARE(namesInFile(m_path), (QStringList{QStringLiteral("alfa"), QStringLiteral("b")}));

    notes.addNew();
    QCOMPARE(editor.name, QString());
    editor.setName(QStringLiteral("c"));
    notes.storePendingEdits();
    QCOMPARE(namesInFile(m_path), (QStringList{QStringLiteral("alfa"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(notes.field(QStringLiteral("NAZEV")), QStringLiteral("c"));
}

// An edit typed back to what is stored, and an edit dropped, leave the
// file as it was, byte for byte.
void TestEditableRecordSet::editsPutBackOrDroppedWriteNothing()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    // Reads the whole file, or nothing if it cannot be opened, for a byte-for-byte comparison.
    const auto fileNow = [this] {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileNow();

    editor.setName(QStringLiteral("jinak"));
    // Typed back to the stored a, the row matches what is stored, so leaving it must write
    // nothing.
    editor.setName(QStringLiteral("a"));
    notes.moveNext();
    QCOMPARE(editor.name, QStringLiteral("b"));

    editor.setText(QStringLiteral("zahozeno"));
    // discardEdits brings the stored text back into the editor, which only happens through a
    // currentRowChanged that calls show().
    notes.discardEdits();
    QCOMPARE(editor.text, QStringLiteral("druhá"));
    // Leaving the row and coming back would write any edit still pending, so the file stays as it
    // was only if none is left.
    notes.movePrevious();
    notes.moveNext();
    QVERIFY(fileNow() == before);
}

// Another writer changes the row (or a value the way SQLite stores it:
// NULL, a number) between the read and the write: the edit goes to a new
// row, the other's change stays. An unchanged row in any of those forms is
// simply written.
void TestEditableRecordSet::aRowChangedElsewhereIsNotOverwritten_data()
{
    QTest::addColumn<QString>("stored");       // the row's TEXT before the read, as SQL
    QTest::addColumn<QString>("elsewhere");    // what another writer sets it to, as SQL; empty: nothing
    QTest::addColumn<QStringList>("expected"); // NAZEV:TEXT of every row afterwards
    QTest::newRow("unchanged") << QStringLiteral("'první'") << QString()
                               << QStringList{QStringLiteral("a:upraveno"), QStringLiteral("b:druhá")};
    QTest::newRow("unchanged NULL") << QStringLiteral("NULL") << QString()
                                    << QStringList{QStringLiteral("a:upraveno"), QStringLiteral("b:druhá")};
    QTest::newRow("unchanged number") << QStringLiteral("12.5") << QString()
                                      << QStringList{QStringLiteral("a:upraveno"), QStringLiteral("b:druhá")};
    // The row now holds jinde, so the edit goes to a third row carrying the original name a, while
    // row 1 keeps the other writer's value.
    QTest::newRow("changed") << QStringLiteral("'první'") << QStringLiteral("'jinde'")
                             << QStringList{QStringLiteral("a:jinde"), QStringLiteral("b:druhá"),
                                            QStringLiteral("a:upraveno")};
    QTest::newRow("NULL to text") << QStringLiteral("NULL") << QStringLiteral("'x'")
                                  << QStringList{QStringLiteral("a:x"), QStringLiteral("b:druhá"),
                                                 QStringLiteral("a:upraveno")};
}

void TestEditableRecordSet::aRowChangedElsewhereIsNotOverwritten()
{
    QFETCH(QString, stored);
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, expected);
    // Sets the starting value before refresh, so the set reads it as the row's stored value.
    QVERIFY(
        zorvatel::testing::runSql(m_path, {QStringLiteral("UPDATE POZNAMKY SET TEXT = %1 WHERE ID = 1").arg(stored)}));
    PlainEditor editor(*m_notes);
    QVERIFY(m_notes->refresh());
    QSignalSpy kept(m_notes.get(), &EditableRecordSet::editKeptAsNewRow);
    // The other writer changes the row after the set's read but before the edit is stored.
    if (!elsewhere.isEmpty())
        QVERIFY(zorvatel::testing::runSql(
            m_path, {QStringLiteral("UPDATE POZNAMKY SET TEXT = %1 WHERE ID = 1").arg(elsewhere)}));
    editor.setText(QStringLiteral("upraveno"));
    QVERIFY(m_notes->storePendingEdits());
    QStringList rows;
    RecordSet reader;
    zorvatel::testing::readOnlySource(reader, m_path, QStringLiteral("Select NAZEV, TEXT FROM POZNAMKY ORDER BY ID"));
    reader.refresh();
    for (int row = 0; row < reader.recordCount(); ++row)
        rows << reader.rows()->text(row, 0) + QLatin1Char(':') + reader.rows()->text(row, 1);
    QCOMPARE(rows, expected);
    // editKeptAsNewRow fires only when the row had been changed elsewhere.
    QCOMPARE(kept.size(), elsewhere.isEmpty() ? 0 : 1);
    if (!kept.isEmpty()) {
        // The signal's first argument is the key of the row left as the other writer set it (1),
        // the second the new row's key, which the set now stands on.
        QCOMPARE(kept.at(0).at(0).toLongLong(), 1);
        QCOMPARE(m_notes->currentKey(), kept.at(0).at(1).toLongLong());
        // mid(1).chopped(1) strips the SQL quotes, so 'jinde' becomes jinde and 'x' becomes x.
        QCOMPARE(m_notes->fieldOfKey(1, QStringLiteral("TEXT")), elsewhere.mid(1).chopped(1));
    }
}

// The write goes through but cannot commit (a reader holds the file):
// nothing is stored, and the edit is still an edit, stored once it can be.
void TestEditableRecordSet::anEditThatDoesNotCommitStaysAnEdit()
{
    PlainEditor editor(*m_notes);
    QVERIFY(m_notes->refresh());
    // A connection opened straight through SQLite acts as a reader outside the set.
    sqlite3 *reader = nullptr;
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *reading = nullptr;
    QCOMPARE(sqlite3_prepare_v2(reader, "SELECT * FROM POZNAMKY", -1, &reading, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(reading), SQLITE_ROW); // a read in the middle: the file is shared-locked

    editor.setText(QStringLiteral("upraveno"));
    QSignalSpy failed(m_notes.get(), &EditableRecordSet::storeFailed);
    // The failed store returns false and emits storeFailed once, and the set still shows the
    // stored první rather than the edit.
    QVERIFY(!m_notes->storePendingEdits());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(m_notes->field(QStringLiteral("TEXT")), QStringLiteral("první"));
    // Finishing the statement and closing the connection ends the read, so the same pending edit
    // is stored on the next try.
    sqlite3_finalize(reading);
    sqlite3_close(reader);

    QVERIFY(m_notes->storePendingEdits());
    RecordSet check;
    zorvatel::testing::readOnlySource(check, m_path, QStringLiteral("Select TEXT FROM POZNAMKY WHERE ID = 1"));
    QVERIFY(check.refresh());
    QCOMPARE(check.field(QStringLiteral("TEXT")), QStringLiteral("upraveno"));
}

// addNew with nothing put leaves no row behind; a name put on a new row is stored as the third
// note with an empty text.
void TestEditableRecordSet::addsANewRowOnlyWhenSomethingWasPut()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());

    notes.addNew();
    QVERIFY(notes.isAddingNew());
    // While adding, the set is on a row, neither past the end nor before the start.
    QVERIFY(!notes.eof() && !notes.bof());
    QCOMPARE(editor.name, QString());
    notes.movePrevious();
    QCOMPARE(namesInFile(m_path).size(), 2);

    notes.addNew();
    editor.setName(QStringLiteral("nová"));
    notes.moveNext();
    QCOMPARE(zorvatel::testing::notesInFile(m_path).last(), QStringLiteral("3:nová:"));
    // The new row is the last; moving on from it passes the end.
    QVERIFY(notes.eof());
}

// After deleteCurrent the set is on no row and at neither end; moveNext then goes to the row that
// followed the deleted one.
void TestEditableRecordSet::deleteLeavesTheSourceOnTheDeletedRow()
{
    // A third note c gives the deleted middle row b a row after it.
    QVERIFY(zorvatel::testing::runSql(m_path,
                                      {QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('c', 'třetí')")}));
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    notes.moveNext();
    QVERIFY(notes.deleteCurrent());
    QCOMPARE(zorvatel::testing::notesInFile(m_path),
             (QStringList{QStringLiteral("1:a:první"), QStringLiteral("3:c:třetí")}));
    QVERIFY(!notes.hasCurrentRow() && !notes.eof() && !notes.bof());
    notes.moveNext();
    QCOMPARE(editor.name, QStringLiteral("c"));

    // The last row deleted: the next move passes the end.
    QVERIFY(notes.deleteCurrent());
    notes.moveNext();
    QVERIFY(notes.eof());
    QCOMPARE(editor.name, QString());
    notes.movePrevious();
    QCOMPARE(editor.name, QStringLiteral("a"));
}

// findKey moves to a key that exists; for a missing key it sets noMatch and leaves the current row
// as it was. standOnKey returns to a remembered key.
void TestEditableRecordSet::findsByKeyAndReturnsToTheRowItLeft()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    const qint64 mark = notes.currentKey();
    QCOMPARE(mark, 1);

    notes.findKey(2);
    QVERIFY(!notes.noMatch());
    QCOMPARE(editor.name, QStringLiteral("b"));
    // 99 is past the last key; 0 and -1 are keys no row has.
    for (const qint64 key : {qint64(99), qint64(0), qint64(-1)}) {
        notes.findKey(key);
        QVERIFY2(notes.noMatch(), qPrintable(QString::number(key)));
        QCOMPARE(editor.name, QStringLiteral("b"));
    }
    notes.standOnKey(mark);
    QCOMPARE(editor.name, QStringLiteral("a"));
}

// With readOnly set before refresh, neither the edits, the new row nor the delete reach the file,
// and deleteCurrent returns false.
void TestEditableRecordSet::readOnlySourceNeverWrites()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    notes.settings().readOnly = true;
    QVERIFY(notes.refresh());
    editor.setName(QStringLiteral("jen na obrazovce"));
    notes.moveNext();
    notes.addNew();
    editor.setName(QStringLiteral("taky ne"));
    notes.moveFirst();
    QVERIFY(!notes.deleteCurrent());
    QCOMPARE(zorvatel::testing::notesInFile(m_path),
             (QStringList{QStringLiteral("1:a:první"), QStringLiteral("2:b:druhá")}));
}

// What a box hands back when all it can tell is what it shows now: the
// changes are found by comparing, and every stretch between them stays as
// stored.
void TestEditableRecordSet::anEditedTextKeepsWhatWasNotEdited_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("shownNow");
    QTest::addColumn<QByteArray>("expected");
    // One insertion before a and one after d; the lone LF between b and c stays LF although the
    // box shows every break as U+2029.
    QTest::newRow("two edits around a lone LF")
        << QByteArray("a\r\nb\nc\r\nd") << true << QStringLiteral("Xa\u2029b\u2029c\u2029dY")
        << QByteArray("Xa\r\nb\nc\r\ndY");
    QTest::newRow("three edits, lone CRs between")
        << QByteArray("1\r2\r3\r4") << true << QStringLiteral("1a\u20292b\u20293c\u20294")
        << QByteArray("1a\r2b\r3c\r4");
    // A break added at the end is stored as CR LF, while the existing LF stays.
    QTest::newRow("a break typed is CR LF")
        << QByteArray("a\nb") << true << QStringLiteral("a\u2029b\u2029") << QByteArray("a\nb\r\n");
    // Bytes that are not valid UTF-8 show as U+FFFD; left unedited, they are stored back as the
    // same bytes.
    QTest::newRow("bytes that are not UTF-8 in one line") << QByteArray("\xff"
                                                                        "Brno\xe9")
                                                          << false << QStringLiteral("\uFFFDBrno 2\uFFFD")
                                                          << QByteArray("\xff"
                                                                        "Brno 2\xe9");
    QTest::newRow("edits on both sides of an emoji")
        << QByteArray("x\xf0\x9f\x98\x80y") << false << QStringLiteral("X\U0001F600Y")
        << QByteArray("X\xf0\x9f\x98\x80Y");
    QTest::newRow("an emoji for another")
        << QByteArray("\xf0\x9f\x98\x80") << false << QStringLiteral("\U0001F601") << QByteArray("\xf0\x9f\x98\x81");
    // \xc3( is an invalid sequence shown as U+FFFD followed by (; with nothing changed the stored
    // bytes come back whole.
    QTest::newRow("nothing changed") << QByteArray("\xc3(\r\n") << true << QStringLiteral("\uFFFD(\u2029")
                                     << QByteArray("\xc3(\r\n");
    // Too many changes to trace one by one: one stretch from the first to
    // the last, its line breaks typed anew.
    QTest::newRow("every other character")
        << QByteArray("a\n").repeated(500) << true << QStringLiteral("b\u2029").repeated(500)
        << QByteArray("b\r\n").repeated(499) + "b\n";
}

// showable gives the text a box would display from the stored bytes; after the breaks are turned
// into paragraph separators, EditedText remembers both, and storedFor maps any later box text back
// to bytes.
void TestEditableRecordSet::anEditedTextKeepsWhatWasNotEdited()
{
    using zorvatel::database::EditedText;
    QFETCH(QByteArray, stored);
    QFETCH(bool, multiLine);
    QFETCH(QString, shownNow);
    QFETCH(QByteArray, expected);
    const EditedText::Lines lines = multiLine ? EditedText::Lines::Multi : EditedText::Lines::Single;
    QString shown = EditedText::showable(stored, lines);
    if (multiLine)
        shown.replace(QLatin1Char('\n'), QChar::ParagraphSeparator); // as the box gives it back
    const EditedText edited(stored, shown, lines);
    QCOMPARE(edited.storedFor(shownNow), expected);
    // The text as first shown must map back to the stored bytes unchanged, invalid bytes and lone
    // breaks included.
    QCOMPARE(edited.storedFor(shown), stored);
}

QTEST_GUILESS_MAIN(TestEditableRecordSet)
#include "tst_editablerecordset.moc"
