/*
 * Checks DirectoryLayout without any window: its half-to-even rounding, the grid column widths it
 * starts with for each directory, and how upravRozmery recomputes frame, list and grid sizes.
 * upravRozmery takes a client size in pixels and an outer size in twips, and returns the numbers
 * of the steps it refused; sizes() then gives the result. Grid width is the outer width less 650
 * twips, and proportional columns are that width divided by a per-column factor, while some
 * columns keep fixed widths.
 */
#include "directories/Catalogue.h"
#include "directories/DirectoryLayout.h"

#include <QTest>

using namespace zorvatel::directories;

namespace {

using Widths = std::vector<int>;

} // namespace

Q_DECLARE_METATYPE(DirectoryId)

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void columnWidthsAtLoading_data();
    void columnWidthsAtLoading();
    void maximisedGridKeepsItsFixedColumns_data();
    void maximisedGridKeepsItsFixedColumns();
    void narrowWindowRefusesOnlyNegativeSteps();
    void minimiseThenRestoreLooksAsBefore();
};

// Each x.5 case goes to the even neighbour: 9135/14 = 652.5 gives 652, 9135/10 = 913.5 gives 914,
// 9135/3.6 = 2537.5 gives 2538, 9135/6 = 1522.5 gives 1522, and 0.5 gives 0.
void TestLayout::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("9135/14") << 9135.0 / 14 << 652;
    QTest::newRow("9135/10") << 9135.0 / 10 << 914;
    QTest::newRow("9135/3.6") << 9135.0 / 3.6 << 2538;
    QTest::newRow("9135/6") << 9135.0 / 6 << 1522;
    QTest::newRow("below half") << 2.4999 << 2;
    QTest::newRow("above half") << 2.5001 << 3;
    QTest::newRow("zero half") << 0.5 << 0;
    QTest::newRow("whole") << 761.0 << 761;
}

void TestLayout::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(DirectoryLayout::roundHalfEven(value), rounded);
}

void TestLayout::columnWidthsAtLoading_data()
{
    QTest::addColumn<DirectoryId>("id");
    QTest::addColumn<Widths>("widths");
    // At loading the grid is 9135 twips wide. For example, banks column 0 is 9135/3.6 = 2537.5,
    // rounded to 2538, and the last column of every directory is 0.
    QTest::newRow("ministries") << DirectoryId::Ministerstva << Widths{2284, 1827, 761, 761, 1015, 914, 1827, 0};
    QTest::newRow("banks") << DirectoryId::Banky << Widths{2538, 1827, 761, 703, 1142, 1142, 652, 0};
    QTest::newRow("tax offices") << DirectoryId::Fu << Widths{652, 1827, 1827, 652, 1522, 1142, 1142, 0};
    QTest::newRow("municipalities") << DirectoryId::Psc << Widths{2284, 830, 830, 2284, 2284, 0};
}

void TestLayout::columnWidthsAtLoading()
{
    QFETCH(DirectoryId, id);
    QFETCH(Widths, widths);
    const DirectoryLayout layout(directory(id));
    QCOMPARE(layout.sizes().columnWidths, widths);
    QCOMPARE(layout.sizes().gridWidth, 9135.0);
}

void TestLayout::maximisedGridKeepsItsFixedColumns_data()
{
    QTest::addColumn<DirectoryId>("id");
    QTest::addColumn<QSizeF>("outer");
    QTest::addColumn<QList<double>>("sizes"); // frames, list and grid, in the order of the steps
    QTest::addColumn<Widths>("widths");
    // Banks: column 0 by 3.4 (not the 3.6 of loading), 2337.5 rounds to
    // 2338, column 6 keeps its 652 from loading.
    QTest::newRow("banks") << DirectoryId::Banky << QSizeF(19350, 15150)
                           << QList<double>{13150, 13150, 15200, 13150, 18950, 11850, 18700, 12650}
                           << Widths{5500, 3740, 1558, 1438, 2338, 2338, 652, 0};
    // Ministries: columns 2, 3 and 4 keep 761, 761 and 1015.
    QTest::newRow("ministries") << DirectoryId::Ministerstva << QSizeF(18000, 12000)
                                << QList<double>{10000, 10000, 13850, 10000, 17600, 8700, 17350, 9500}
                                << Widths{4338, 3470, 761, 761, 1015, 1735, 3470, 0};
}

