/*
 * Opens the banks directory window over directory files that are missing, damaged, hand-made, an
 * endless view, in WAL mode or locked by another connection, and checks that the window still
 * comes up. Each test writes Zorvatel.mdb, or nothing, in a fresh QTemporaryDir and points
 * TestServices at that folder. It then reads the search list model, the grid model and the named
 * detail boxes. The expected counts, texts and error values are the only link between the file
 * written and what the window shows, so a change in how DirectoryWindow loads or trims data shows
 * up here first.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"

#include "database/Database.h"
#include "database/RecordSet.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::directories;
using namespace zorvatel::database;
using namespace zorvatel::widgets;
using zorvatel::testing::TestServices;

namespace {

// A banks table whose ID column takes anything, as a hand-made file may hold.
const QString banksTable =
    QStringLiteral("CREATE TABLE BANKY (\"Názevbanky\" TEXT COLLATE CZECH, Adresa TEXT, \"Město\" TEXT, \"PSČ\" TEXT, "
                   "Telefon TEXT, Fax TEXT, SKP TEXT, ID)");

} // namespace

// Directory files a window may meet: missing, damaged, hand-made, locked
// or written by another program.
class TestDirectoryFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badDatabaseStillOpens_data();
    void badDatabaseStillOpens();
    void hostileKeysNeverShowAnotherRecord();
    void hugeValuesAreCutInTheViewsOnly();
    void endlessViewOpensLikeABadFile();
    void walFileIsLeftAsItWas();
    void lockedFileOpensEmpty();
};

// Four files, from none at all to a table lacking most columns. Only the last holds a row, so it
// alone expects 1 row and a header of just the three columns it has.
void TestDirectoryFiles::badDatabaseStillOpens_data()
{
    QTest::addColumn<QStringList>("sql");    // builds the file; empty: no file
    QTest::addColumn<QByteArray>("garbage"); // or these bytes as the file
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("missing file") << QStringList() << QByteArray() << 0 << QStringList();
    // Plain text repeated 100 times is written as the whole file, so the window meets a file that
    // is no database at all.
    QTest::newRow("not a database") << QStringList() << QByteArray("MS Access? ne.\n").repeated(100) << 0
                                    << QStringList();
    // A valid database whose only table is not BANKY, so zero rows and an empty header are
    // expected.
    QTest::newRow("missing table") << QStringList{QStringLiteral("CREATE TABLE FU (ID INTEGER PRIMARY KEY)")}
                                   << QByteArray() << 0 << QStringList();
    // BANKY exists but lacks Adresa, Město, PSČ, Telefon and Fax. The grid header must then list
    // only the columns that are there, in file order.
    QTest::newRow("missing columns")
        << QStringList{QStringLiteral("CREATE TABLE BANKY (Názevbanky TEXT COLLATE CZECH, SKP TEXT,"
                                      " ID INTEGER PRIMARY KEY)"),
                       QStringLiteral("INSERT INTO BANKY VALUES ('Fio banka, a.s.', '2010', 1)")}
        << QByteArray() << 1 << QStringList{QStringLiteral("Názevbanky"), QStringLiteral("SKP"), QStringLiteral("ID")};
}

// Builds one kind of file and opens the banks window on it. It checks that no message box was
// shown, that list and grid hold the expected row count and header, and that missing columns leave
// their boxes empty.
void TestDirectoryFiles::badDatabaseStillOpens()
{
    QFETCH(QStringList, sql);
    QFETCH(QByteArray, garbage);
    QFETCH(int, rows);
    QFETCH(QStringList, columns);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // The sql and garbage columns are never both filled in the data rows, so at most one of these
    // two steps writes the file.
    if (!sql.isEmpty())
        QVERIFY(zorvatel::testing::runSql(path, sql));
    if (!garbage.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    // TestServices is made after the file is written and is given the temporary folder that holds
    // Zorvatel.mdb.
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    window.resize(800, 600);
    // The checks below run only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(services.messageBoxes.shown.isEmpty());
    QCOMPARE(window.searchList()->list()->model()->rowCount(), rows);
    QCOMPARE(window.grid()->gridModel()->rowCount(), rows);
    QStringList header;
    for (int c = 0; c < window.grid()->gridModel()->columnCount(); ++c)
        header << window.grid()->gridModel()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(header, columns);
    // For banks, Text2 shows the SKP column, so the one good row puts '2010' there and every other
    // case leaves it empty.
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(),
             rows ? QStringLiteral("2010") : QString());
    // No file in these cases holds a Telefon value, so txtTel stays empty in all four.
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtTel"))->text(), QString());
}

// Whatever its ID, a chosen row's details are its own.
void TestDirectoryFiles::hostileKeysNeverShowAnotherRecord()
{
    QTemporaryDir dir;
    // Ten rows whose IDs are negative, very large, text with a leading zero, a plain 7,
    // fractional, NULL, the same 9 twice, a blob and the largest 64-bit integer. The SKP of each
    // row is its letter's place in the alphabet.
    const QStringList rows{
        QStringLiteral("'A záporné', '1', -5"),    QStringLiteral("'B veliké', '2', 1000000000000000001"),
        QStringLiteral("'C text', '3', '007'"),    QStringLiteral("'D sedmička', '4', 7"),
        QStringLiteral("'E desetinné', '5', 2.5"), QStringLiteral("'F prázdné', '6', NULL"),
        QStringLiteral("'G dvojče', '7', 9"),      QStringLiteral("'H dvojče', '8', 9"),
        QStringLiteral("'I blob', '9', x'0102'"),  QStringLiteral("'J největší', '10', 9223372036854775807"),
    };
    // banksTable gives ID no type, so SQLite keeps each value with the type it was written in.
    QStringList sql{banksTable};
    for (const QString &row : rows) {
        // Only name, SKP and ID are set, so the other columns stay NULL.
        sql << QStringLiteral("INSERT INTO BANKY (\"Názevbanky\", SKP, ID) VALUES (%1)").arg(row);
    }
    QVERIFY(zorvatel::testing::runSql(dir.filePath(QStringLiteral("Zorvatel.mdb")), sql));
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    SearchList *combo = window.searchList();
    // Every row must reach the list, including those with NULL, duplicate or non-integer IDs.
    QCOMPARE(combo->list()->model()->rowCount(), rows.size());
    // From the last row back, so that every choice follows another.
    for (int row = rows.size() - 1; row >= 0; --row) {
        combo->setCurrentRow(row);
        // chooseRow fills the detail boxes from the row just made current.
        window.chooseRow();
        const QString name = combo->list()->model()->index(row, 0).data().toString();
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), name);
        // For 'D sedmička', 'D' - 'A' + 1 = 4, matching its SKP. The two rows sharing ID 9 (G and
        // H) must still show 7 and 8 respectively.
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(),
                 QString::number(name.at(0).unicode() - 'A' + 1));
    }
}

// Stores a name and SKP of over ten million characters. It checks that the list and grid show a
// trimmed copy while the detail box gets a long, unaltered prefix of the full text.
void TestDirectoryFiles::hugeValuesAreCutInTheViewsOnly()
{
    QTemporaryDir dir;
    // 10 * 1024 * 1024 = 10485760 'x' characters after a 16-character prefix.
    const QString huge = QStringLiteral("Žluťoučká banka ") + QString(10 * 1024 * 1024, QLatin1Char('x'));
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // The same huge string goes into Názevbanky and SKP, the other text columns get empty strings,
    // and ID is 1.
    QVERIFY(zorvatel::testing::runSql(path,
                                      {banksTable,
                                       QStringLiteral("INSERT INTO BANKY VALUES ('%1', '', '', '', '', '', "
                                                      "'%1', 1)")
                                           .arg(huge)}));
    TestServices services(dir.path());
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    const QString listed = window.searchList()->list()->model()->index(0, 0).data().toString();
    // Views cut the text to 1001 characters, ending in the one ellipsis character checked below.
    QCOMPARE(listed.size(), 1001);
    QVERIFY(listed.startsWith(QStringLiteral("Žluťoučká banka xxx")));
    QVERIFY(listed.endsWith(QChar(0x2026)));
    // The grid's first cell must hold exactly the same trimmed text as the list.
    QCOMPARE(window.grid()->gridModel()->index(0, 0).data().toString(), listed);
    // The detail box holds as much of it as a text box takes.
    window.searchList()->setCurrentRow(0);
    window.chooseRow();
    const QString detail = zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text();
    // QLineEdit's default maxLength is 32767, so a length above 30000 shows the box was not cut to
    // the views' 1001. startsWith then shows that nothing was added.
    QVERIFY(detail.size() > 30000);
    QVERIFY(huge.startsWith(detail));
}

// A table replaced by a view that never ends: its query is stopped, and the
// window opens as it does on any other bad file.
void TestDirectoryFiles::endlessViewOpensLikeABadFile()
{
    QTemporaryDir dir;
    // The recursive CTE has no stopping condition, so reading all its rows can never finish. The
    // view offers every column the banks window reads.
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
    // The list source reports the text 'interrupted' while both models stay empty.
    QCOMPARE(window.listSource()->lastError(), QStringLiteral("interrupted"));
    QVERIFY(services.messageBoxes.shown.isEmpty());
}

// Read in WAL mode, the file leaves no -wal or -shm beside it.
void TestDirectoryFiles::walFileIsLeftAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    // journal_mode=WAL is stored in the database file itself, so later connections open it in WAL
    // mode.
    QVERIFY(zorvatel::testing::runSql(path,
                                      {QStringLiteral("PRAGMA journal_mode=WAL"), banksTable,
                                       QStringLiteral("INSERT INTO BANKY VALUES ('Fio banka, a.s.', '', '', "
                                                      "'', '', '', '2010', 1)")}));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    // Only the database itself may be in the folder before the window opens, so any -wal or -shm
    // file made later would show up in the comparisons below.
    QCOMPARE(before, QStringList{QStringLiteral("Zorvatel.mdb")});
    {
        TestServices services(dir.path());
        DirectoryWindow window(directory(DirectoryId::Banky), services.services);
        window.show();
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("Text2"))->text(), QStringLiteral("2010"));
        // Checked while the window and its record sets still exist, and again after the block
        // destroys them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

// Another program holds the file: the window opens empty after a short
// wait (how short is measured by bench_load), and a later load reads it.
void TestDirectoryFiles::lockedFileOpensEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    QVERIFY(zorvatel::testing::runSql(path,
                                      {banksTable,
                                       QStringLiteral("INSERT INTO BANKY VALUES ('Fio banka, a.s.', "
                                                      "'', '', '', '', '', '2010', 1)")}));
    QString error;
    // A writable connection of its own, apart from those the window makes, is opened on the same
    // file.
    auto other = zorvatel::database::Database::open(
        path, zorvatel::database::Database::Options().writable().ownConnection(), &error);
    // BEGIN EXCLUSIVE in this non-WAL file keeps other connections from reading until ROLLBACK.
    QVERIFY(other && other->run(QStringLiteral("BEGIN EXCLUSIVE"), &error));
    TestServices services(dir.path());
    {
        DirectoryWindow window(directory(DirectoryId::Banky), services.services);
        window.show();
        QCOMPARE(window.searchList()->list()->model()->rowCount(), 0);
        // The load ends as Failure::Busy and the list is left empty.
        QCOMPARE(window.listSource()->lastFailure(), zorvatel::database::Failure::Busy);
    }
    // Releasing the lock and destroying the connection must let a new window, sharing the same
    // services, read the one row.
    QVERIFY(other->run(QStringLiteral("ROLLBACK"), &error));
    other.reset();
    DirectoryWindow window(directory(DirectoryId::Banky), services.services);
    window.show();
    QCOMPARE(window.searchList()->list()->model()->rowCount(), 1);
}

QTEST_MAIN(TestDirectoryFiles)
#include "tst_directoryfiles.moc"
