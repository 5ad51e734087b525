/*
 * Tests how a RecordSet feeds bound edit boxes and item models. The read-only tests open a
 * three-bank fixture file through readOnlySource with a name-ordered query. The editing tests use
 * an EditableRecordSet on a FileNotesStore holding three notes, and read the file back with
 * notesInFile. BoundBoxes copies the current record's columns into line and text edits as the
 * source moves, and writes edited boxes back when a row is left. DataListModel and DataGridModel
 * follow the source's rows, each watched by a QAbstractItemModelTester. A source opens either
 * through refresh() or, after openWithWindow, when its window is shown.
 */
#include "StoreFixtures.h"

#include "database/EditableRecordSet.h"
#include "database/RecordTable.h"
#include "notesdata/FileNotesStore.h"
#include "widgets/BoundBoxes.h"
#include "widgets/DataModels.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using zorvatel::database::RecordSet;
using zorvatel::widgets::BoundBoxes;

namespace {

// The fixture inserts the banks out of order, so the row positions asserted below depend on this
// ORDER BY.
const QString orderedBanks = QStringLiteral("Select * FROM BANKY ORDER BY Názevbanky");

// Three banks, inserted out of order.
QString makeBanks(const QTemporaryDir &dir)
{
    return zorvatel::testing::makeBanksFile(dir.path());
}

void setUp(RecordSet &source, const QString &path, const QString &query = orderedBanks)
{
    zorvatel::testing::readOnlySource(source, path, query);
}

} // namespace

class TestDataSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWhenItsWindowIsShown();
    void navigatesAndBoundBoxesFollow();
    void missingColumnBindsToNothing();
    void modelsPassTheModelTester();
    void gridModelShowsSortedRows();

    void writesWhatTheBoxesShowOnLeavingARow();
    void aListTakesInEachWriteWithoutStartingOver();
    void closingTheWindowKeepsTheEdit();
};

void TestDataSource::opensWhenItsWindowIsShown()
{
    QTemporaryDir dir;
    const QString path = makeBanks(dir);
    QVERIFY(!path.isEmpty());

    QWidget form;
    RecordSet source;
    // The source is tied to the form before it is set up, so it must stay closed and leave the box
    // empty until the form is shown.
    zorvatel::widgets::openWithWindow(&source, &form);
    setUp(source, path);
    QLineEdit name(&form);
    BoundBoxes boxes(&source);
    boxes.bind(&name, QStringLiteral("Názevbanky"));
    QVERIFY(!source.isOpen());
    QCOMPARE(name.text(), QString());

    // Showing the form opens the source at row 0 and fills the bound box from that row.
    form.show();
    QVERIFY(source.isOpen());
    QCOMPARE(source.recordCount(), 3);
    QCOMPARE(source.position(), 0);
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
    // refresh runs the query and fills both boxes from row 0.
    QVERIFY(source.refresh());
    QCOMPARE(name.text(), QStringLiteral("Air Bank a.s."));

    source.moveNext();
    QCOMPARE(name.text(), QStringLiteral("Citibank Europe plc"));
    QCOMPARE(code.text(), QStringLiteral("2600"));
    source.moveLast();
    // moveLast followed by moveNext goes one past the last record.
    source.moveNext();
    // Past the end the boxes are empty, and fill again on the way back.
    QVERIFY(source.eof());
    QCOMPARE(name.text(), QString());
    source.movePrevious();
    QCOMPARE(code.text(), QStringLiteral("0800"));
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
    // No column of this name exists, so this box is never filled and no error is raised.
    boxes.bind(&absent, QStringLiteral("Telefon"));
    QVERIFY(source.refresh());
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
    // The testers are attached before setSource, so every signal the models emit while taking in
    // rows is checked.
    QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester gridTester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The list shows the name column and keeps the ID column as each row's bound value.
    list.setSource(&source, QStringLiteral("Názevbanky"), QStringLiteral("ID"));
    grid.setSource(&source);
    QVERIFY(source.refresh());

    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.data(list.index(2, 0)).toString(), QStringLiteral("Česká spořitelna, a.s."));
    // In name order, the third bank's ID is 5.
    QCOMPARE(list.data(list.index(2, 0), zorvatel::widgets::DataListModel::BoundValueRole).toLongLong(), 5);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Názevbanky"));
    QCOMPARE(grid.data(grid.index(1, 1)).toString(), QStringLiteral("2600"));
    // Grid cells must not be editable.
    QVERIFY(!(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable));

    // Changing the query and refreshing must shrink both models to the single matching row.
    source.settings().recordSource = QStringLiteral("Select * FROM BANKY WHERE ID = 9");
    QVERIFY(source.refresh());
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(grid.rowCount(), 1);
}

