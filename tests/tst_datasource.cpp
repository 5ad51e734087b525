/*
 * Exercises RecordSet the way windows use it. One group checks that a source opens when its window
 * is shown, that navigation sets BOF and EOF, and that bound boxes follow the current row. It also
 * checks that sources on the same query share one row table, that failures leave an empty source,
 * and that the list and grid models work over a source. A second group works on a writable notes
 * table and checks that edits held in boxes are written when a row is left or the window closes.
 * It also checks new rows, deletes, key searches and bookmarks. Each test builds its SQLite file
 * in its own temporary directory.
 */
#include "StoreFixtures.h"

#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "widgets/BoundBoxes.h"
#include "widgets/DataModels.h"

#include <sqlite3.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using zorvatel::database::RecordSet;
using zorvatel::widgets::BoundBoxes;

namespace {

// Under the Czech collation the three banks come back as Air Bank, Citibank, Česká spořitelna; c
// sorts before č, and the tests below rely on that order.
const QString orderedBanks = QStringLiteral("Select * FROM BANKY ORDER BY Názevbanky");

// Three banks, inserted out of order.
QString makeBanks(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    const bool ok = zorvatel::testing::runSql(
        path,
        {QStringLiteral("CREATE TABLE BANKY (Názevbanky TEXT NOT NULL COLLATE CZECH, SKP TEXT,"
                        " ID INTEGER PRIMARY KEY)"),
         QStringLiteral("INSERT INTO BANKY VALUES ('Česká spořitelna, a.s.', '0800', 5)"),
         QStringLiteral("INSERT INTO BANKY VALUES ('Air Bank a.s.', '3030', 9)"),
         QStringLiteral("INSERT INTO BANKY VALUES ('Citibank Europe plc', '2600', 17)")});
    // An empty path tells the caller the fixture could not be written.
    return ok ? path : QString();
}

// Only configures the source as read-only and shared; nothing opens until refresh is called or a
// window is shown.
void setUp(RecordSet &source, const QString &path, const QString &query = orderedBanks)
{
    source.setConnectString(QStringLiteral("Access"));
    source.setDatabaseName(path);
    source.setRecordSource(query);
    source.setReadOnly(true);
    source.setExclusive(false);
}

} // namespace

class TestDataSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWhenItsWindowIsShown();
    void navigatesAndBoundBoxesFollow();
    void refreshRunsTheNewRecordSource();
    void sourcesOnOneQueryShareTheirRows();
    void readOnlySourceLetsAnotherConnectionWrite();
    void failuresLeaveAnEmptySource_data();
    void failuresLeaveAnEmptySource();
    void missingColumnBindsToNothing();
    void modelsPassTheModelTester();
    void gridModelShowsSortedRows();

    void writesWhatTheBoxesShowOnLeavingARow();
    void addsANewRowOnlyWhenSomethingWasPut();
    void deleteLeavesTheSourceOnTheDeletedRow();
    void findsByKeyAndReturnsToABookmark();
    void closingTheWindowKeepsTheEdit();
    void readOnlySourceNeverWrites();
};

void TestDataSource::opensWhenItsWindowIsShown()
{
    QTemporaryDir dir;
    const QString path = makeBanks(dir);
    QVERIFY(!path.isEmpty());

    QWidget form;
    RecordSet source;
    // Tying the source to the form defers the open until the form is shown, so setUp after this
    // call still takes effect.
    zorvatel::widgets::openWithWindow(&source, &form);
    setUp(source, path);
    QLineEdit name(&form);
    BoundBoxes boxes(&source);
    boxes.bind(&name, QStringLiteral("Názevbanky"));
    // Binding alone fills nothing; the box stays empty until the source opens.
    QVERIFY(!source.isOpen());
    QCOMPARE(name.text(), QString());

    form.show();
    QVERIFY(source.isOpen());
    QCOMPARE(source.recordCount(), 3);
    QCOMPARE(source.position(), 0);
    // Air Bank is at position 0 because the ORDER BY uses the Czech collation.
    QCOMPARE(name.text(), QStringLiteral("Air Bank a.s."));
}

