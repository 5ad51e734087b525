/*
 * Exercises RecordSet and EditableRecordSet against temporary note and bank files. Each test
 * builds its own file, points a set's settings at it, calls refresh() and then checks the rows,
 * counts, position and failure state. init() runs before every test and leaves a fresh two-note
 * file in m_path, which the background-failure test reads; the bank tests make their own file in a
 * local temporary directory. Background reads are checked through the refreshed() signal and by
 * polling rows()->rowCount() until the remaining rows arrive. Sharing is checked by comparing the
 * rows() pointers of sets opened on one query.
 */
#include "PlainEditor.h"
#include "StoreFixtures.h"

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
using zorvatel::testing::namesInFile;
using zorvatel::testing::PlainEditor;

namespace {

// The default query of every bank test; ordering by name fixes which bank is first, second and
// third, and navigatesAndReturnsToAKey relies on that order.
const QString orderedBanks = QStringLiteral("Select * FROM BANKY ORDER BY Názevbanky");

// A read-only record set over the three banks, as a directory window has.
void setUpBanks(RecordSet &source, const QString &path, const QString &query = orderedBanks)
{
    zorvatel::testing::readOnlySource(source, path, query);
}

} // namespace

// The record set reading: in the background or at once, its failures,
// moving about, and sources that share their rows.
class TestRecordSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rowsReadInTheBackground();
    void aBackgroundReadThatFails_data();
    void aBackgroundReadThatFails();
    void navigatesAndReturnsToAKey();
    void refreshRunsTheNewRecordSource();
    void sourcesOnOneQueryShareTheirRows();
    void readOnlySourceLetsAnotherConnectionWrite();
    void failuresLeaveAnEmptySource_data();
    void failuresLeaveAnEmptySource();

private:
    // Held by pointer so init() can replace it before each test; the replaced directory is deleted
    // with the previous test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the two-note file init() made; an empty path means making it failed, which init()
    // rejects.
    QString m_path;
};

// Two notes, "a" and "b".
void TestRecordSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = zorvatel::testing::makeNotesFile(
        m_dir->path(),
        {{QStringLiteral("a"), QStringLiteral("první")}, {QStringLiteral("b"), QStringLiteral("druhá")}});
    QVERIFY(!m_path.isEmpty());
}

// The first row stands at once; the others follow, and whatever needs
// them waits for them.
void TestRecordSet::rowsReadInTheBackground()
{
    // Three thousand notes named n0 to n2999 make a read long enough that the first row can be
    // checked before the rest are in.
    QList<QPair<QString, QString>> many;
    for (int i = 0; i < 3000; ++i)
        many.append({QStringLiteral("n%1").arg(i), QStringLiteral("text %1").arg(i)});
    // A directory of its own, so this file does not sit beside the two-note file init() made.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("many")));
    const QString path = zorvatel::testing::makeNotesFile(m_dir->filePath(QStringLiteral("many")), many);
    QVERIFY(!path.isEmpty());

    // Each block opens a fresh editable set on the same file with rows read in the background;
    // returning a unique_ptr lets each block end the set's life at its closing brace.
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
        // The test expects exactly two refreshed() signals by the time all 3000 rows are in.
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(notes->rows()->text(2999, 1), QStringLiteral("n2999"));
        // Taking in the remaining rows does not move the editor off the first row.
        QCOMPARE(editor.name, QStringLiteral("n0"));
    }
    // Read ahead, and over before the first row is taken: the others still
    // arrive on their own.
    {
        auto notes = open();
        PlainEditor editor(*notes);
        QSignalSpy refreshed(notes.get(), &RecordSet::refreshed);
        // readAhead() starts reading before any refresh; after 300 ms no refreshed() has been
        // sent, so reading ahead alone reports nothing.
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
        // The edit is stored only when the set moves; moving to the last row needs all 3000 rows,
        // so the move has to wait for the background read rather than act on a partial count.
        editor.setName(QStringLiteral("první"));
        notes->moveLast();
        QCOMPARE(editor.name, QStringLiteral("n2999"));
        QCOMPARE(notes->recordCount(), 3000);
        // The file now holds the edited first name, and its size shows the store kept all 3000
        // rows.
        QCOMPARE(namesInFile(path).first(), QStringLiteral("první"));
        QCOMPARE(namesInFile(path).size(), 3000);
    }
    // Gone before the rows are in.
    {
        // The set is destroyed while its background read may still be running; the short wait
        // after the block lets any leftover work run before the next block starts.
        auto notes = open();
        QVERIFY(notes->refresh());
    }
    QTest::qWait(20);
    // The first row does not wait for the others: a long read is still going
    // on when the refresh returns, even while other work holds every thread
    // of the program's pool.
    {
        QSemaphore busy;
        // One task per pool thread, each blocked on the semaphore, so no pool thread is free while
        // the million rows are read.
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            QThreadPool::globalInstance()->start([&busy] { busy.acquire(); });
        // Releases every blocked task and waits for the pool even when a check fails and returns
        // early, so later tests get the pool back.
        const auto release = qScopeGuard([&] {
            busy.release(threads);
            QThreadPool::globalInstance()->waitForDone();
        });
        RecordSet counted;
        counted.settings().databaseName = path;
        // A recursive CTE counting from 1 to 1000000 needs no table, so its length does not depend
        // on the notes in the file.
        counted.settings().recordSource = QStringLiteral(
            "WITH RECURSIVE n(ID) AS (SELECT 1 UNION ALL SELECT ID + 1 FROM n WHERE ID < 1000000) SELECT ID FROM n");
        counted.settings().rowsInBackground = true;
        QVERIFY(counted.refresh());
        // Still being read: nothing waits to hand the rest over yet.
        QCoreApplication::processEvents();
        // After one round of events only the first row is there, which shows refresh() returned
        // before reading the rest.
        QCOMPARE(counted.rows()->rowCount(), 1);
        // Up to 60 seconds for all million rows, while the pool is still blocked until the guard
        // runs at the end of the block.
        QTRY_COMPARE_WITH_TIMEOUT(counted.rows()->rowCount(), 1000000, 60000);
        // Row index 999999 is the millionth row, holding the last counted value.
        QCOMPARE(counted.rows()->text(999999, 0), QStringLiteral("1000000"));
    }
}

