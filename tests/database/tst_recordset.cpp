#include "StoreFixtures.h"

#include "database/EditableRecordSet.h"
#include "database/EditedText.h"
#include "database/RecordTable.h"
#include "notesdata/FileNotesStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sqlite3.h>

#include <memory>

using zorvatel::database::EditableRecordSet;
using zorvatel::database::RecordSet;

namespace {

// Edits a row the way a window's boxes do, without any widget: it shows the
// current row when told to and hands over each edit.
class PlainEditor final
{
public:
    explicit PlainEditor(EditableRecordSet &records)
        : m_records(records)
    {
        m_shown = QObject::connect(&records, &RecordSet::currentRowChanged, &records, [this] { show(); });
    }
    ~PlainEditor() { QObject::disconnect(m_shown); }

    void setName(const QString &value)
    {
        name = value;
        m_records.editField(QStringLiteral("NAZEV"), value.toUtf8());
    }
    void setText(const QString &value)
    {
        text = value;
        m_records.editField(QStringLiteral("TEXT"), value.toUtf8());
    }
    void show()
    {
        name = m_records.field(QStringLiteral("NAZEV"));
        text = m_records.field(QStringLiteral("TEXT"));
    }

    QString name;
    QString text;

private:
    EditableRecordSet &m_records;
    QMetaObject::Connection m_shown;
};

QStringList namesInFile(const QString &path)
{
    RecordSet reader;
    reader.settings().databaseName = path;
    reader.settings().readOnly = true;
    reader.settings().recordSource = QStringLiteral("Select NAZEV FROM POZNAMKY ORDER BY ID");
    reader.refresh();
    QStringList names;
    for (int row = 0; row < reader.recordCount(); ++row)
        names << reader.rows()->text(row, 0);
    return names;
}

const QString orderedBanks = QStringLiteral("Select * FROM BANKY ORDER BY Názevbanky");

// A read-only record set over the three banks, as a directory window has.
void setUpBanks(RecordSet &source, const QString &path, const QString &query = orderedBanks)
{
    source.settings().databaseName = path;
    source.settings().recordSource = query;
    source.settings().readOnly = true;
    source.settings().exclusive = false;
}

} // namespace

// The record set on its own: what a window's boxes do, any editor can do.
class TestRecordSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void editsAreStoredWhenARowIsLeft();
    void editsPutBackOrDroppedWriteNothing();
    void rowsReadInTheBackground();
    void aBackgroundReadThatFails_data();
    void aBackgroundReadThatFails();
    void aRowChangedElsewhereIsNotOverwritten_data();
    void aRowChangedElsewhereIsNotOverwritten();
    void anEditThatDoesNotCommitStaysAnEdit();
    void navigatesAndReturnsToAKey();
    void refreshRunsTheNewRecordSource();
    void sourcesOnOneQueryShareTheirRows();
    void readOnlySourceLetsAnotherConnectionWrite();
    void failuresLeaveAnEmptySource_data();
    void failuresLeaveAnEmptySource();
    void addsANewRowOnlyWhenSomethingWasPut();
    void deleteLeavesTheSourceOnTheDeletedRow();
    void findsByKeyAndReturnsToTheRowItLeft();
    void readOnlySourceNeverWrites();
    void aTableCopiedWithARowChangedKeepsTheOthers_data();
    void aTableCopiedWithARowChangedKeepsTheOthers();
    void tablesAfterManyWritesHoldWhatWasWritten();
    void anEditedTextKeepsWhatWasNotEdited_data();
    void anEditedTextKeepsWhatWasNotEdited();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<EditableRecordSet> m_notes;
};

// Two notes, "a" and "b", and a writable record set over them.
void TestRecordSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = zorvatel::testing::makeNotesFile(
        m_dir->path(),
        {{QStringLiteral("a"), QStringLiteral("první")}, {QStringLiteral("b"), QStringLiteral("druhá")}});
    QVERIFY(!m_path.isEmpty());
    m_notes = std::make_unique<EditableRecordSet>();
    m_notes->settings().rowStore = std::make_shared<zorvatel::notesdata::FileNotesStore>(m_path);
}