void TestDataSource::navigatesAndBoundBoxesFollow()
{
    QTemporaryDir dir;
    RecordSet source;
    setUp(source, makeBanks(dir));
    QLineEdit name;
    QLineEdit code;
    BoundBoxes boxes(&source);
    boxes.bind(&name, QStringLiteral("Názevbanky"));
    boxes.bind(&code, QStringLiteral("SKP"));
    QVERIFY(source.refresh());
    QVERIFY(!source.bof() && !source.eof());

    source.moveNext();
    QCOMPARE(name.text(), QStringLiteral("Citibank Europe plc"));
    QCOMPARE(code.text(), QStringLiteral("2600"));
    // The bookmark is taken on Citibank (SKP 2600) and is restored after the source has moved past
    // the end.
    const qint64 mark = source.bookmark();
    source.moveNext();
    QCOMPARE(name.text(), QStringLiteral("Česká spořitelna, a.s."));
    source.moveNext();
    // Moving past the last row sets eof and clears every bound box.
    QVERIFY(source.eof());
    QCOMPARE(name.text(), QString());
    source.moveNext(); // stays past the end
    QVERIFY(source.eof());
    // One step back from eof lands on the last row, Česká spořitelna with 0800.
    source.movePrevious();
    QCOMPARE(code.text(), QStringLiteral("0800"));

    source.setBookmark(mark);
    QCOMPARE(code.text(), QStringLiteral("2600"));
    source.moveFirst();
    // Stepping before the first row sets bof, and field returns an empty string there.
    source.movePrevious();
    QVERIFY(source.bof());
    QCOMPARE(source.field(QStringLiteral("SKP")), QString());
}

void TestDataSource::refreshRunsTheNewRecordSource()
{
    QTemporaryDir dir;
    RecordSet source;
    setUp(source, makeBanks(dir));
    QLineEdit name;
    BoundBoxes boxes(&source);
    boxes.bind(&name, QStringLiteral("Názevbanky"));
    QVERIFY(source.refresh());

    // A new record source has no effect until refresh; the box then shows the only matching row.
    source.setRecordSource(QStringLiteral("Select * FROM BANKY WHERE ID = 17"));
    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 1);
    QCOMPARE(name.text(), QStringLiteral("Citibank Europe plc"));

    // A query that matches nothing sets both bof and eof and empties the box.
    source.setRecordSource(QStringLiteral("Select * FROM BANKY WHERE ID = 4"));
    QVERIFY(source.refresh());
    QVERIFY(source.bof() && source.eof());
    QCOMPARE(name.text(), QString());
}

void TestDataSource::sourcesOnOneQueryShareTheirRows()
{
    QTemporaryDir dir;
    const QString path = makeBanks(dir);
    RecordSet list;
    RecordSet detail;
    RecordSet grid;
    for (RecordSet *source : {&list, &detail, &grid}) {
        setUp(*source, path);
        QVERIFY(source->refresh());
    }
    // A window's three sources hold the rows once, not three times.
    QCOMPARE(detail.rows().get(), list.rows().get());
    QCOMPARE(grid.rows().get(), list.rows().get());

    // Once the file changes, a refresh reads it again.
    QVERIFY(zorvatel::testing::runSql(path, {QStringLiteral("INSERT INTO BANKY VALUES ('Bank B', '0001', 30)")}));
    QVERIFY(grid.refresh());
    // Only grid read the file again; list keeps its old three-row table, so the two no longer
    // share one.
    QCOMPARE(grid.recordCount(), 4);
    QCOMPARE(list.recordCount(), 3);
    QVERIFY(grid.rows().get() != list.rows().get());
}

