/*
 * Builds the directory database once from the data files and opens each catalogued directory
 * window against it. Each window is checked for captions, tab names, record-set settings, the
 * first record in the detail boxes, list and grid contents and the optional buttons. Further tests
 * drive the window's size (maximised, narrow, minimised and restored) and compare the grid and
 * frames with DirectoryLayout's sizes converted through Twips. The expected first record is
 * computed independently from the text data file with the Czech collation, so a wrong order or
 * collation in the database shows as a mismatch. m_dir and m_services are made once and shared by
 * every test.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"

#include "Builder.h"
#include "database/CzechCollation.h"
#include "database/Database.h"
#include "database/RecordSet.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/Twips.h"
#include "widgets/DataGrid.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"
#include "widgets/TabbedContainer.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zorvatel::directories;
using namespace zorvatel::database;
using namespace zorvatel::widgets;
using zorvatel::testing::TestServices;

// Lets DirectoryId be used as a QTest data column.
Q_DECLARE_METATYPE(DirectoryId)

namespace {

// The first record of a data file in Czech order of its list column (ties
// by ID), worked out here from the text file rather than by the database.
QStringList firstRecord(const zorvatel::data::TableSpec &spec)
{
    zorvatel::data::TableData data;
    QList<zorvatel::data::Problem> problems;
    // A data file that cannot be read gives an empty list, which the caller rejects with QVERIFY.
    if (!zorvatel::data::readTableData(spec, QDir(zorvatel::testing::dataFolder()).filePath(spec.fileName), &data,
                                       &problems))
        return {};
    // Position of the list column among the spec's columns, used to pick the compared field of
    // each row.
    const int list = static_cast<int>(spec.columnNames().indexOf(spec.listColumn));
    const auto &czech = CzechCollation::instance();
    const auto less = [&](const QStringList &a, const QStringList &b) {
        const QByteArray x = a.at(list).toUtf8();
        const QByteArray y = b.at(list).toUtf8();
        // compare takes byte ranges, so both values go through UTF-8 first. On a tie, the last
        // column is compared as an integer, so two equal names with IDs 3 and 12 put 3 first, not
        // '12' before '3' as text would.
        const int order = czech.compare({x.constData(), size_t(x.size())}, {y.constData(), size_t(y.size())});
        return order != 0 ? order < 0 : a.last().toLongLong() < b.last().toLongLong();
    };
    return *std::min_element(data.rows.cbegin(), data.rows.cend(), less);
}

QString labelText(const QWidget *window, const QString &name)
{
    const auto *label = window->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

QString frameTitle(const QWidget *window, const QString &name)
{
    const auto *frame = window->findChild<QGroupBox *>(name);
    return frame ? frame->title() : QStringLiteral("<none>");
}

} // namespace

// A directory window as it opens: its directory loaded, its layout
// following its size, its web address.
class TestDirectoryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadsItsDirectory_data();
    void loadsItsDirectory();
    void laysOutGridColumnsAtLoading_data();
    void laysOutGridColumnsAtLoading();
    void followsItsSize();
    void minimiseAndRestore();
    void gridMadeLateTakesTheCurrentLayout();
    void ministriesWebAddressReadsAsALink();

private:
    // Fills the id column with one row per catalogue entry, named by its form name.
    void addDirectoryRows();

    // Holds the database built for all tests, and is removed with the test object.
    QTemporaryDir m_dir;
    // Made in initTestCase once the database exists, since TestServices is given that folder.
    std::unique_ptr<TestServices> m_services;
};

void TestDirectoryWindow::initTestCase()
{
    // Every later test needs this database, so a failed build stops the test case here.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
    m_services = std::make_unique<TestServices>(m_dir.path());
}

void TestDirectoryWindow::addDirectoryRows()
{
    QTest::addColumn<DirectoryId>("id");
    for (const Directory &d : catalogue())
        QTest::newRow(qPrintable(d.formName)) << d.id;
}

void TestDirectoryWindow::loadsItsDirectory_data()
{
    addDirectoryRows();
}

void TestDirectoryWindow::loadsItsDirectory()
{
    QFETCH(DirectoryId, id);
    const Directory &d = directory(id);
    const zorvatel::data::TableSpec *spec = zorvatel::data::tableSpec(d.table);
    QVERIFY(spec);

    DirectoryWindow window(d, m_services->services);
    window.show();

    QCOMPARE(window.objectName(), d.formName);
    QCOMPARE(window.windowTitle(), d.caption);
    QCOMPARE(window.tabs()->tabBar()->tabText(0), QStringLiteral("Rychlé hledání a detaily"));
    QCOMPARE(window.tabs()->tabBar()->tabText(1), QStringLiteral("Zobrazení celé databáze"));
    QCOMPARE(window.tabs()->currentIndex(), 0);
    QCOMPARE(frameTitle(&window, QStringLiteral("fraHledani")), d.listFrameCaption);
    QCOMPARE(frameTitle(&window, QStringLiteral("fraDetaily")), QStringLiteral("Podrobný seznam"));
    QCOMPARE(frameTitle(&window, QStringLiteral("fraCelkem")), QStringLiteral("Celkové zobrazení"));
    QCOMPARE(labelText(&window, QStringLiteral("Label1")), d.instruction);
    // The help file is looked for in the same folder as the database, under the name ZORVATEL.hlp.
    QCOMPARE(m_services->helpFile.path(), m_dir.path() + QStringLiteral("/ZORVATEL.hlp"));

    // All three record sets read the same file through the directory's ordered query, read-only
    // and not exclusive, and must have opened without error.
    for (RecordSet *source : {window.listSource(), window.detailSource(), window.gridSource()}) {
        QCOMPARE(source->settings().databaseName, m_dir.path() + QStringLiteral("/Zorvatel.mdb"));
        QCOMPARE(source->settings().recordSource, d.orderedQuery);
        QVERIFY(source->settings().readOnly);
        QVERIFY(!source->settings().exclusive);
        QVERIFY2(source->isOpen() && source->lastError().isEmpty(), qPrintable(source->lastError()));
    }

    // The detail panel shows the first record in Czech order of the list column.
    const QStringList first = firstRecord(*spec);
    QVERIFY(!first.isEmpty());
    const QStringList columns = spec->columnNames();
    const QStringList boxes{QStringLiteral("txtNazev"), QStringLiteral("txtUlice"), QStringLiteral("txtMesto"),
                            QStringLiteral("txtPsc"),   QStringLiteral("txtTel"),   QStringLiteral("Text1"),
                            QStringLiteral("Text2")};
    // Psc has five detail fields and every other directory has seven. Boxes past the field count
    // must then not exist.
    QCOMPARE(d.fields.size(), id == DirectoryId::Psc ? 5 : 7);
    for (int row = 0; row < boxes.size(); ++row) {
        QLineEdit *box = zorvatel::testing::boxNamed(&window, boxes.at(row));
        if (row >= d.fields.size()) {
            QVERIFY2(!box && !window.findChild<QLineEdit *>(boxes.at(row)), qPrintable(boxes.at(row)));
            continue;
        }
        const DetailField &field = d.fields.at(row);
        QVERIFY2(box, qPrintable(field.boxName));
        QCOMPARE(labelText(&window, field.labelName), field.caption);
        // Each field names its column, so the expected value is looked up by that name in the
        // first record.
        QCOMPARE(box->text(), first.at(columns.indexOf(field.column)));
        QVERIFY(!box->isReadOnly());
        QVERIFY(!box->accessibleName().isEmpty());
    }

    // The list and the grid hold every row; the edit field starts empty.
    const int rows = window.listSource()->recordCount();
    QVERIFY(rows > 0);
    QCOMPARE(window.searchList()->list()->model()->rowCount(), rows);
    QCOMPARE(window.searchList()->text(), QString());
    // The list's first entry is the same first record, shown by its list column.
    QCOMPARE(window.searchList()->list()->model()->index(0, 0).data().toString(),
             first.at(columns.indexOf(d.listColumn)));
    QCOMPARE(window.grid()->gridModel()->rowCount(), rows);
    QStringList header;
    for (int c = 0; c < window.grid()->gridModel()->columnCount(); ++c)
        header << window.grid()->gridModel()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(header, columns);

    // ARButton1 exists only when the directory has a dial button, and ARButton5 only when it has a
    // web button.
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ARButton1")) != nullptr, d.dialButton.has_value());
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ARButton5")) != nullptr, d.hasWebButton);
}

void TestDirectoryWindow::laysOutGridColumnsAtLoading_data()
{
    addDirectoryRows();
}

// On tab 1, each grid column's width must equal the layout's width in twips and the last column
// must be hidden. Every visible header section must be that width converted to pixels.
void TestDirectoryWindow::laysOutGridColumnsAtLoading()
{
    QFETCH(DirectoryId, id);
    DirectoryWindow window(directory(id), m_services->services);
    window.show();
    window.tabs()->setCurrentIndex(1);
    QVERIFY(window.grid()->isVisible());
    const std::vector<int> &widths = window.layout().sizes().columnWidths;
    const zorvatel::platform::Twips twips = zorvatel::platform::Twips::forWidget(&window);
    const int last = window.grid()->gridModel()->columnCount() - 1;
    // The layout gives one width per model column, the hidden last one included.
    QCOMPARE(static_cast<size_t>(last + 1), widths.size());
    for (int c = 0; c <= last; ++c) {
        QCOMPARE(window.grid()->colWidth(c), double(widths[size_t(c)]));
        QCOMPARE(window.grid()->isColumnHidden(c), c == last);
        if (c < last)
            QCOMPARE(window.grid()->horizontalHeader()->sectionSize(c), twips.toPixels(widths[size_t(c)]));
    }
}

void TestDirectoryWindow::followsItsSize()
{
    DirectoryWindow window(directory(DirectoryId::Banky), m_services->services);
    window.show();
    window.tabs()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const zorvatel::platform::Twips twips = zorvatel::platform::Twips::forWidget(&window);

    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    QTRY_VERIFY(window.width() > 700);
    const LayoutSizes &s = window.layout().sizes();
    const QSize client = window.centralWidget()->size();
    // The tabs fill the client area less 27 pixels of height.
    QCOMPARE(window.tabs()->size(), QSize(client.width(), client.height() - 27));
    // Grid width is the outer width in twips less 650; for example, an outer width of 19350 twips
    // gives 18700.
    QCOMPARE(s.gridWidth, twips.fromPixels(window.frameGeometry().width()) - 650);
    QCOMPARE(window.grid()->width(), twips.toPixels(s.gridWidth));
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("fraDetaily"))->width(), twips.toPixels(s.detailFrameWidth));
    // Column 0 is the grid width divided by 3.4, rounded half to even. Column 6 keeps its fixed
    // 652 and column 7 is hidden.
    QCOMPARE(window.grid()->colWidth(0), double(DirectoryLayout::roundHalfEven(s.gridWidth / 3.4)));
    QCOMPARE(window.grid()->colWidth(6), 652.0);
    QVERIFY(window.grid()->isColumnHidden(7));

    // Narrower than the detail panel's allowance: that step alone is refused.
    window.showNormal();
    QTRY_VERIFY(!window.isMaximized());
    const int detailWidth = window.findChild<QWidget *>(QStringLiteral("fraDetaily"))->width();
    // At 240 pixels wide, the detail frame must keep its width while the grid still follows the
    // new outer width.
    window.resize(240, 500);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("fraDetaily"))->width(), detailWidth);
    QCOMPARE(window.grid()->width(), twips.toPixels(twips.fromPixels(window.frameGeometry().width()) - 650));
}

// After minimising, the last column width is 0. Restoring must give back the exact layout sizes,
// grid size and fixed columns from before.
void TestDirectoryWindow::minimiseAndRestore()
{
    DirectoryWindow window(directory(DirectoryId::Ministerstva), m_services->services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(900, 650);
    const LayoutSizes before = window.layout().sizes();
    const QSize gridBefore = window.grid()->size();

    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    QCOMPARE(window.layout().sizes().columnWidths.back(), 0);

    window.showNormal();
    QTRY_VERIFY(!window.isMinimized());
    QCOMPARE(window.layout().sizes().columnWidths, before.columnWidths);
    QCOMPARE(window.layout().sizes().container, before.container);
    QCOMPARE(window.grid()->size(), gridBefore);
    // Column 2 of ministries keeps its fixed 761 from loading.
    QCOMPARE(window.grid()->colWidth(2), 761.0);
}

void TestDirectoryWindow::gridMadeLateTakesTheCurrentLayout()
{
    // No DataGrid exists until the second tab is shown. The grid made then must take the maximised
    // sizes, not those of loading.
    DirectoryWindow window(directory(DirectoryId::Banky), m_services->services);
    window.show();
    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    QVERIFY(!window.findChild<DataGrid *>());

    window.tabs()->setCurrentIndex(1);
    DataGrid *grid = window.findChild<DataGrid *>(QStringLiteral("MSFlexGrid1"));
    QVERIFY(grid && grid->isVisible());
    const LayoutSizes &s = window.layout().sizes();
    const zorvatel::platform::Twips twips = zorvatel::platform::Twips::forWidget(&window);
    QCOMPARE(grid->width(), twips.toPixels(s.gridWidth));
    QCOMPARE(grid->colWidth(0), double(DirectoryLayout::roundHalfEven(s.gridWidth / 3.4)));
    // The grid's rows come from the grid source, not the list source.
    QCOMPARE(grid->model()->rowCount(), window.gridSource()->recordCount());
}

void TestDirectoryWindow::ministriesWebAddressReadsAsALink()
{
    // For ministries, Text2 must look like a link: blue text, underlined, pointing-hand cursor.
    // Text1 keeps a plain font.
    DirectoryWindow window(directory(DirectoryId::Ministerstva), m_services->services);
    window.show();
    QLineEdit *link = zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"));
    QVERIFY(link);
    QCOMPARE(link->palette().color(QPalette::Text), QColor(0, 0, 255));
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!zorvatel::testing::boxNamed(&window, QStringLiteral("Text1"))->font().underline());
}

QTEST_MAIN(TestDirectoryWindow)
#include "tst_directorywindow.moc"