void TestRecordSet::editsAreStoredWhenARowIsLeft()
{
    EditableRecordSet &notes = *m_notes;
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
void TestRecordSet::editsPutBackOrDroppedWriteNothing()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    const auto fileNow = [this] {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileNow();

    editor.setName(QStringLiteral("jinak"));
    editor.setName(QStringLiteral("a"));
    notes.moveNext();
    QCOMPARE(editor.name, QStringLiteral("b"));

    editor.setText(QStringLiteral("zahozeno"));
    notes.discardEdits();
    QCOMPARE(editor.text, QStringLiteral("druhá"));
    notes.movePrevious();
    notes.moveNext();
    QVERIFY(fileNow() == before);
}

// The first row stands at once; the others follow, and whatever needs
// them waits for them.
void TestRecordSet::rowsReadInTheBackground()
{
    QList<QPair<QString, QString>> many;
    for (int i = 0; i < 3000; ++i)
        many.append({QStringLiteral("n%1").arg(i), QStringLiteral("text %1").arg(i)});
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("many")));
    const QString path = zorvatel::testing::makeNotesFile(m_dir->filePath(QStringLiteral("many")), many);
    QVERIFY(!path.isEmpty());

    const auto open = [&path] {
        auto notes = std::make_unique<EditableRecordSet>();
        notes->settings().rowStore = std::make_shared<zorvatel::notesdata::FileNotesStore>(path);
        notes->settings().rowsInBackground = true;
        return notes;
    };

    // Left to arrive on their own, with refreshed().
    {
        auto notes = open();
        PlainEditor editor(*notes);
        QSignalSpy refreshed(notes.get(), &RecordSet::refreshed);
        QVERIFY(notes->refresh());
        QCOMPARE(editor.name, QStringLiteral("n0"));
        QTRY_COMPARE(notes->rows()->rowCount(), 3000);
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(notes->rows()->text(2999, 1), QStringLiteral("n2999"));
        QCOMPARE(editor.name, QStringLiteral("n0"));
    }
    // Read ahead, and over before the first row is taken: the others still
    // arrive on their own.
    {
        auto notes = open();
        PlainEditor editor(*notes);
        QSignalSpy refreshed(notes.get(), &RecordSet::refreshed);
        notes->readAhead();
        QTest::qWait(300);
        QCOMPARE(refreshed.count(), 0);
        QVERIFY(notes->refresh());
        QCOMPARE(editor.name, QStringLiteral("n0"));
        QTRY_COMPARE(notes->rows()->rowCount(), 3000);
        QCOMPARE(refreshed.count(), 2);
    }
    // Needed at once: an edit of the first row stored by a move to the last.
    {
        auto notes = open();
        PlainEditor editor(*notes);
        QVERIFY(notes->refresh());
        editor.setName(QStringLiteral("první"));
        notes->moveLast();
        QCOMPARE(editor.name, QStringLiteral("n2999"));
        QCOMPARE(notes->recordCount(), 3000);
        QCOMPARE(namesInFile(path).first(), QStringLiteral("první"));
        QCOMPARE(namesInFile(path).size(), 3000);
    }
    // Gone before the rows are in.
    {
        auto notes = open();
        QVERIFY(notes->refresh());
    }
    QTest::qWait(20);
    // The first row does not wait for the others: a long read is still going
    // on when the refresh returns, even while other work holds every thread
    // of the program's pool.
    {
        QSemaphore busy;
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([&busy] { busy.acquire(); });
        const auto release = qScopeGuard([&] {
            busy.release(threads);
            QThreadPool::globalInstance()->waitForDone();
        });
        RecordSet counted;
        counted.settings().databaseName = path;
        counted.settings().recordSource = QStringLiteral(
            "WITH RECURSIVE n(ID) AS (SELECT 1 UNION ALL SELECT ID + 1 FROM n WHERE ID < 1000000) SELECT ID FROM n");
        counted.settings().rowsInBackground = true;
        QVERIFY(counted.refresh());
        // Still being read: nothing waits to hand the rest over yet.
        QCoreApplication::processEvents();
        QCOMPARE(counted.rows()->rowCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(counted.rows()->rowCount(), 1000000, 60000);
        QCOMPARE(counted.rows()->text(999999, 0), QStringLiteral("1000000"));
    }
}