namespace {

// Three notes: ID 1 "a", 2 "b", 3 "c".
QString makeNotes(const QTemporaryDir &dir)
{
    return zorvatel::testing::makeNotesFile(dir.path(),
                                            {{QStringLiteral("a"), QStringLiteral("první")},
                                             {QStringLiteral("b"), QStringLiteral("druhá")},
                                             {QStringLiteral("c"), QStringLiteral("třetí")}});
}

struct NotesSource
{
    // The form is optional; with one, the source opens when the form is shown. readOnly is turned
    // off so that edits reach the store.
    explicit NotesSource(const QString &path, QWidget *form = nullptr)
    {
        if (form)
            zorvatel::widgets::openWithWindow(&source, form);
        source.settings().rowStore = std::make_shared<zorvatel::notesdata::FileNotesStore>(path);
        source.settings().readOnly = false;
        boxes.bind(&name, QStringLiteral("NAZEV"));
        boxes.bind(&text, QStringLiteral("TEXT"));
    }
    zorvatel::database::EditableRecordSet source;
    QLineEdit name;
    QPlainTextEdit text;
    // Members are built in declaration order, so source already exists when boxes is given its
    // address.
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
    // End then x appends to the note name, so the box holds "ax".
    QTest::keyClicks(&notes.name, QStringLiteral("x"));
    notes.text.setPlainText(QStringLiteral("12-24-1999\nprvní"));
    // The edits stay in the boxes and are not yet in the file while the row is still current.
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:a:první"));
    // Leaving row 1 writes both boxes to the file.
    notes.source.moveNext();
    QCOMPARE(notes.name.text(), QStringLiteral("b"));
    // A text box keeps its lines apart with CR LF in the file.
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:ax:12-24-1999\r\nprvní"));

    // Unchanged rows are not written.
    notes.source.moveNext();
    // Row 2 was left unchanged, so its line in the file stays as it was.
    QCOMPARE(zorvatel::testing::notesInFile(path).at(1), QStringLiteral("2:b:druhá"));
}

// A written, added or deleted note reaches a list as that one row: the
// list keeps its place, and shows what the file holds.
void TestDataSource::aListTakesInEachWriteWithoutStartingOver()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    NotesSource notes(path);
    zorvatel::widgets::DataListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.setSource(&notes.source, QStringLiteral("NAZEV"), QStringLiteral("ID"));
    QVERIFY(notes.source.refresh());
    // The spy is made after the first refresh, so the zero count at the end shows that writes,
    // additions and deletions all arrived without a model reset.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    const auto listed = [&list] {
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown << QString::number(list.boundKey(row)) + QLatin1Char(':') + list.shownText(row);
        return shown;
    };
    const auto inFile = [&path] {
        QStringList names;
        for (const QString &note : zorvatel::testing::notesInFile(path))
            names << note.section(QLatin1Char(':'), 0, 1);
        return names;
    };

    notes.name.setText(QStringLiteral("a změněná"));
    notes.source.moveNext();
    QCOMPARE(listed(), (QStringList{QStringLiteral("1:a změněná"), QStringLiteral("2:b"), QStringLiteral("3:c")}));

    // addNew starts a record, and storePendingEdits writes it as note 4 and adds a fourth list
    // row.
    notes.source.addNew();
    notes.name.setText(QStringLiteral("d"));
    QVERIFY(notes.source.storePendingEdits());
    QCOMPARE(listed(), inFile());
    QCOMPARE(list.rowCount(), 4);

    notes.source.moveFirst();
    // moveFirst then moveNext makes note 2 current, which deleteCurrent then removes from the file
    // and the list.
    notes.source.moveNext();
    QVERIFY(notes.source.deleteCurrent());
    QCOMPARE(listed(), (QStringList{QStringLiteral("1:a změněná"), QStringLiteral("3:c"), QStringLiteral("4:d")}));
    QCOMPARE(listed(), inFile());
    QCOMPARE(resets.count(), 0);
}

void TestDataSource::closingTheWindowKeepsTheEdit()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    QWidget form;
    NotesSource notes(path, &form);
    form.show();
    QVERIFY(notes.source.isOpen());
    notes.name.setText(QStringLiteral("změněná"));
    // Closing the form must write the pending edit in the name box to the file.
    form.close();
    QCOMPARE(zorvatel::testing::notesInFile(path).first(), QStringLiteral("1:změněná:první"));
}

void TestDataSource::gridModelShowsSortedRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.mdb"));
    // In ID order, the fixture's first row shows "Žatec" in column 0.
    QVERIFY(zorvatel::testing::makeSortingFixture(path));
    RecordSet m_source;
    zorvatel::testing::readOnlySource(m_source, path, QStringLiteral("Select * FROM T ORDER BY ID"));
    QVERIFY(m_source.refresh());

    zorvatel::widgets::DataGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(&m_source);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Žatec"));

    // sortBy takes a list of column numbers; sorting on column 2 puts source row 1 first, and
    // sourceRow maps the model row back to it.
    model.sortBy({2});
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Cheb"));
    QCOMPARE(model.data(model.index(5, 2)).toString(), QStringLiteral("Praha"));
    QCOMPARE(model.sourceRow(0), 1);
    // The source itself is not touched.
    QCOMPARE(m_source.rows()->text(0, 0), QStringLiteral("Žatec"));

    model.sortBy({99}); // no such column: nothing moves
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Cheb"));

    // A new run of the source brings back its own order.
    QVERIFY(m_source.refresh());
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Žatec"));
}

QTEST_MAIN(TestDataSource)
#include "tst_datasource.moc"
