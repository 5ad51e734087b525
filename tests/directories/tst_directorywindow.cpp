#include "DetailBoxes.h"
#include "TestSupport.h"

#include "Builder.h"
#include "database/CzechCollation.h"
#include "database/Database.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/Twips.h"
#include "widgets/DataGrid.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"
#include "widgets/TabbedContainer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

Q_DECLARE_METATYPE(DirectoryId)

namespace {

// The first record of a data file in Czech order of its list column (ties
// by ID), worked out here from the text file rather than by the database.
QStringList firstRecord(const zorvatel::data::TableSpec &spec)
{
    zorvatel::data::TableData data;
    QList<zorvatel::data::Problem> problems;
    if (!zorvatel::data::readTableData(spec, QDir(zorvatel::testing::dataFolder()).filePath(spec.fileName), &data,
                                       &problems))
        return {};
    const int list = static_cast<int>(spec.columnNames().indexOf(spec.listColumn));
    const auto &czech = CzechCollation::instance();
    const auto less = [&](const QStringList &a, const QStringList &b) {
        const QByteArray x = a.at(list).toUtf8();
        const QByteArray y = b.at(list).toUtf8();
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
    void badDatabaseStillOpens_data();
    void badDatabaseStillOpens();

    void typingMovesTheListButNotTheDetail();
    void choosingShowsTheRowByItsKey_data();
    void choosingShowsTheRowByItsKey();
    void choiceWithoutAKeyChangesNothing();
    void gridSortsOnClickAndKeepsItsOrder();
    void keyboardReachesListAndGrid();
    void hostileKeysNeverShowAnotherRecord();
    void hugeValuesAreCutInTheViewsOnly();
    void endlessViewOpensLikeABadFile();
    void walFileIsLeftAsItWas();
    void lockedFileOpensEmpty();

private:
    void addDirectoryRows();

    QTemporaryDir m_dir;
    std::unique_ptr<TestServices> m_services;
};

void TestDirectoryWindow::initTestCase()
{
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
    QCOMPARE(m_services->helpFile.path(), m_dir.path() + QStringLiteral("/ZORVATEL.hlp"));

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
        QCOMPARE(box->text(), first.at(columns.indexOf(field.column)));
        QVERIFY(!box->isReadOnly());
        QVERIFY(!box->accessibleName().isEmpty());
    }

    // The list and the grid hold every row; the edit field starts empty.
    const int rows = window.listSource()->recordCount();
    QVERIFY(rows > 0);
    QCOMPARE(window.searchList()->list()->model()->rowCount(), rows);
    QCOMPARE(window.searchList()->text(), QString());
    QCOMPARE(window.searchList()->list()->model()->index(0, 0).data().toString(),
             first.at(columns.indexOf(d.listColumn)));
    QCOMPARE(window.grid()->gridModel()->rowCount(), rows);
    QStringList header;
    for (int c = 0; c < window.grid()->gridModel()->columnCount(); ++c)
        header << window.grid()->gridModel()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(header, columns);

    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ARButton1")) != nullptr, d.dialButton.has_value());
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ARButton5")) != nullptr, d.hasWebButton);
}

void TestDirectoryWindow::laysOutGridColumnsAtLoading_data()
{
    addDirectoryRows();
}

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
    QCOMPARE(window.tabs()->size(), QSize(client.width(), client.height() - 27));
    QCOMPARE(s.gridWidth, twips.fromPixels(window.frameGeometry().width()) - 650);
    QCOMPARE(window.grid()->width(), twips.toPixels(s.gridWidth));
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("fraDetaily"))->width(), twips.toPixels(s.detailFrameWidth));
    QCOMPARE(window.grid()->colWidth(0), double(DirectoryLayout::roundHalfEven(s.gridWidth / 3.4)));
    QCOMPARE(window.grid()->colWidth(6), 652.0);
    QVERIFY(window.grid()->isColumnHidden(7));

    // Narrower than the detail panel's allowance: that step alone is refused.
    window.showNormal();
    QTRY_VERIFY(!window.isMaximized());
    const int detailWidth = window.findChild<QWidget *>(QStringLiteral("fraDetaily"))->width();
    window.resize(240, 500);
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("fraDetaily"))->width(), detailWidth);
    QCOMPARE(window.grid()->width(), twips.toPixels(twips.fromPixels(window.frameGeometry().width()) - 650));
}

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
    QCOMPARE(window.grid()->colWidth(2), 761.0);
}