void TestRecordSet::aBackgroundReadThatFails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<int>("failure");
    QTest::newRow("missing file") << "POZNAMKY" << true << int(RecordSet::Failure::Missing);
    QTest::newRow("no table") << "CHYBI" << false << int(RecordSet::Failure::NoTable);
}

void TestRecordSet::aBackgroundReadThatFails()
{
    QFETCH(QString, source);
    QFETCH(bool, missingFile);
    QFETCH(int, failure);
    RecordSet notes;
    notes.settings().databaseName = missingFile ? m_dir->filePath(QStringLiteral("nic.mdb")) : m_path;
    notes.settings().recordSource = source;
    notes.settings().rowsInBackground = true;
    QVERIFY(!notes.refresh());
    QCOMPARE(int(notes.lastFailure()), failure);
    QVERIFY(!notes.hasCurrentRow());
    QCOMPARE(notes.recordCount(), 0);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("nic.mdb"))));
}

// Another writer changes the row (or a value the way SQLite stores it:
// NULL, a number) between the read and the write: the edit goes to a new
// row, the other's change stays. An unchanged row in any of those forms is
// simply written.
void TestRecordSet::aRowChangedElsewhereIsNotOverwritten_data()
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
    QTest::newRow("changed") << QStringLiteral("'první'") << QStringLiteral("'jinde'")
                             << QStringList{QStringLiteral("a:jinde"), QStringLiteral("b:druhá"),
                                            QStringLiteral("a:upraveno")};
    QTest::newRow("NULL to text") << QStringLiteral("NULL") << QStringLiteral("'x'")
                                  << QStringList{QStringLiteral("a:x"), QStringLiteral("b:druhá"),
                                                 QStringLiteral("a:upraveno")};
}

void TestRecordSet::aRowChangedElsewhereIsNotOverwritten()
{
    QFETCH(QString, stored);
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, expected);
    QVERIFY(
        zorvatel::testing::runSql(m_path, {QStringLiteral("UPDATE POZNAMKY SET TEXT = %1 WHERE ID = 1").arg(stored)}));
    PlainEditor editor(*m_notes);
    QVERIFY(m_notes->refresh());
    QSignalSpy kept(m_notes.get(), &EditableRecordSet::editKeptAsNewRow);
    if (!elsewhere.isEmpty())
        QVERIFY(zorvatel::testing::runSql(
            m_path, {QStringLiteral("UPDATE POZNAMKY SET TEXT = %1 WHERE ID = 1").arg(elsewhere)}));
    editor.setText(QStringLiteral("upraveno"));
    QVERIFY(m_notes->storePendingEdits());
    QStringList rows;
    RecordSet reader;
    reader.settings().databaseName = m_path;
    reader.settings().readOnly = true;
    reader.settings().recordSource = QStringLiteral("Select NAZEV, TEXT FROM POZNAMKY ORDER BY ID");
    reader.refresh();
    for (int row = 0; row < reader.recordCount(); ++row)
        rows << reader.rows()->text(row, 0) + QLatin1Char(':') + reader.rows()->text(row, 1);
    QCOMPARE(rows, expected);
    QCOMPARE(kept.size(), elsewhere.isEmpty() ? 0 : 1);
    if (!kept.isEmpty()) {
        QCOMPARE(kept.at(0).at(0).toLongLong(), 1);
        QCOMPARE(m_notes->currentKey(), kept.at(0).at(1).toLongLong());
        QCOMPARE(m_notes->fieldOfKey(1, QStringLiteral("TEXT")), elsewhere.mid(1).chopped(1));
    }
}

