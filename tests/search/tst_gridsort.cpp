/*
 * Checks the grid sort against a six-row fixture table opened read-only. classify puts one cell's
 * bytes into empty, number or text and gives the number. sortRows reorders a list of row indices
 * by one or more columns. initTestCase loads m_source once for every test, and names turns an
 * order into column 0 texts, so results compare as lists of place names. The expected lists fix
 * the rules: Czech order for text, empty before numbers before text, the left column first, and
 * equal rows kept in their incoming order.
 */
#include "StoreFixtures.h"

#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "search/GridSort.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::database;
using namespace zorvatel::search;

namespace {

using Columns = std::vector<int>;

} // namespace

class TestGridSort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void classifiesCells_data();
    void classifiesCells();
    void sortsGenerically_data();
    void sortsGenerically();
    void equalRowsKeepTheirOrder();

private:
    // Column 0 text of each row, in the given order.
    QStringList names(const std::vector<uint32_t> &order) const;

    QTemporaryDir m_dir;
    RecordSet m_source;
};

void TestGridSort::initTestCase()
{
    const QString path = m_dir.filePath(QStringLiteral("grid.mdb"));
    QVERIFY(zorvatel::testing::makeSortingFixture(path));
    // The query orders by ID, so row indices 0 to 5 follow ID order.
    zorvatel::testing::readOnlySource(m_source, path, QStringLiteral("Select * FROM T ORDER BY ID"));
    QVERIFY(m_source.refresh());
}

QStringList TestGridSort::names(const std::vector<uint32_t> &order) const
{
    QStringList result;
    for (uint32_t row : order)
        result << m_source.rows()->text(int(row), 0);
    return result;
}

void TestGridSort::classifiesCells_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("number");
    // Kinds travel as int so QTest compares them without the enum being registered.
    const int empty = int(CellKind::Empty);
    const int number = int(CellKind::Number);
    const int text = int(CellKind::Text);
    QTest::newRow("whole") << QByteArray("451") << number << 451.0;
    QTest::newRow("blanks around") << QByteArray(" 12 ") << number << 12.0;
    QTest::newRow("negative") << QByteArray("-2") << number << -2.0;
    QTest::newRow("plus") << QByteArray("+7") << number << 7.0;
    QTest::newRow("decimal comma") << QByteArray("3,5") << number << 3.5;
    QTest::newRow("decimal point") << QByteArray("3.25") << number << 3.25;
    QTest::newRow("leading zero") << QByteArray("0100") << number << 100.0;
    // Only plain decimals are numbers; an exponent, a blank inside, a letter, a lone sign or a
    // separator with no digit after it leave the cell as text.
    QTest::newRow("exponent") << QByteArray("1e3") << text << 0.0;
    QTest::newRow("postal code") << QByteArray("110 15") << text << 0.0;
    QTest::newRow("trailing letter") << QByteArray("12a") << text << 0.0;
    QTest::newRow("lone sign") << QByteArray("-") << text << 0.0;
    QTest::newRow("open fraction") << QByteArray("3,") << text << 0.0;
    QTest::newRow("empty") << QByteArray("") << empty << 0.0;
    QTest::newRow("blanks") << QByteArray("   ") << empty << 0.0;
}

void TestGridSort::classifiesCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(int, kind);
    QFETCH(double, number);
    // value is compared only for Number cells.
    double value = 0;
    QCOMPARE(int(classify({cell.constData(), size_t(cell.size())}, &value)), kind);
    if (kind == int(CellKind::Number))
        QCOMPARE(value, number);
}

void TestGridSort::sortsGenerically_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<QStringList>("names");
    // ch sorts as a letter after h, so chata and Cheb follow Hustopeče.
    QTest::newRow("text in Czech order") << Columns{
        0} << QStringList{QStringLiteral("Brno"),  QStringLiteral("Čáslav"), QStringLiteral("Hustopeče"),
                          QStringLiteral("chata"), QStringLiteral("Cheb"),   QStringLiteral("Žatec")};
    QTest::newRow("postal code") << Columns{1} << QStringList{QStringLiteral("chata"), QStringLiteral("Čáslav"),
                                                              QStringLiteral("Cheb"),  QStringLiteral("Žatec"),
                                                              QStringLiteral("Brno"),  QStringLiteral("Hustopeče")};
    // Empty first, then numbers by value (3,5 before 12), then text.
    QTest::newRow("empty, numbers, text")
        << Columns{2} << QStringList{QStringLiteral("Cheb"),  QStringLiteral("Hustopeče"), QStringLiteral("Čáslav"),
                                     QStringLiteral("Žatec"), QStringLiteral("Brno"),      QStringLiteral("chata")};
    QTest::newRow("two columns, left first")
        << Columns{3, 0} << QStringList{QStringLiteral("Čáslav"), QStringLiteral("Hustopeče"), QStringLiteral("Cheb"),
                                        QStringLiteral("Brno"),   QStringLiteral("chata"),     QStringLiteral("Žatec")};
}

void TestGridSort::sortsGenerically()
{
    QFETCH(Columns, columns);
    QFETCH(QStringList, names);
    // The identity order lists rows as the table holds them.
    const std::vector<uint32_t> identity{0, 1, 2, 3, 4, 5};
    QCOMPARE(this->names(sortRows(*m_source.rows(), identity, columns)), names);
}

void TestGridSort::equalRowsKeepTheirOrder()
{
    // byName is the input order for the second sort, so ties in column 3 show the names in that
    // order.
    const std::vector<uint32_t> byName = sortRows(*m_source.rows(), {0, 1, 2, 3, 4, 5}, {0});
    // By group alone: within each group the names stay in their order.
    QCOMPARE(names(sortRows(*m_source.rows(), byName, {3})),
             (QStringList{QStringLiteral("Čáslav"), QStringLiteral("Hustopeče"), QStringLiteral("Cheb"),
                          QStringLiteral("Brno"), QStringLiteral("chata"), QStringLiteral("Žatec")}));
}

QTEST_GUILESS_MAIN(TestGridSort)
#include "tst_gridsort.moc"