void TestDirectoryWindow::gridMadeLateTakesTheCurrentLayout()
{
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
    QCOMPARE(grid->model()->rowCount(), window.gridSource()->recordCount());
}

void TestDirectoryWindow::ministriesWebAddressReadsAsALink()
{
    DirectoryWindow window(directory(DirectoryId::Ministerstva), m_services->services);
    window.show();
    QLineEdit *link = zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"));
    QVERIFY(link);
    QCOMPARE(link->palette().color(QPalette::Text), QColor(0, 0, 255));
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!zorvatel::testing::boxNamed(&window, QStringLiteral("Text1"))->font().underline());
}

void TestDirectoryWindow::badDatabaseStillOpens_data()
{
    QTest::addColumn<QStringList>("sql");    // builds the file; empty: no file
    QTest::addColumn<QByteArray>("garbage"); // or these bytes as the file
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("missing file") << QStringList() << QByteArray() << 0 << QStringList();
    QTest::newRow("not a database") << QStringList() << QByteArray("MS Access? ne.\n").repeated(100) << 0
                                    << QStringList();
    QTest::newRow("missing table") << QStringList{QStringLiteral("CREATE TABLE FU (ID INTEGER PRIMARY KEY)")}
                                   << QByteArray() << 0 << QStringList();
    QTest::newRow("missing columns")
        << QStringList{QStringLiteral("CREATE TABLE BANKY (Názevbanky TEXT COLLATE CZECH, SKP TEXT,"
                                      " ID INTEGER PRIMARY KEY)"),
                       QStringLiteral("INSERT INTO BANKY VALUES ('Fio banka, a.s.', '2010', 1)")}
        << QByteArray() << 1 << QStringList{QStringLiteral("Názevbanky"), QStringLiteral("SKP"), QStringLiteral("ID")};
}

void TestDirectoryWindow::badDatabaseStillOpens()
{
    QFETCH(QStringList, sql);
    QFETCH(QByteArray, garbage);
    QFETCH(int, rows);
    QFETCH(QStringList, columns);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    if (!sql.isEmpty())
        QVERIFY(zorvatel::testing::runSql(path, sql));
    if (!garbage.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    window.resize(800, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(services.messageBoxes.shown.isEmpty());
    QCOMPARE(window.searchList()->list()->model()->rowCount(), rows);
    QCOMPARE(window.grid()->gridModel()->rowCount(), rows);
    QStringList header;
    for (int c = 0; c < window.grid()->gridModel()->columnCount(); ++c)
        header << window.grid()->gridModel()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(header, columns);
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(),
             rows ? QStringLiteral("2010") : QString());
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtTel"))->text(), QString());
}

void TestDirectoryWindow::typingMovesTheListButNotTheDetail()
{
    DirectoryWindow window(directory(DirectoryId::Psc), m_services->services);
    window.show();
    const QString firstName = zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text();

    QTest::keyClicks(window.searchList()->editor(), QStringLiteral("olomo"));
    const int row = window.searchList()->currentRow();
    QVERIFY(row >= 0);
    QVERIFY(
        window.searchList()->list()->model()->index(row, 0).data().toString().startsWith(QStringLiteral("Olomouc")));
    QCOMPARE(window.searchList()->editor()->palette().color(QPalette::Text), window.palette().color(QPalette::Text));
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), firstName);
    QCOMPARE(window.detailSource()->settings().recordSource, window.directory().orderedQuery);

    // Nothing begins with this: the list stays and the text turns red.
    QTest::keyClicks(window.searchList()->editor(), QStringLiteral("qq"));
    QCOMPARE(window.searchList()->currentRow(), row);
    QCOMPARE(window.searchList()->editor()->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestDirectoryWindow::choosingShowsTheRowByItsKey_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("Enter in the field") << QStringLiteral("enter");
}