// The write goes through but cannot commit (a reader holds the file):
// nothing is stored, and the edit is still an edit, stored once it can be.
void TestRecordSet::anEditThatDoesNotCommitStaysAnEdit()
{
    PlainEditor editor(*m_notes);
    QVERIFY(m_notes->refresh());
    sqlite3 *reader = nullptr;
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *reading = nullptr;
    QCOMPARE(sqlite3_prepare_v2(reader, "SELECT * FROM POZNAMKY", -1, &reading, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(reading), SQLITE_ROW); // a read in the middle: the file is shared-locked

    editor.setText(QStringLiteral("upraveno"));
    QSignalSpy failed(m_notes.get(), &EditableRecordSet::storeFailed);
    QVERIFY(!m_notes->storePendingEdits());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(m_notes->field(QStringLiteral("TEXT")), QStringLiteral("první"));
    sqlite3_finalize(reading);
    sqlite3_close(reader);

    QVERIFY(m_notes->storePendingEdits());
    RecordSet check;
    check.settings().databaseName = m_path;
    check.settings().readOnly = true;
    check.settings().recordSource = QStringLiteral("Select TEXT FROM POZNAMKY WHERE ID = 1");
    QVERIFY(check.refresh());
    QCOMPARE(check.field(QStringLiteral("TEXT")), QStringLiteral("upraveno"));
}

void TestRecordSet::navigatesAndReturnsToAKey()
{
    QTemporaryDir dir;
    RecordSet source;
    setUpBanks(source, zorvatel::testing::makeBanksFile(dir.path()));
    QVERIFY(source.refresh());
    QVERIFY(!source.bof() && !source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QStringLiteral("Air Bank a.s."));

    source.moveNext();
    QCOMPARE(source.field(QStringLiteral("SKP")), QStringLiteral("2600"));
    const qint64 mark = source.currentKey();
    QCOMPARE(mark, 17);
    source.moveNext();
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QStringLiteral("Česká spořitelna, a.s."));
    source.moveNext();
    QVERIFY(source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QString());
    source.moveNext(); // stays past the end
    QVERIFY(source.eof());
    source.movePrevious();
    QCOMPARE(source.field(QStringLiteral("SKP")), QStringLiteral("0800"));

    source.standOnKey(mark);
    QCOMPARE(source.field(QStringLiteral("SKP")), QStringLiteral("2600"));
    source.moveFirst();
    source.movePrevious();
    QVERIFY(source.bof());
    QCOMPARE(source.field(QStringLiteral("SKP")), QString());
}

void TestRecordSet::refreshRunsTheNewRecordSource()
{
    QTemporaryDir dir;
    RecordSet source;
    setUpBanks(source, zorvatel::testing::makeBanksFile(dir.path()));
    QVERIFY(source.refresh());

    source.settings().recordSource = QStringLiteral("Select * FROM BANKY WHERE ID = 17");
    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 1);
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QStringLiteral("Citibank Europe plc"));

    source.settings().recordSource = QStringLiteral("Select * FROM BANKY WHERE ID = 4");
    QVERIFY(source.refresh());
    QVERIFY(source.bof() && source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QString());
}

void TestRecordSet::sourcesOnOneQueryShareTheirRows()
{
    QTemporaryDir dir;
    const QString path = zorvatel::testing::makeBanksFile(dir.path());
    RecordSet list;
    RecordSet detail;
    RecordSet grid;
    for (RecordSet *source : {&list, &detail, &grid}) {
        setUpBanks(*source, path);
        QVERIFY(source->refresh());
    }
    // A window's three sources hold the rows once, not three times.
    QCOMPARE(detail.rows().get(), list.rows().get());
    QCOMPARE(grid.rows().get(), list.rows().get());

    // Once the file changes, a refresh reads it again.
    QVERIFY(zorvatel::testing::runSql(path, {QStringLiteral("INSERT INTO BANKY VALUES ('Bank B', '0001', 30)")}));
    QVERIFY(grid.refresh());
    QCOMPARE(grid.recordCount(), 4);
    QCOMPARE(list.recordCount(), 3);
    QVERIFY(grid.rows().get() != list.rows().get());
}