void TestDataSource::readOnlySourceLetsAnotherConnectionWrite()
{
    QTemporaryDir dir;
    const QString path = makeBanks(dir);
    RecordSet source;
    setUp(source, path);
    QVERIFY(source.refresh());

    sqlite3 *writer = nullptr;
    // A second SQLite connection writes to the same file, as another program would.
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The column declares COLLATE CZECH, so this connection registers a collation of that name; it
    // calls every pair equal, which is enough for a plain insert.
    sqlite3_create_collation(writer, "CZECH", SQLITE_UTF8, nullptr,
                             [](void *, int, const void *, int, const void *) { return 0; });
    // BEGIN IMMEDIATE takes the write lock at once, so the insert below stays uncommitted while
    // the source refreshes.
    QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(
        sqlite3_exec(writer, "INSERT INTO BANKY (Názevbanky, SKP) VALUES ('Zuno', '2310')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // While the other program is in the middle of writing, the source reads on.
    QVERIFY(source.refresh());
    // The uncommitted row is not seen, so the count stays at 3.
    QCOMPARE(source.recordCount(), 3);
    // Holding the file open never stops the other program from committing.
    QCOMPARE(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(writer);

    // After the commit, Zuno is read as well, making 4.
    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 4);
}

void TestDataSource::failuresLeaveAnEmptySource_data()
{
    QTest::addColumn<QString>("fileContent"); // empty: no file at all
    QTest::addColumn<QString>("query");
    // The rows cover four failures: no file, a text file, a valid file without the table, and a
    // query cut off after the equals sign.
    QTest::newRow("missing file") << QString() << orderedBanks;
    QTest::newRow("not a database") << QStringLiteral("Tohle není databáze, jen text.\n") << orderedBanks;
    QTest::newRow("missing table") << QStringLiteral("(banks)") << QStringLiteral("Select * FROM PSC ORDER BY Obec");
    QTest::newRow("unfinished key query")
        << QStringLiteral("(banks)") << QStringLiteral("Select * FROM BANKY WHERE ID = ");
}

void TestDataSource::failuresLeaveAnEmptySource()
{
    QFETCH(QString, fileContent);
    QFETCH(QString, query);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // The marker (banks) selects the real bank fixture; any other non-empty value is written as
    // the file's content.
    if (fileContent == QLatin1String("(banks)")) {
        path = makeBanks(dir);
    } else if (!fileContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is written 200 times over, so a file exists but does not hold a database.
        file.write(fileContent.toUtf8().repeated(200));
    }

    RecordSet source;
    setUp(source, path, query);
    QLineEdit box;
    BoundBoxes boxes(&source);
    boxes.bind(&box, QStringLiteral("Názevbanky"));
    // Every case must make refresh return false and leave a message in lastError.
    QVERIFY(!source.refresh());
    QVERIFY(!source.lastError().isEmpty());
    QCOMPARE(source.recordCount(), 0);
    // Even the column count is zero, so models over a failed source have nothing to show.
    QCOMPARE(source.rows()->columnCount(), 0);
    QVERIFY(source.bof() && source.eof());
    QCOMPARE(box.text(), QString());
    // A read-only source never creates the file it looks for.
    QCOMPARE(QFile::exists(path), !fileContent.isEmpty());
}

void TestDataSource::missingColumnBindsToNothing()
{
    QTemporaryDir dir;
    RecordSet source;
    setUp(source, makeBanks(dir));
    QLineEdit present;
    QLineEdit absent;
    BoundBoxes boxes(&source);
    boxes.bind(&present, QStringLiteral("SKP"));
    // Telefon is not a column of BANKY; binding to it leaves the box empty without making refresh
    // fail.
    boxes.bind(&absent, QStringLiteral("Telefon"));
    QVERIFY(source.refresh());
    // 3030 is Air Bank's SKP, and Air Bank is the first row in Czech order.
    QCOMPARE(present.text(), QStringLiteral("3030"));
    QCOMPARE(absent.text(), QString());
}

void TestDataSource::modelsPassTheModelTester()
{
    QTemporaryDir dir;
    RecordSet source;
    setUp(source, makeBanks(dir));

    zorvatel::widgets::DataListModel list;
    zorvatel::widgets::DataGridModel grid;
    QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The list displays Názevbanky and carries ID as its bound value.
    list.setSource(&source, QStringLiteral("Názevbanky"), QStringLiteral("ID"));
    grid.setSource(&source);
    // Both models are attached before the source opens, so the testers check the signals they send
    // as rows arrive.
    QVERIFY(source.refresh());

    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.data(list.index(2, 0)).toString(), QStringLiteral("Česká spořitelna, a.s."));
    // Row 2 is Česká spořitelna; its ID 5 comes back through BoundValueRole as text.
    QCOMPARE(list.data(list.index(2, 0), zorvatel::widgets::DataListModel::BoundValueRole).toString(),
             QStringLiteral("5"));
    // The grid has three columns: name, SKP and ID. Citibank's SKP 2600 is at row 1, column 1.
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Názevbanky"));
    QCOMPARE(grid.data(grid.index(1, 1)).toString(), QStringLiteral("2600"));
    // On this read-only source the grid cells are not editable.
    QVERIFY(!(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable));

    source.setRecordSource(QStringLiteral("Select * FROM BANKY WHERE ID = 9"));
    QVERIFY(source.refresh());
    // Both models follow a refresh with a new query and shrink to the single row with ID 9.
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(grid.rowCount(), 1);
}

namespace {

// Three notes: ID 1 "a", 2 "b", 3 "c".
QString makeNotes(const QTemporaryDir &dir)
{
    // The notes get IDs 1 to 3 in the given order, as the expected strings of the form 1:a:první
    // show.
    return zorvatel::testing::makeNotesFile(dir.path(),
                                            {{QStringLiteral("a"), QStringLiteral("první")},
                                             {QStringLiteral("b"), QStringLiteral("druhá")},
                                             {QStringLiteral("c"), QStringLiteral("třetí")}});
}

struct NotesSource
{
    // With a form, the source opens when the form is shown; without one, the caller must refresh.
    // The source is writable and names the table POZNAMKY directly.
    explicit NotesSource(const QString &path, QWidget *form = nullptr)
    {
        if (form)
            zorvatel::widgets::openWithWindow(&source, form);
        source.setDatabaseName(path);
        source.setRecordSource(QStringLiteral("POZNAMKY"));
        source.setReadOnly(false);
        boxes.bind(&name, QStringLiteral("NAZEV"));
        boxes.bind(&text, QStringLiteral("TEXT"));
    }
    RecordSet source;
    QLineEdit name;
    QPlainTextEdit text;
    // boxes is declared last, so it is built after source and the two editors and destroyed before
    // them.
    BoundBoxes boxes{&source};
};

} // namespace

void TestDataSource::writesWhatTheBoxesShowOnLeavingARow()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    NotesSource notes(path);
    QVERIFY(notes.source.refresh());
    QCOMPARE(notes.name.text(), QStringLiteral("a"));

    // Typed, and set by the program: both are kept, when the row is left.
    QTest::keyClick(&notes.name, Qt::Key_End);
    QTest::keyClicks(&notes.name, QStringLiteral("x"));
    notes.text.setPlainText(QStringLiteral("12-24-1999\nprvní"));
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:a:první"));
    // Leaving the row writes the values of both boxes to row 1.
    notes.source.moveNext();
    QCOMPARE(notes.name.text(), QStringLiteral("b"));
    // A text box keeps its lines apart with CR LF in the file.
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:ax:12-24-1999\r\nprvní"));

    // Unchanged rows are not written.
    notes.source.moveNext();
    // Row 2 was left unchanged and keeps druhá.
    QCOMPARE(zorvatel::testing::notesInFile(path).at(1), QStringLiteral("2:b:druhá"));
}