void TestDirectoryWindow::choosingShowsTheRowByItsKey()
{
    QFETCH(QString, how);
    DirectoryWindow window(directory(DirectoryId::Banky), m_services->services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SearchList *combo = window.searchList();
    const int listRows = combo->list()->model()->rowCount();

    QTest::keyClicks(combo->editor(), QStringLiteral("fio"));
    const int row = combo->currentRow();
    const qint64 id = combo->boundKey();
    QVERIFY(id > 0);
    QListView *list = combo->list();
    const QRect cell = list->visualRect(list->model()->index(row, 0));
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
    window.chooseRow();
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtTel"))->text(), QString());
}

void TestDirectoryWindow::choiceWithoutAKeyChangesNothing()
{
    DirectoryWindow window(directory(DirectoryId::Fu), m_services->services);
    window.show();
    const QString first = zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text();
    QVERIFY(!first.isEmpty());
    // No row is current until the user picks one: there is no bound key.
    QCOMPARE(window.searchList()->boundKey(), 0);
    window.chooseRow();
    QCOMPARE(window.detailSource()->settings().recordSource, window.directory().orderedQuery);
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), first);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestDirectoryWindow::gridSortsOnClickAndKeepsItsOrder()
{
    DirectoryWindow window(directory(DirectoryId::Psc), m_services->services);
    window.show();
    window.tabs()->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DataGrid *grid = window.grid();
    const QStringList columns = window.gridSource()->rows()->columnNames();
    const int psc = static_cast<int>(columns.indexOf(QStringLiteral("PSČ")));
    QVERIFY(psc >= 0);

    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(psc) + 5, header->height() / 2));
    QCOMPARE(grid->sortColumns(), std::vector<int>{psc});
    const QAbstractItemModel *model = grid->model();
    const int rows = model->rowCount();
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
            QVERIFY2(czech.compare({a.constData(), size_t(a.size())}, {b.constData(), size_t(b.size())}) <= 0,
                     (a + " > " + b).constData());
        }
    }
    const QString sortedTop = model->index(0, 0).data().toString();

    // Choosing in the list afterwards leaves the grid's order alone.
    window.tabs()->setCurrentIndex(0);
    QTest::keyClicks(window.searchList()->editor(), QStringLiteral("Olomouc"));
    QTest::keyClick(window.searchList()->editor(), Qt::Key_Return);
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), QStringLiteral("Olomouc"));
    QCOMPARE(model->index(0, 0).data().toString(), sortedTop);
}

void TestDirectoryWindow::keyboardReachesListAndGrid()
{
    DirectoryWindow window(directory(DirectoryId::Ministerstva), m_services->services);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.searchList()->editor());

    // Arrows in the field move in the list; Tab goes on to the list.
    QTest::keyClick(window.searchList()->editor(), Qt::Key_Down);
    QCOMPARE(window.searchList()->currentRow(), 0);
    QTest::keyClick(window.searchList()->editor(), Qt::Key_Down);
    QCOMPARE(window.searchList()->currentRow(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.searchList()->list());
    QTest::keyClick(window.searchList()->list(), Qt::Key_Down);
    QCOMPARE(window.searchList()->currentRow(), 2);

    window.tabs()->setCurrentIndex(1);
    window.grid()->setFocus();
    QCOMPARE(QApplication::focusWidget(), window.grid());
    QVERIFY(window.grid()->focusPolicy() & Qt::TabFocus);
}

namespace {

// A banks table whose ID column takes anything, as a hand-made file may hold.
const QString banksTable =
    QStringLiteral("CREATE TABLE BANKY (\"Názevbanky\" TEXT COLLATE CZECH, Adresa TEXT, \"Město\" TEXT, \"PSČ\" TEXT, "
                   "Telefon TEXT, Fax TEXT, SKP TEXT, ID)");

} // namespace

// Whatever its ID, a chosen row's details are its own.
void TestDirectoryWindow::hostileKeysNeverShowAnotherRecord()
{
    QTemporaryDir dir;
    const QStringList rows{
        QStringLiteral("'A záporné', '1', -5"),    QStringLiteral("'B veliké', '2', 1000000000000000001"),
        QStringLiteral("'C text', '3', '007'"),    QStringLiteral("'D sedmička', '4', 7"),
        QStringLiteral("'E desetinné', '5', 2.5"), QStringLiteral("'F prázdné', '6', NULL"),
        QStringLiteral("'G dvojče', '7', 9"),      QStringLiteral("'H dvojče', '8', 9"),
        QStringLiteral("'I blob', '9', x'0102'"),  QStringLiteral("'J největší', '10', 9223372036854775807"),
    };
    QStringList sql{banksTable};
    for (const QString &row : rows) {
        sql << QStringLiteral("INSERT INTO BANKY (\"Názevbanky\", SKP, ID) VALUES (%1)").arg(row);
    }
    QVERIFY(zorvatel::testing::runSql(dir.filePath(QStringLiteral("Zorvatel.mdb")), sql));
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    SearchList *combo = window.searchList();
    QCOMPARE(combo->list()->model()->rowCount(), rows.size());
    // From the last row back, so that every choice follows another.
    for (int row = rows.size() - 1; row >= 0; --row) {
        combo->setCurrentRow(row);
        window.chooseRow();
        const QString name = combo->list()->model()->index(row, 0).data().toString();
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), name);
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(),
                 QString::number(name.at(0).unicode() - 'A' + 1));
    }
}