void TestRecordSet::readOnlySourceLetsAnotherConnectionWrite()
{
    QTemporaryDir dir;
    const QString path = zorvatel::testing::makeBanksFile(dir.path());
    RecordSet source;
    setUpBanks(source, path);
    QVERIFY(source.refresh());

    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_create_collation(writer, "CZECH", SQLITE_UTF8, nullptr,
                             [](void *, int, const void *, int, const void *) { return 0; });
    QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(
        sqlite3_exec(writer, "INSERT INTO BANKY (Názevbanky, SKP) VALUES ('Zuno', '2310')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // While the other program is in the middle of writing, the source reads on.
    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 3);
    // Holding the file open never stops the other program from committing.
    QCOMPARE(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(writer);

    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 4);
}

void TestRecordSet::failuresLeaveAnEmptySource_data()
{
    QTest::addColumn<QString>("fileContent"); // empty: no file at all
    QTest::addColumn<QString>("query");
    QTest::newRow("missing file") << QString() << orderedBanks;
    QTest::newRow("not a database") << QStringLiteral("Tohle není databáze, jen text.\n") << orderedBanks;
    QTest::newRow("missing table") << QStringLiteral("(banks)") << QStringLiteral("Select * FROM PSC ORDER BY Obec");
    QTest::newRow("unfinished key query")
        << QStringLiteral("(banks)") << QStringLiteral("Select * FROM BANKY WHERE ID = ");
}

void TestRecordSet::failuresLeaveAnEmptySource()
{
    QFETCH(QString, fileContent);
    QFETCH(QString, query);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    if (fileContent == QLatin1String("(banks)")) {
        path = zorvatel::testing::makeBanksFile(dir.path());
    } else if (!fileContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent.toUtf8().repeated(200));
    }

    RecordSet source;
    setUpBanks(source, path, query);
    QVERIFY(!source.refresh());
    QVERIFY(!source.lastError().isEmpty());
    QCOMPARE(source.recordCount(), 0);
    QCOMPARE(source.rows()->columnCount(), 0);
    QVERIFY(source.bof() && source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QString());
    // A read-only source never creates the file it looks for.
    QCOMPARE(QFile::exists(path), !fileContent.isEmpty());
}

void TestRecordSet::addsANewRowOnlyWhenSomethingWasPut()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());

    notes.addNew();
    QVERIFY(notes.isAddingNew());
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

void TestRecordSet::deleteLeavesTheSourceOnTheDeletedRow()
{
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

void TestRecordSet::findsByKeyAndReturnsToTheRowItLeft()
{
    EditableRecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    const qint64 mark = notes.currentKey();
    QCOMPARE(mark, 1);

    notes.findKey(2);
    QVERIFY(!notes.noMatch());
    QCOMPARE(editor.name, QStringLiteral("b"));
    for (const qint64 key : {qint64(99), qint64(0), qint64(-1)}) {
        notes.findKey(key);
        QVERIFY2(notes.noMatch(), qPrintable(QString::number(key)));
        QCOMPARE(editor.name, QStringLiteral("b"));
    }
    notes.standOnKey(mark);
    QCOMPARE(editor.name, QStringLiteral("a"));
}

void TestRecordSet::readOnlySourceNeverWrites()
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

// The rows in memory after a write: one row replaced (by longer, shorter or
// empty cells), taken out or added, every other cell as it was.
void TestRecordSet::aTableCopiedWithARowChangedKeepsTheOthers_data()
{
    QTest::addColumn<QString>("change"); // replace, remove or append
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArrayList>("cells");
    const QByteArrayList longer{"dlouhý nový název", "a mnohem delší text než předtím"};
    const QByteArrayList empty{"", ""};
    for (int row = 0; row < 3; ++row) {
        QTest::addRow("row %d replaced by longer cells", row) << QStringLiteral("replace") << row << longer;
        QTest::addRow("row %d replaced by empty cells", row) << QStringLiteral("replace") << row << empty;
        QTest::addRow("row %d taken out", row) << QStringLiteral("remove") << row << QByteArrayList();
    }
    QTest::newRow("a row added") << QStringLiteral("append") << 3 << longer;
}

void TestRecordSet::aTableCopiedWithARowChangedKeepsTheOthers()
{
    using zorvatel::database::RecordTable;
    QFETCH(QString, change);
    QFETCH(int, row);
    QFETCH(QByteArrayList, cells);
    QList<QByteArrayList> model{{"1", "první"}, {"2", ""}, {"3", "třetí řádek"}};
    QList<QByteArray> flat;
    for (const QByteArrayList &r : std::as_const(model))
        flat << r;
    const auto table = RecordTable::fromCells({QStringLiteral("ID"), QStringLiteral("TEXT")}, flat);
    QVERIFY(table);

    std::shared_ptr<const RecordTable> changed;
    if (change == QLatin1String("replace")) {
        changed = table->withRowReplaced(row, cells);
        model[row] = cells;
    } else if (change == QLatin1String("remove")) {
        changed = table->withoutRow(row);
        model.removeAt(row);
    } else {
        changed = table->withRowAppended(cells);
        model.append(cells);
    }
    QVERIFY(changed);
    QCOMPARE(changed->rowCount(), model.size());
    for (int r = 0; r < model.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const std::string_view cell = changed->cell(r, c);
            QCOMPARE(QByteArray(cell.data(), qsizetype(cell.size())), model.at(r).at(c));
        }
    }
    // The table it came from is as it was.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->text(2, 1), QStringLiteral("třetí řádek"));
}