void TestDataSource::addsANewRowOnlyWhenSomethingWasPut()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    NotesSource notes(path);
    QVERIFY(notes.source.refresh());

    // addNew moves to a blank row that is neither bof nor eof, with empty boxes.
    notes.source.addNew();
    QVERIFY(notes.source.isAddingNew());
    QVERIFY(!notes.source.eof() && !notes.source.bof());
    QCOMPARE(notes.name.text(), QString());
    // Leaving the blank row with nothing put in adds no row; the file still has 3 notes.
    notes.source.movePrevious();
    QCOMPARE(zorvatel::testing::notesInFile(path).size(), 3);

    notes.source.addNew();
    notes.name.setText(QStringLiteral("nová"));
    // With a name put in, leaving the row writes note 4 with an empty TEXT.
    notes.source.moveNext();
    const QStringList stored = zorvatel::testing::notesInFile(path);
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored.last(), QStringLiteral("4:nová:"));
    // The new row is the last; moving on from it passes the end.
    QVERIFY(notes.source.eof());
}

void TestDataSource::deleteLeavesTheSourceOnTheDeletedRow()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    NotesSource notes(path);
    QVERIFY(notes.source.refresh());
    notes.source.moveNext();
    // Deleting ID 2 leaves the source on no row, yet neither bof nor eof, so the next move starts
    // from the deleted position.
    QVERIFY(notes.source.deleteCurrent());
    QCOMPARE(zorvatel::testing::notesInFile(path),
             (QStringList{QStringLiteral("1:a:první"), QStringLiteral("3:c:třetí")}));
    QVERIFY(!notes.source.hasCurrentRow() && !notes.source.eof() && !notes.source.bof());
    notes.source.moveNext();
    // moveNext from the deleted row lands on c.
    QCOMPARE(notes.name.text(), QStringLiteral("c"));

    // The last row deleted: the next move passes the end.
    QVERIFY(notes.source.deleteCurrent());
    // c was the last row, so moveNext after deleting it reaches eof, and movePrevious then finds
    // a, the only row left.
    notes.source.moveNext();
    QVERIFY(notes.source.eof());
    QCOMPARE(notes.name.text(), QString());
    notes.source.movePrevious();
    QCOMPARE(notes.name.text(), QStringLiteral("a"));
}