// Two ways a background read can fail: a file that does not exist, and an existing file without
// the named table; the expected Failure is carried as an int so QFETCH can take it.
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
    // In the missing case the path points at nic.mdb inside the test directory, which no step
    // creates.
    notes.settings().databaseName = missingFile ? m_dir->filePath(QStringLiteral("nic.mdb")) : m_path;
    notes.settings().recordSource = source;
    notes.settings().rowsInBackground = true;
    // Even with rows read in the background, the failure shows in refresh()'s own result.
    QVERIFY(!notes.refresh());
    QCOMPARE(int(notes.lastFailure()), failure);
    QVERIFY(!notes.hasCurrentRow());
    QCOMPARE(notes.recordCount(), 0);
    // A failed read must not create the file; this is checked for both rows.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("nic.mdb"))));
}

void TestRecordSet::navigatesAndReturnsToAKey()
{
    QTemporaryDir dir;
    RecordSet source;
    setUpBanks(source, zorvatel::testing::makeBanksFile(dir.path()));
    QVERIFY(source.refresh());
    // After refresh the set stands on the first bank by name, neither before the start nor past
    // the end.
    QVERIFY(!source.bof() && !source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QStringLiteral("Air Bank a.s."));

    source.moveNext();
    QCOMPARE(source.field(QStringLiteral("SKP")), QStringLiteral("2600"));
    // currentKey() gives the second bank's ID, 17; standOnKey() later returns to it from another
    // position.
    const qint64 mark = source.currentKey();
    QCOMPARE(mark, 17);
    source.moveNext();
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QStringLiteral("Česká spořitelna, a.s."));
    source.moveNext();
    // With three banks, the third moveNext() leaves the last row and sets eof(); fields then read
    // as empty strings.
    QVERIFY(source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QString());
    source.moveNext(); // stays past the end
    QVERIFY(source.eof());
    // From past the end, one movePrevious() lands back on the last row.
    source.movePrevious();
    QCOMPARE(source.field(QStringLiteral("SKP")), QStringLiteral("0800"));

    source.standOnKey(mark);
    QCOMPARE(source.field(QStringLiteral("SKP")), QStringLiteral("2600"));
    source.moveFirst();
    // movePrevious() from the first row leaves the set before the start, where fields also read
    // empty.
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

    // Changing recordSource takes effect at the next refresh(); ID 17 gives the single bank that
    // stood under that key before.
    source.settings().recordSource = QStringLiteral("Select * FROM BANKY WHERE ID = 17");
    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 1);
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QStringLiteral("Citibank Europe plc"));

    // No bank has ID 4, so the refresh still succeeds but leaves an empty set with bof() and eof()
    // both true.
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
    // All three sets use the same file and query, as one window's list, detail and grid sources
    // do.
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

    // A separate raw SQLite connection writes to the same file while the set holds it open.
    sqlite3 *writer = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The writer registers a collation named CZECH so the insert on BANKY can run on this
    // connection; this one compares every pair of strings as equal.
    sqlite3_create_collation(writer, "CZECH", SQLITE_UTF8, nullptr,
                             [](void *, int, const void *, int, const void *) { return 0; });
    // BEGIN IMMEDIATE takes the write lock before the insert, so the refresh below runs while a
    // write transaction is open.
    QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(
        sqlite3_exec(writer, "INSERT INTO BANKY (Názevbanky, SKP) VALUES ('Zuno', '2310')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // While the other program is in the middle of writing, the source reads on.
    QVERIFY(source.refresh());
    // The row not yet committed is not seen: the count stays at three.
    QCOMPARE(source.recordCount(), 3);
    // Holding the file open never stops the other program from committing.
    QCOMPARE(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(writer);

    // After the commit and close, a refresh sees the fourth bank.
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
    // The marker text "(banks)" means a real bank file; this row's query is cut off after the
    // equals sign, so it fails on a valid file.
    QTest::newRow("unfinished key query")
        << QStringLiteral("(banks)") << QStringLiteral("Select * FROM BANKY WHERE ID = ");
}

void TestRecordSet::failuresLeaveAnEmptySource()
{
    QFETCH(QString, fileContent);
    QFETCH(QString, query);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // The marker swaps the path for a built bank file; any other non-empty text is written 200
    // times over at the path.
    if (fileContent == QLatin1String("(banks)")) {
        path = zorvatel::testing::makeBanksFile(dir.path());
    } else if (!fileContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent.toUtf8().repeated(200));
    }

    RecordSet source;
    setUpBanks(source, path, query);
    // Each failure case shows in refresh()'s result and leaves an error text.
    QVERIFY(!source.refresh());
    QVERIFY(!source.lastError().isEmpty());
    QCOMPARE(source.recordCount(), 0);
    // No column names are left either: rows() still returns a table, but it has no columns.
    QCOMPARE(source.rows()->columnCount(), 0);
    QVERIFY(source.bof() && source.eof());
    QCOMPARE(source.field(QStringLiteral("Názevbanky")), QString());
    // A read-only source never creates the file it looks for.
    QCOMPARE(QFile::exists(path), !fileContent.isEmpty());
}

// Runs without a GUI; the moc include supplies the Q_OBJECT code for the class declared in this
// file.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
