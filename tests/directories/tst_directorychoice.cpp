/*
 * Drives DirectoryWindow through its search list, detail boxes and grid against a directory
 * database built once in initTestCase(), with one TestServices shared by every test. Each test
 * opens a fresh window on one directory, acts as a user would with QTest key and mouse events,
 * then checks the sources' record sources, the detail boxes' text and the list and grid models.
 * The detail source is expected to change its query only when a row is chosen, while the list and
 * grid sources keep the directory's ordered query. Where checked, the message boxes recorded by
 * the services must stay empty.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"

#include "database/CzechCollation.h"
#include "database/Database.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"
#include "widgets/TabbedContainer.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zorvatel::directories;
using namespace zorvatel::database;
using namespace zorvatel::widgets;
using zorvatel::testing::TestServices;

// Registers DirectoryId with the meta-type system so a QVariant can hold it.
Q_DECLARE_METATYPE(DirectoryId)

// Finding a record in a directory window: typing, choosing from the list,
// sorting the grid, the keyboard.
class TestDirectoryChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typingMovesTheListButNotTheDetail();
    void choosingShowsTheRowByItsKey_data();
    void choosingShowsTheRowByItsKey();
    void choiceWithoutAKeyChangesNothing();
    void gridSortsOnClickAndKeepsItsOrder();
    void keyboardReachesListAndGrid();

private:
    // Built once for the whole class; the services are shared, so a message box recorded in any
    // earlier test would fail the later isEmpty() checks.
    QTemporaryDir m_dir;
    std::unique_ptr<TestServices> m_services;
};

void TestDirectoryChoice::initTestCase()
{
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
    m_services = std::make_unique<TestServices>(m_dir.path());
}

void TestDirectoryChoice::typingMovesTheListButNotTheDetail()
{
    DirectoryWindow window(directory(DirectoryId::Psc), m_services->services);
    window.show();
    // The detail box shows the first record when the window opens, and typing must not change it.
    const QString firstName = zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text();

    QTest::keyClicks(window.searchList()->editor(), QStringLiteral("olomo"));
    // Typing a prefix moves the list's current row to an entry beginning with it; the typed text
    // is lower case while the entry begins with a capital.
    const int row = window.searchList()->currentRow();
    QVERIFY(row >= 0);
    QVERIFY(
        window.searchList()->list()->model()->index(row, 0).data().toString().startsWith(QStringLiteral("Olomouc")));
    // While the prefix matches, the editor's text colour equals the window's normal text colour.
    QCOMPARE(window.searchList()->editor()->palette().color(QPalette::Text), window.palette().color(QPalette::Text));
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), firstName);
    // The detail source still runs the directory's ordered query, because typing chooses nothing.
    QCOMPARE(window.detailSource()->settings().recordSource, window.directory().orderedQuery);

    // Nothing begins with this: the list stays and the text turns red.
    QTest::keyClicks(window.searchList()->editor(), QStringLiteral("qq"));
    QCOMPARE(window.searchList()->currentRow(), row);
    QCOMPARE(window.searchList()->editor()->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestDirectoryChoice::choosingShowsTheRowByItsKey_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("Enter in the field") << QStringLiteral("enter");
}

void TestDirectoryChoice::choosingShowsTheRowByItsKey()
{
    QFETCH(QString, how);
    DirectoryWindow window(directory(DirectoryId::Banky), m_services->services);
    window.show();
    // Waiting for exposure gives the list's rows real geometry, so visualRect() below gives the
    // point where the click lands.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SearchList *combo = window.searchList();
    const int listRows = combo->list()->model()->rowCount();

    QTest::keyClicks(combo->editor(), QStringLiteral("fio"));
    const int row = combo->currentRow();
    // boundKey() is the ID of the row the typing reached; it is positive once a row is current.
    const qint64 id = combo->boundKey();
    QVERIFY(id > 0);
    QListView *list = combo->list();
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    // Both ways of choosing are expected to load exactly that record, by its key, into the detail
    // source.
    if (how == QLatin1String("click"))
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    else
        QTest::keyClick(combo->editor(), Qt::Key_Return);

    QCOMPARE(window.detailSource()->recordCount(), 1);
    QCOMPARE(window.detailSource()->currentKey(), id);
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(),
             QStringLiteral("Fio banka, a.s."));
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(), QStringLiteral("2010"));
    QCOMPARE(combo->text(), QStringLiteral("Fio banka, a.s."));
    // The list and the grid are left as they were.
    QCOMPARE(window.listSource()->settings().recordSource, window.directory().orderedQuery);
    QCOMPARE(window.gridSource()->settings().recordSource, window.directory().orderedQuery);
    QCOMPARE(combo->list()->model()->rowCount(), listRows);
    QCOMPARE(window.grid()->gridModel()->rowCount(), listRows);

    // What the user types into a box stays until the next choice.
    zorvatel::testing::boxNamed(&window, QStringLiteral("txtTel"))->setText(QStringLiteral("224 000 000"));
    // chooseRow() reloads the boxes from the chosen record, so the typed phone number gives way to
    // the record's own, which is empty here.
    window.chooseRow();
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtTel"))->text(), QString());
}

void TestDirectoryChoice::choiceWithoutAKeyChangesNothing()
{
    DirectoryWindow window(directory(DirectoryId::Fu), m_services->services);
    window.show();
    const QString first = zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text();
    QVERIFY(!first.isEmpty());
    // No row is current until the user picks one: there is no bound key.
    QCOMPARE(window.searchList()->boundKey(), 0);
    // chooseRow() with key 0 leaves the detail query and boxes unchanged and raises no message
    // box.
    window.chooseRow();
    QCOMPARE(window.detailSource()->settings().recordSource, window.directory().orderedQuery);
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), first);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestDirectoryChoice::gridSortsOnClickAndKeepsItsOrder()
{
    DirectoryWindow window(directory(DirectoryId::Psc), m_services->services);
    window.show();
    window.tabs()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DataGrid *grid = window.grid();
    const QStringList columns = window.gridSource()->rows()->columnNames();
    // Column positions come from the grid source's column names, so the checks do not depend on
    // column order.
    const int psc = static_cast<int>(columns.indexOf(QStringLiteral("PSČ")));
    QVERIFY(psc >= 0);

    QHeaderView *header = grid->horizontalHeader();
    // A click five pixels into the PSČ title, half way down the header, sorts on that one column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(psc) + 5, header->height() / 2));
    QCOMPARE(grid->sortColumns(), std::vector<int>{psc});
    const QAbstractItemModel *model = grid->model();
    const int rows = model->rowCount();
    // More than 1000 rows, each neighbouring pair ascending by QString comparison.
    QVERIFY(rows > 1000);
    for (int r = 1; r < rows; ++r) {
        const QString before = model->index(r - 1, psc).data().toString();
        const QString after = model->index(r, psc).data().toString();
        QVERIFY2(before <= after, qPrintable(before + QStringLiteral(" > ") + after));
    }
    // Shift-click on a second title: both columns, the left one first.
    const int okres = static_cast<int>(columns.indexOf(QStringLiteral("Okres")));
    QVERIFY(okres > psc);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(header->sectionViewportPosition(okres) + 5, header->height() / 2));
    // sortColumns() is expected to hold every column from PSČ through Okres, not just the two
    // clicked, hence the loop that builds the expected list.
    std::vector<int> both;
    for (int c = psc; c <= okres; ++c)
        both.push_back(c);
    QCOMPARE(grid->sortColumns(), both);
    // Postal codes still ascend; where they are equal, the districts follow
    // in Czech order (the column between them is empty throughout).
    const auto &czech = CzechCollation::instance();
    for (int r = 1; r < rows; ++r) {
        const QString before = model->index(r - 1, psc).data().toString();
        const QString after = model->index(r, psc).data().toString();
        QVERIFY(before <= after);
        if (before == after) {
            const QByteArray a = model->index(r - 1, okres).data().toString().toUtf8();
            const QByteArray b = model->index(r, okres).data().toString().toUtf8();
            // Ties are compared with CzechCollation on the UTF-8 bytes, since the expected order
            // among districts is the Czech one.
            QVERIFY2(czech.compare({a.constData(), size_t(a.size())}, {b.constData(), size_t(b.size())}) <= 0,
                     (a + " > " + b).constData());
        }
    }
    // The grid's top cell after sorting, kept to check that choosing in the list later does not
    // re-sort the grid.
    const QString sortedTop = model->index(0, 0).data().toString();

    // Choosing in the list afterwards leaves the grid's order alone.
    window.tabs()->setCurrentIndex(0);
    QTest::keyClicks(window.searchList()->editor(), QStringLiteral("Olomouc"));
    QTest::keyClick(window.searchList()->editor(), Qt::Key_Return);
    // Typing the full name and pressing Return chooses Olomouc into the detail boxes on the first
    // tab.
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), QStringLiteral("Olomouc"));
    QCOMPARE(model->index(0, 0).data().toString(), sortedTop);
}

void TestDirectoryChoice::keyboardReachesListAndGrid()
{
    DirectoryWindow window(directory(DirectoryId::Ministerstva), m_services->services);
    window.show();
    // The window is made active so focusWidget() reports its focus; the search editor is expected
    // to hold focus at the start.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.searchList()->editor());

    // Arrows in the field move in the list; Tab goes on to the list.
    QTest::keyClick(window.searchList()->editor(), Qt::Key_Down);
    QCOMPARE(window.searchList()->currentRow(), 0);
    QTest::keyClick(window.searchList()->editor(), Qt::Key_Down);
    QCOMPARE(window.searchList()->currentRow(), 1);
    // Tab from the editor goes to the list, where Down continues from row 1 to row 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.searchList()->list());
    QTest::keyClick(window.searchList()->list(), Qt::Key_Down);
    QCOMPARE(window.searchList()->currentRow(), 2);

    window.tabs()->setCurrentIndex(1);
    window.grid()->setFocus();
    QCOMPARE(QApplication::focusWidget(), window.grid());
    // The grid also takes focus by Tab, not only by setFocus().
    QVERIFY(window.grid()->focusPolicy() & Qt::TabFocus);
}

// QTEST_MAIN builds a full QApplication, which the windows, focus and mouse events here need.
QTEST_MAIN(TestDirectoryChoice)
#include "tst_directorychoice.moc"
