/*
 * Checks DataListView against a QStringListModel of 100000 rows in a viewport sized to show
 * exactly 20 rows. QtTest runs init before each test slot and cleanup after it, so every test
 * starts with a new, unscrolled view on a shown window. The tests cover row geometry, hit testing,
 * scrolling, keyboard movement of the current row and the accessible interface. The geometry
 * checks assume every row has the same height, rowHeight(), so that before any scroll row n starts
 * at n times that height.
 */
#include "widgets/DataListView.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using zorvatel::widgets::DataListView;

class TestDataListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowsSitAtUniformPositions();
    void clickHitsTheRowUnderTheMouse();
    void scrollToPutsTheRowWhereAsked();
    void keyboardMovesTheCurrentRow_data();
    void keyboardMovesTheCurrentRow();
    void screenReadersSeeAList();

private:
    QStringListModel *m_model = nullptr;
    DataListView *m_view = nullptr;
};

void TestDataListView::init()
{
    QStringList rows;
    for (int i = 0; i < 100000; ++i)
        rows << QStringLiteral("Obec %1").arg(i);
    m_model = new QStringListModel(rows);
    m_view = new DataListView;
    m_view->setModel(m_model);
    // The height is 20 rows plus the frame above and below, so the viewport holds exactly 20 rows;
    // the page up and page down rows in keyboardMovesTheCurrentRow_data depend on this.
    m_view->resize(200, 20 * m_view->rowHeight() + 2 * m_view->frameWidth());
    m_view->show();
    // Geometry, clicks and scrolling need a window that is really mapped, so the test waits until
    // it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestDataListView::cleanup()
{
    delete m_view;
    delete m_model;
}

void TestDataListView::rowsSitAtUniformPositions()
{
    // Scroll bar values are in pixels, so with h = 20 and a 400 pixel viewport the maximum checked
    // below is 2000000 - 400 = 1999600.
    const int h = m_view->rowHeight();
    QCOMPARE(m_view->visualRect(m_model->index(0)).top(), 0);
    // Row 7 spans the full viewport width from y = 7h for h pixels; with h = 20 that is QRect(0,
    // 140, width, 20).
    QCOMPARE(m_view->visualRect(m_model->index(7)), QRect(0, 7 * h, m_view->viewport()->width(), h));
    // A point halfway down row 7 must map back to row 7, and a point above row 0 must map to no
    // index.
    QCOMPARE(m_view->indexAt(QPoint(5, 7 * h + h / 2)), m_model->index(7));
    QVERIFY(!m_view->indexAt(QPoint(5, -3)).isValid());
    // The scroll range covers every row, and only that.
    QCOMPARE(m_view->verticalScrollBar()->maximum(), 100000 * h - m_view->viewport()->height());
}

void TestDataListView::clickHitsTheRowUnderTheMouse()
{
    QSignalSpy clicked(m_view, &QAbstractItemView::clicked);
    // Scrolling first makes row 5003 the fourth visible row, so the click tests hit testing with a
    // nonzero scroll offset.
    m_view->scrollTo(m_model->index(5000), QAbstractItemView::PositionAtTop);
    const QRect target = m_view->visualRect(m_model->index(5003));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, target.center());
    QCOMPARE(clicked.size(), 1);
    // The first emission's first argument is the clicked QModelIndex.
    QCOMPARE(clicked.first().first().toModelIndex(), m_model->index(5003));
    QCOMPARE(m_view->currentIndex(), m_model->index(5003));
}

void TestDataListView::scrollToPutsTheRowWhereAsked()
{
    const int h = m_view->rowHeight();
    m_view->scrollTo(m_model->index(42000), QAbstractItemView::PositionAtTop);
    QCOMPARE(m_view->visualRect(m_model->index(42000)).top(), 0);
    // Row 41000 now lies above the view, so EnsureVisible scrolls up only until it reaches the
    // top.
    m_view->scrollTo(m_model->index(41000), QAbstractItemView::EnsureVisible);
    QCOMPARE(m_view->visualRect(m_model->index(41000)).top(), 0);
    // The visible rows are now 41000 to 41019, so row 41030 lies below them and EnsureVisible
    // scrolls down only until its bottom edge sits on the viewport's last pixel row, height - 1.
    m_view->scrollTo(m_model->index(41030), QAbstractItemView::EnsureVisible);
    QCOMPARE(m_view->visualRect(m_model->index(41030)).bottom(), m_view->viewport()->height() - 1);
    // Near the end the list cannot scroll further than its last row.
    m_view->scrollTo(m_model->index(99999), QAbstractItemView::PositionAtTop);
    // The scroll maximum stops row 99999 from reaching the top, so it ends up whole at the bottom
    // instead.
    QCOMPARE(m_view->visualRect(m_model->index(99999)).bottom(), m_view->viewport()->height() - 1);
    QCOMPARE(m_view->visualRect(m_model->index(99999)).height(), h);
}

void TestDataListView::keyboardMovesTheCurrentRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("down") << int(Qt::Key_Down) << 10 << 11;
    QTest::newRow("up") << int(Qt::Key_Up) << 10 << 9;
    QTest::newRow("up at the top") << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the end") << int(Qt::Key_Down) << 99999 << 99999;
    // Page keys move by the 20 visible rows: 10 + 20 = 30 going down, and 10 - 20 is held at row 0
    // going up; Up at row 0 and Down at the last row leave the row where it is.
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 10 << 30;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 10 << 0;
    QTest::newRow("home") << int(Qt::Key_Home) << 500 << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 500 << 99999;
}

void TestDataListView::keyboardMovesTheCurrentRow()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    // Focus is given to the view so the key click is delivered to it.
    m_view->setFocus();
    m_view->setCurrentIndex(m_model->index(from));
    QTest::keyClick(m_view, Qt::Key(key));
    QCOMPARE(m_view->currentIndex().row(), to);
    const QRect shown = m_view->visualRect(m_view->currentIndex());
    // After any move, the new current row must lie fully inside the viewport.
    QVERIFY(m_view->viewport()->rect().contains(shown));
}

void TestDataListView::screenReadersSeeAList()
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QVERIFY(list->tableInterface());
    // The table interface reports one row for each model row.
    QCOMPARE(list->tableInterface()->rowCount(), 100000);
}

QTEST_MAIN(TestDataListView)
#include "tst_datalistview.moc"