void TestDataSource::findsByKeyAndReturnsToABookmark()
{
    QTemporaryDir dir;
    NotesSource notes(makeNotes(dir));
    QVERIFY(notes.source.refresh());
    const qint64 mark = notes.source.bookmark();
    // The first note, whose ID is 1, has bookmark 1.
    QCOMPARE(mark, 1);

    notes.source.findKey(3);
    QVERIFY(!notes.source.noMatch());
    QCOMPARE(notes.name.text(), QStringLiteral("c"));
    // Keys with no row, 0 and -1 among them, set noMatch and leave the source on c.
    for (const qint64 key : {qint64(99), qint64(0), qint64(-1)}) {
        notes.source.findKey(key);
        QVERIFY2(notes.source.noMatch(), qPrintable(QString::number(key)));
        QCOMPARE(notes.name.text(), QStringLiteral("c"));
    }
    notes.source.setBookmark(mark);
    QCOMPARE(notes.name.text(), QStringLiteral("a"));
}

void TestDataSource::closingTheWindowKeepsTheEdit()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    QWidget form;
    NotesSource notes(path, &form);
    // Showing the form opens the source; closing it stores the pending edit without any move.
    form.show();
    QVERIFY(notes.source.isOpen());
    notes.name.setText(QStringLiteral("změněná"));
    form.close();
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:změněná:první"));
}

void TestDataSource::readOnlySourceNeverWrites()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    NotesSource notes(path);
    // Read-only still applies when set after construction, because the source only opens at
    // refresh.
    notes.source.setReadOnly(true);
    QVERIFY(notes.source.refresh());
    notes.name.setText(QStringLiteral("jen na obrazovce"));
    // Each step below would write on a writable source; here the edits, the new row and the delete
    // all leave the file as it was.
    notes.source.moveNext();
    notes.source.addNew();
    notes.name.setText(QStringLiteral("taky ne"));
    notes.source.moveFirst();
    QVERIFY(!notes.source.deleteCurrent());
    QCOMPARE(zorvatel::testing::notesInFile(path).size(), 3);
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:a:první"));
}

void TestDataSource::gridModelShowsSortedRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.mdb"));
    // makeSortingFixture creates table T; read in ID order, its first row is Žatec.
    QVERIFY(zorvatel::testing::makeSortingFixture(path));
    RecordSet m_source;
    m_source.setDatabaseName(path);
    m_source.setReadOnly(true);
    m_source.setRecordSource(QStringLiteral("Select * FROM T ORDER BY ID"));
    QVERIFY(m_source.refresh());

    zorvatel::widgets::DataGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(&m_source);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Žatec"));

    // sortBy takes column indexes. Sorting by column 2 reorders only the model, and sourceRow maps
    // view row 0 back to source row 1.
    model.sortBy({2});
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Cheb"));
    QCOMPARE(model.data(model.index(5, 2)).toString(), QStringLiteral("Praha"));
    QCOMPARE(model.sourceRow(0), 1);
    // The source itself is not touched.
    QCOMPARE(m_source.rows()->text(0, 0), QStringLiteral("Žatec"));

    // An index past the last column keeps the current sorted order.
    model.sortBy({99}); // no such column: nothing moves
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Cheb"));

    // A new run of the source brings back its own order.
    QVERIFY(m_source.refresh());
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Žatec"));
}

QTEST_MAIN(TestDataSource)
#include "tst_datasource.moc"