// For ministries the grid is 18000 − 650 = 17350 wide, and column 0 is 17350/4 = 4337.5, rounded
// to 4338. For banks it is 18700/3.4 = 5500.
void TestLayout::maximisedGridKeepsItsFixedColumns()
{
    QFETCH(DirectoryId, id);
    QFETCH(QSizeF, outer);
    QFETCH(QList<double>, sizes);
    QFETCH(Widths, widths);
    DirectoryLayout layout(directory(id));
    // Uses a 1280 × 960 client and the given outer size, and no step may be refused.
    const QList<int> refused = layout.upravRozmery(QSize(1280, 960), outer);
    QVERIFY(refused.isEmpty());
    const LayoutSizes &s = layout.sizes();
    // The container is the client less 27 pixels of height: 960 − 27 = 933.
    QCOMPARE(s.container, QSize(1280, 933));
    QCOMPARE((QList<double>{s.listFrameHeight, s.detailFrameHeight, s.detailFrameWidth, s.gridFrameHeight,
                            s.gridFrameWidth, s.listHeight, s.gridWidth, s.gridHeight}),
             sizes);
    QCOMPARE(s.columnWidths, widths);
}

// An outer width of 4000 twips is too narrow for the detail frame. Only step 5 is refused and
// detailFrameWidth keeps its loading value. The grid still shrinks to 4000 − 650 = 3350, column 0
// to 3350/3.4 ≈ 985, and column 6 stays 652.
void TestLayout::narrowWindowRefusesOnlyNegativeSteps()
{
    DirectoryLayout layout(directory(DirectoryId::Banky));
    const double detailWidthBefore = layout.sizes().detailFrameWidth;
    const QList<int> refused = layout.upravRozmery(QSize(255, 380), QSizeF(4000, 6400));
    QCOMPARE(refused, QList<int>{5});
    const LayoutSizes &s = layout.sizes();
    QCOMPARE(s.detailFrameWidth, detailWidthBefore);
    QCOMPARE(s.gridFrameWidth, 3600.0);
    QCOMPARE(s.gridWidth, 3350.0);
    QCOMPARE(s.columnWidths, (Widths{985, 670, 279, 258, 419, 419, 652, 0}));
}

// For every directory, a minimised size refuses steps 1, 3, 4, 5, 6, 8 and 10 and shrinks the grid
// to 2400 − 650 = 1750 twips. Going back to the first size must then restore every recorded size
// exactly.
void TestLayout::minimiseThenRestoreLooksAsBefore()
{
    const QSize client(640, 428);
    const QSizeF outer(9600, 7080);
    for (const Directory &d : catalogue()) {
        DirectoryLayout layout(d);
        QVERIFY(layout.upravRozmery(client, outer).isEmpty());
        const LayoutSizes before = layout.sizes();

        // Minimised: no client area, an outer size of 2400 × 360 twips.
        const QList<int> refused = layout.upravRozmery(QSize(0, 0), QSizeF(2400, 360));
        QCOMPARE(refused, (QList<int>{1, 3, 4, 5, 6, 8, 10}));
        // The container width drops to 0 while its height is kept.
        QCOMPARE(layout.sizes().container, QSize(0, before.container.height()));
        QCOMPARE(layout.sizes().gridWidth, 1750.0);
        QCOMPARE(layout.sizes().columnWidths.back(), 0);

        QVERIFY(layout.upravRozmery(client, outer).isEmpty());
        const LayoutSizes &after = layout.sizes();
        QCOMPARE(after.container, before.container);
        QCOMPARE(after.detailFrameWidth, before.detailFrameWidth);
        QCOMPARE(after.gridWidth, before.gridWidth);
        QCOMPARE(after.gridHeight, before.gridHeight);
        QCOMPARE(after.listHeight, before.listHeight);
        QCOMPARE(after.columnWidths, before.columnWidths);
    }
}

// No window is made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
