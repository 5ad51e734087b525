/*
 * Tests the data builder on small CSV folders. Bad bank rows are each rejected with one problem
 * that names its file and line. A failed build leaves the previous database byte for byte.
 * Importing a publisher's file matches banks by code, so known records keep their IDs. An existing
 * notes database is kept with its rows. Each test works in its own QTemporaryDir.
 */
#include "StoreFixtures.h"

#include "Builder.h"
#include "database/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::data;

namespace {

// For QFile, WriteOnly also truncates, so failedBuildKeepsTheOldDatabase can overwrite banky.csv.
// Success needs every byte written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Eight columns. The field-count case below is measured against this header.
const QByteArray banksHeader = "ID,Názevbanky,Adresa,Město,PSČ,Telefon,Fax,SKP\n";

} // namespace

class TestDbBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rejectsBadRecords_data();
    void rejectsBadRecords();
    void failedBuildKeepsTheOldDatabase();
    void importKeepsIdsOfKnownRecords();
    void notesDatabaseIsNeverReplaced();
};

void TestDbBuild::rejectsBadRecords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("duplicate ID") << banksHeader + "1,Fio banka,,,,,,2010\n1,Air Bank,,,,,,3030\n"
                                  << 3 << QStringLiteral("duplicate ID 1 (first at line 2)");
    QTest::newRow("empty list column") << banksHeader + "1,Fio banka,,,,,,2010\n2, ,,,,,,3030\n"
                                       << 3 << QStringLiteral("the list column \"Názevbanky\" is empty");
    QTest::newRow("postal code") << banksHeader + "1,Fio banka,V Celnici 1028/10,Praha 1,11721,,,2010\n"
                                 << 2
                                 << QStringLiteral("the postal code \"11721\" in \"PSČ\" is not of the form ddd dd");
    QTest::newRow("bank code") << banksHeader + "1,Fio banka,,,,,,201\n"
                               << 2 << QStringLiteral("the bank code \"201\" is not of four digits");
    QTest::newRow("field count") << banksHeader + "1,Fio banka,,,,,2010\n"
                                 << 2 << QStringLiteral("has 7 fields, the header has 8");
    // The literal is split so that the hex escape ends after two digits. Otherwise the following
    // letters, being hex digits, would be taken into the escape.
    QTest::newRow("not UTF-8") << banksHeader
            + "1,Fio banka,,Praha,,,,2010\n2,\xe8"
              "esk\xe1,,,,,,0800\n"
                               << 3 << QStringLiteral("text is not valid UTF-8");
    QTest::newRow("ID not a number") << banksHeader + "x,Fio banka,,,,,,2010\n"
                                     << 2 << QStringLiteral("the ID \"x\" is not a positive whole number");
    QTest::newRow("unclosed quote") << banksHeader + "1,\"Fio banka,,,,,,2010\n"
                                    << 2 << QStringLiteral("a quoted field is never closed");
}

void TestDbBuild::rejectsBadRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("banky.csv"));
    QVERIFY(writeFile(path, content));

    TableData data;
    QList<Problem> problems;
    // Each bad file must fail the read and give exactly one problem.
    QVERIFY(!readTableData(*tableSpec(QStringLiteral("BANKY")), path, &data, &problems));
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().file, path);
    QCOMPARE(problems.first().line, line);
    QCOMPARE(problems.first().message, message);
    QCOMPARE(problems.first().toString(), QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message));
}