// A long run of writes, each made from the table the one before left (the
// rows read shared, the rows written held apart, and now and then all of
// them copied together): every table holds exactly what was written, and
// every earlier table stays as it was.
void TestRecordSet::tablesAfterManyWritesHoldWhatWasWritten()
{
    using zorvatel::database::RecordTable;
    using Rows = QList<QByteArrayList>;
    Rows model;
    QList<QByteArray> flat;
    for (int r = 0; r < 40; ++r) {
        model.append({QByteArray::number(r + 1), "přečtený " + QByteArray::number(r)});
        flat << model.last();
    }
    QList<std::pair<std::shared_ptr<const RecordTable>, Rows>> tables{
        {RecordTable::fromCells({QStringLiteral("ID"), QStringLiteral("TEXT")}, flat), model}};
    const auto holds = [](const RecordTable &table, const Rows &rows) {
        if (table.rowCount() != rows.size())
            return false;
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 2; ++c) {
                const std::string_view cell = table.cell(r, c);
                if (QByteArray(cell.data(), qsizetype(cell.size())) != rows.at(r).at(c))
                    return false;
            }
        }
        return true;
    };
    quint32 seed = 20261214;
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(below));
    };
    for (int write = 0; write < 400; ++write) {
        const auto &[table, rows] = tables.last();
        Rows changed = rows;
        std::shared_ptr<const RecordTable> made;
        const QByteArrayList cells{QByteArray::number(1000 + write), QByteArray(next(3) * 7, 'x')};
        const int kind = rows.size() < 5 ? 0 : next(3);
        if (kind == 0) {
            made = table->withRowAppended(cells);
            changed.append(cells);
        } else if (kind == 1) {
            const int row = next(int(rows.size()));
            made = table->withRowReplaced(row, cells);
            changed[row] = cells;
        } else {
            const int row = next(int(rows.size()));
            made = table->withoutRow(row);
            changed.removeAt(row);
        }
        QVERIFY(made);
        QVERIFY2(holds(*made, changed), qPrintable(QStringLiteral("after write %1").arg(write)));
        tables.append({made, changed});
    }
    for (const auto &[table, rows] : std::as_const(tables))
        QVERIFY(holds(*table, rows));
    const auto &[last, rows] = tables.last();
    QVERIFY(last->onlyRow(2)->sameRow(0, *last, 2));
    QCOMPARE(last->rowOfKey(0, rows.at(3).at(0).toLongLong()), 3);
}

// What a box hands back when all it can tell is what it shows now: the
// changes are found by comparing, and every stretch between them stays as
// stored.
void TestRecordSet::anEditedTextKeepsWhatWasNotEdited_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("shownNow");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("two edits around a lone LF")
        << QByteArray("a\r\nb\nc\r\nd") << true << QStringLiteral("Xa\u2029b\u2029c\u2029dY")
        << QByteArray("Xa\r\nb\nc\r\ndY");
    QTest::newRow("three edits, lone CRs between")
        << QByteArray("1\r2\r3\r4") << true << QStringLiteral("1a\u20292b\u20293c\u20294")
        << QByteArray("1a\r2b\r3c\r4");
    QTest::newRow("a break typed is CR LF")
        << QByteArray("a\nb") << true << QStringLiteral("a\u2029b\u2029") << QByteArray("a\nb\r\n");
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
    QTest::newRow("nothing changed") << QByteArray("\xc3(\r\n") << true << QStringLiteral("\uFFFD(\u2029")
                                     << QByteArray("\xc3(\r\n");
    // Too many changes to trace one by one: one stretch from the first to
    // the last, its line breaks typed anew.
    QTest::newRow("every other character")
        << QByteArray("a\n").repeated(500) << true << QStringLiteral("b\u2029").repeated(500)
        << QByteArray("b\r\n").repeated(499) + "b\n";
}

void TestRecordSet::anEditedTextKeepsWhatWasNotEdited()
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
    QCOMPARE(edited.storedFor(shown), stored);
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