void TestDirectoryWindow::hugeValuesAreCutInTheViewsOnly()
{
    QTemporaryDir dir;
    const QString huge = QStringLiteral("Žluťoučká banka ") + QString(10 * 1024 * 1024, QLatin1Char('x'));
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    QVERIFY(zorvatel::testing::runSql(path,
                                      {banksTable,
                                       QStringLiteral("INSERT INTO BANKY VALUES ('%1', '', '', '', '', '', "
                                                      "'%1', 1)")
                                           .arg(huge)}));
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    const QString listed = window.searchList()->list()->model()->index(0, 0).data().toString();
    QCOMPARE(listed.size(), 1001);
    QVERIFY(listed.startsWith(QStringLiteral("Žluťoučká banka xxx")));
    QVERIFY(listed.endsWith(QChar(0x2026)));
    QCOMPARE(window.grid()->gridModel()->index(0, 0).data().toString(), listed);
    // The detail box holds as much of it as a text box takes.
    window.searchList()->setCurrentRow(0);
    window.chooseRow();
    const QString detail = zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text();
    QVERIFY(detail.size() > 30000);
    QVERIFY(huge.startsWith(detail));
}

// A table replaced by a view that never ends: its query is stopped, and the
// window opens as it does on any other bad file.
void TestDirectoryWindow::endlessViewOpensLikeABadFile()
{
    QTemporaryDir dir;
    QVERIFY(zorvatel::testing::runSql(
        dir.filePath(QStringLiteral("Zorvatel.mdb")),
        {QStringLiteral("CREATE VIEW BANKY AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                        "SELECT 'banka ' || n AS \"Názevbanky\", '' AS Adresa, '' AS \"Město\", '' AS \"PSČ\", "
                        "'' AS Telefon, '' AS Fax, '' AS SKP, n AS ID FROM r")}));
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    QCOMPARE(window.searchList()->list()->model()->rowCount(), 0);
    QCOMPARE(window.grid()->gridModel()->rowCount(), 0);
    QCOMPARE(window.listSource()->lastError(), QStringLiteral("interrupted"));
    QVERIFY(services.messageBoxes.shown.isEmpty());
}

// Read in WAL mode, the file leaves no -wal or -shm beside it.
void TestDirectoryWindow::walFileIsLeftAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    QVERIFY(zorvatel::testing::runSql(path,
                                      {QStringLiteral("PRAGMA journal_mode=WAL"), banksTable,
                                       QStringLiteral("INSERT INTO BANKY VALUES ('Fio banka, a.s.', '', '', "
                                                      "'', '', '', '2010', 1)")}));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(before, QStringList{QStringLiteral("Zorvatel.mdb")});
    {
        TestServices services(dir.path());
        DirectoryWindow window(directory(DirectoryId::Banky), services.services);
        window.show();
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(), QStringLiteral("2010"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

// Another program holds the file: the window opens empty after a short
// wait (how short is measured by bench_load), and a later load reads it.
void TestDirectoryWindow::lockedFileOpensEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    QVERIFY(zorvatel::testing::runSql(path,
                                      {banksTable,
                                       QStringLiteral("INSERT INTO BANKY VALUES ('Fio banka, a.s.', "
                                                      "'', '', '', '', '', '2010', 1)")}));
    QString error;
    auto other = zorvatel::database::Database::open(
        path, zorvatel::database::Database::Options().writable().ownConnection(), &error);
    QVERIFY(other && other->run(QStringLiteral("BEGIN EXCLUSIVE"), &error));
    TestServices services(dir.path());
    {
        DirectoryWindow window(directory(DirectoryId::Banky), services.services);
        window.show();
        QCOMPARE(window.searchList()->list()->model()->rowCount(), 0);
        QCOMPARE(window.listSource()->lastFailure(), zorvatel::database::Failure::Busy);
    }
    QVERIFY(other->run(QStringLiteral("ROLLBACK"), &error));
    other.reset();
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    QCOMPARE(window.searchList()->list()->model()->rowCount(), 1);
}

QTEST_MAIN(TestDirectoryWindow)
#include "tst_directorywindow.moc"
