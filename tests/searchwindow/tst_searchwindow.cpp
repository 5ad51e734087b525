#include "StoreFixtures.h"
#include "TestSupport.h"

#include "database/FileLocations.h"
#include "database/RecordSet.h"
#include "searchwindow/SearchTexts.h"
#include "searchwindow/SearchWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using zorvatel::directories::DirectoryId;
using zorvatel::searchwindow::SearchWindow;
namespace texts = zorvatel::searchwindow::texts;

// The search window alone, over the directory database as the program
// ships it.
class TestSearchWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void findsRecordsGroupedByDirectory();
    void enterAsksForTheCurrentRecordOnly();
    void aLongGroupShowsItsFirstRecordsAndCountsTheRest();
    void noWordsNoResults();

private:
    // Types the text as a user does and waits for the whole answer.
    bool typeAndSettle(const QString &text);

    QTemporaryDir m_dir;
    std::unique_ptr<zorvatel::testing::TestServices> m_services;
    std::unique_ptr<SearchWindow> m_window;
};

void TestSearchWindow::initTestCase()
{
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
}

void TestSearchWindow::init()
{
    m_services = std::make_unique<zorvatel::testing::TestServices>(m_dir.path());
    m_window = std::make_unique<SearchWindow>(m_services->services);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSearchWindow::cleanup()
{
    m_window.reset();
    m_services.reset();
}

bool TestSearchWindow::typeAndSettle(const QString &text)
{
    m_window->field()->clear();
    QTest::keyClicks(m_window->field(), text);
    return QTest::qWaitFor([this] { return m_window->isSettled(); }, 10000);
}

void TestSearchWindow::findsRecordsGroupedByDirectory()
{
    QCOMPARE(zorvatel::testing::unnamedControls(m_window.get()), QStringList());
    QCOMPARE(m_window->statusLabel()->text(), texts::typeWords);

    QVERIFY(typeAndSettle(QStringLiteral("ministerstvo zdrav")));
    const QAbstractItemModel *results = m_window->results()->model();
    QCOMPARE(results->rowCount(), 1);
    const QModelIndex group = results->index(0, 0);
    QCOMPARE(group.data().toString(), QStringLiteral("Ministerstva (1)"));
    QCOMPARE(results->rowCount(group), 1);
    QVERIFY(results->index(0, 0, group).data().toString().startsWith(QStringLiteral("Ministerstvo zdravotnictví")));
    QCOMPARE(m_window->statusLabel()->text(), texts::found.arg(1));
    // The first record stands ready for Enter.
    QCOMPARE(m_window->results()->currentIndex(), results->index(0, 0, group));
}

void TestSearchWindow::enterAsksForTheCurrentRecordOnly()
{
    QSignalSpy chosen(m_window.get(), &SearchWindow::recordChosen);
    QVERIFY(typeAndSettle(QStringLiteral("fio banka")));
    QTest::keyClick(m_window->field(), Qt::Key_Return);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).value<DirectoryId>(), DirectoryId::Banky);
    const qint64 key = chosen.at(0).at(1).toLongLong();
    // The key is the record's own in the directory's table.
    zorvatel::database::RecordSet banks;
    zorvatel::testing::readOnlySource(banks, zorvatel::database::directoryDatabasePath(m_dir.path()),
                                      QStringLiteral("SELECT * FROM Banky WHERE ID = %1").arg(key));
    QVERIFY(banks.refresh());
    QCOMPARE(banks.recordCount(), 1);
    QVERIFY(banks.field(QStringLiteral("Názevbanky")).startsWith(QStringLiteral("Fio banka")));

    // A directory's heading stands for no record.
    const QAbstractItemModel *results = m_window->results()->model();
    m_window->open(results->index(0, 0));
    QCOMPARE(chosen.size(), 1);
}

void TestSearchWindow::aLongGroupShowsItsFirstRecordsAndCountsTheRest()
{
    QVERIFY(typeAndSettle(QStringLiteral("b")));
    const QAbstractItemModel *results = m_window->results()->model();
    bool longGroup = false;
    for (int g = 0; g < results->rowCount(); ++g) {
        const QModelIndex group = results->index(g, 0);
        const int count = group.data().toString().section(QLatin1Char('('), -1).chopped(1).remove(QChar(0xa0)).toInt();
        QVERIFY2(count > 0, qPrintable(group.data().toString()));
        if (count <= SearchWindow::shownPerDirectory) {
            QCOMPARE(results->rowCount(group), count);
            continue;
        }
        longGroup = true;
        QCOMPARE(results->rowCount(group), SearchWindow::shownPerDirectory + 1);
        const QModelIndex more = results->index(SearchWindow::shownPerDirectory, 0, group);
        QVERIFY(more.data().toString().startsWith(QStringLiteral("… a dalších ")));
        // The count of the rest stands for no record.
        QSignalSpy chosen(m_window.get(), &SearchWindow::recordChosen);
        m_window->open(more);
        QCOMPARE(chosen.size(), 0);
    }
    QVERIFY2(longGroup, "no directory had more records than are shown");
}

void TestSearchWindow::noWordsNoResults()
{
    QVERIFY(typeAndSettle(QStringLiteral("brno")));
    QVERIFY(m_window->results()->model()->rowCount() > 0);
    QVERIFY(typeAndSettle(QStringLiteral("  ,  ")));
    QCOMPARE(m_window->results()->model()->rowCount(), 0);
    QCOMPARE(m_window->statusLabel()->text(), texts::typeWords);
    QVERIFY(typeAndSettle(QStringLiteral("xyzzy")));
    QCOMPARE(m_window->statusLabel()->text(), texts::nothingFound);
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