void TestDbBuild::failedBuildKeepsTheOldDatabase()
{
    QTemporaryDir data;
    QTemporaryDir out;
    // Copies the shipped .csv and .txt data files into a scratch folder, so the corrupted
    // banky.csv below never touches the shipped data.
    for (const QString &name :
         QDir(zorvatel::testing::dataFolder()).entryList({QStringLiteral("*.csv"), QStringLiteral("*.txt")}))
        QVERIFY(QFile::copy(QDir(zorvatel::testing::dataFolder()).filePath(name), data.filePath(name)));
    const QString database = out.filePath(QStringLiteral("Zorvatel.mdb"));
    QList<Problem> problems;
    QVERIFY(buildDirectoryDatabase(data.path(), database, &problems));
    const QByteArray built = [&] {
        QFile f(database);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!built.isEmpty());

    // A five-digit bank code makes the second build fail.
    QVERIFY(writeFile(data.filePath(QStringLiteral("banky.csv")), banksHeader + "1,Fio banka,,,,,,20100\n"));
    QVERIFY(!buildDirectoryDatabase(data.path(), database, &problems));
    QFile after(database);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The database must equal the bytes of the first build. It must also leave no file at the
    // database path plus ".new".
    QCOMPARE(after.readAll(), built);
    QVERIFY(!QFile::exists(database + QStringLiteral(".new")));
}

void TestDbBuild::importKeepsIdsOfKnownRecords()
{
    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("banky.csv"));
    const QString publicFile = dir.filePath(QStringLiteral("public.csv"));
    // Known banks have IDs 4 and 7, so the highest ID is 7.
    QVERIFY(writeFile(dataFile, banksHeader + "4,Fio banka,,,,,,2010\n7,Air Bank a.s.,,,,,,3030\n"));
    // Newer public data: columns in another order, Air Bank renamed, Fio gone,
    // one new bank.
    QVERIFY(writeFile(publicFile,
                      "SKP,Názevbanky,Adresa,Město,PSČ,Telefon,Fax\n"
                      "3030,Air Bank,,,,,\n6363,Partners Banka,,Praha 4,140 00,,\n"));
    QList<Problem> problems;
    int kept = 0;
    int added = 0;
    // Air Bank is matched by its code 3030 and counted as kept. Partners Banka (6363) is added.
    // Fio (2010) is absent from the public file.
    QVERIFY(importPublicFile(*tableSpec(QStringLiteral("BANKY")), publicFile, dataFile, &problems, &kept, &added));
    QCOMPARE(kept, 1);
    QCOMPARE(added, 1);

    TableData data;
    QVERIFY(readTableData(*tableSpec(QStringLiteral("BANKY")), dataFile, &data, &problems));
    // Only two rows remain, as Fio is dropped. The rows' fields put the name first, the postal
    // code at index 3 and the ID last.
    QCOMPARE(data.rows.size(), 2);
    QCOMPARE(data.rows.at(0).first(), QStringLiteral("Air Bank"));
    // Air Bank keeps ID 7 under its new name. The new bank gets 8, one above the highest 7.
    QCOMPARE(data.rows.at(0).last(), QStringLiteral("7"));
    QCOMPARE(data.rows.at(1).last(), QStringLiteral("8"));
    QCOMPARE(data.rows.at(1).at(3), QStringLiteral("140 00"));
}

void TestDbBuild::notesDatabaseIsNeverReplaced()
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("zorpoz.mdb"));
    QString error;
    // Called twice on the same path. The second call must leave the file's size unchanged and the
    // inserted row readable.
    QVERIFY(ensureNotesDatabase(notes, &error));
    QVERIFY(zorvatel::testing::runSql(notes, {QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('a', 'b')")}));
    const qint64 size = QFileInfo(notes).size();
    QVERIFY(ensureNotesDatabase(notes, &error));
    QCOMPARE(QFileInfo(notes).size(), size);
    // Reads POZNAMKY back to confirm the row written before the second call survived.
    zorvatel::database::RecordSet source;
    source.settings().databaseName = notes;
    source.settings().recordSource = QStringLiteral("POZNAMKY");
    QVERIFY(source.refresh());
    QCOMPARE(source.recordCount(), 1);
    QCOMPARE(source.field(QStringLiteral("NAZEV")), QStringLiteral("a"));
}

QTEST_GUILESS_MAIN(TestDbBuild)
#include "tst_dbbuild.moc"
