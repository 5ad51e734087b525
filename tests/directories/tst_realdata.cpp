/*
 * Checks the built directory database against the CSV files in the test data folder and against
 * fixed real records. One database is built in initTestCase and opened read-only by each test
 * through a RecordSet whose record source is set to a query and then refreshed; the record and
 * listed helpers wrap that pattern. The tests compare the row counts a window shows with the CSV
 * files, fixed records field by field, the Czech order of municipality names, identical rows
 * across two builds, the date facts in ZORVATEL_INFO, the IDs of earlier records and bank contact
 * values.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"

#include "Builder.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"

#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::directories;
using namespace zorvatel::database;
using namespace zorvatel::widgets;

// Lets DirectoryId be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(DirectoryId)

namespace {

// A record of a table by a column's value, as "column=value" pairs.
QMap<QString, QString> record(RecordSet &source, const QString &table, const QString &column, const QString &value)
{
    // Each call replaces the record source and refreshes, so one RecordSet can serve several
    // lookups in turn.
    source.settings().recordSource = QStringLiteral("Select * FROM %1").arg(table);
    source.refresh();
    const RecordTable &rows = *source.rows();
    const int c = rows.columnIndex(column);
    // Linear scan; c >= 0 ends the loop at once when the column does not exist, so an unknown
    // column and an unmatched value both give an empty map. Only the first matching row is
    // returned.
    for (int r = 0; c >= 0 && r < rows.rowCount(); ++r) {
        if (rows.text(r, c) == value) {
            QMap<QString, QString> fields;
            for (int i = 0; i < rows.columnCount(); ++i)
                fields.insert(rows.columnNames().at(i), rows.text(r, i));
            // ID is dropped so the expected field lists need not carry the generated key.
            fields.remove(QStringLiteral("ID"));
            return fields;
        }
    }
    return {};
}

QStringList listed(RecordSet &source, const Directory &d)
{
    // Rows come in the directory's own ordered query; the list column's text is taken row by row,
    // so the result keeps that order.
    source.settings().recordSource = d.orderedQuery;
    source.refresh();
    QStringList names;
    const int c = source.rows()->columnIndex(d.listColumn);
    for (int r = 0; r < source.recordCount(); ++r)
        names << source.rows()->text(r, c);
    return names;
}

} // namespace

class TestRealData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyRecordIsThere_data();
    void everyRecordIsThere();
    void spotRecords_data();
    void spotRecords();
    void namesComeInCzechOrder_data();
    void namesComeInCzechOrder();
    void idsStayAcrossBuilds();
    void theDataCarriesItsDate();
    void earlierRecordsKeepTheirIds_data();
    void earlierRecordsKeepTheirIds();
    void fiveBanksHaveTheirNewContacts_data();
    void fiveBanksHaveTheirNewContacts();

private:
    QTemporaryDir m_dir;
    QString m_database;
};

void TestRealData::initTestCase()
{
    m_database = zorvatel::testing::buildDirectoryDatabase(m_dir.path());
    QVERIFY(!m_database.isEmpty());
}

void TestRealData::everyRecordIsThere_data()
{
    QTest::addColumn<DirectoryId>("id");
    // One row per catalogue directory, named after its table.
    for (const Directory &d : catalogue())
        QTest::newRow(qPrintable(d.table)) << d.id;
}

void TestRealData::everyRecordIsThere()
{
    QFETCH(DirectoryId, id);
    const Directory &d = directory(id);
    zorvatel::data::CsvFile file;
    QList<zorvatel::data::Problem> problems;
    // The directory's CSV file is read from the data folder under the file name its table spec
    // gives; the read must succeed before counts are compared.
    QVERIFY(zorvatel::data::readCsv(
        QDir(zorvatel::testing::dataFolder()).filePath(zorvatel::data::tableSpec(d.table)->fileName), &file,
        &problems));

    // As the user sees it: the window lists every record of its file.
    zorvatel::testing::TestServices services(m_dir.path());
    DirectoryWindow window(d, services.services);
    window.show();
    // Both the search list and the grid must show exactly as many rows as the file has records.
    QCOMPARE(window.searchList()->list()->model()->rowCount(), file.records.size());
    QCOMPARE(window.grid()->gridModel()->rowCount(), file.records.size());
}

void TestRealData::spotRecords_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("fields"); // "column=value", every column but ID
    // Builds a QStringList from UTF-8 literals, keeping the Czech column names and values intact.
    const auto f = [](std::initializer_list<const char *> pairs) {
        QStringList list;
        for (const char *p : pairs)
            list << QString::fromUtf8(p);
        return list;
    };
    // Each row names a table, a lookup column and value, and every other column of the expected
    // record; empty values such as UTO= must come out empty.
    QTest::newRow("Olomouc") << QStringLiteral("PSC") << QStringLiteral("Obec") << QStringLiteral("Olomouc")
                             << f({"Obec=Olomouc", "PSČ=779 00", "UTO=", "Okres=Olomouc", "Pošta=Olomouc 9"});
    QTest::newRow("Abertamy") << QStringLiteral("PSC") << QStringLiteral("Obec") << QStringLiteral("Abertamy")
                              << f({"Obec=Abertamy", "PSČ=362 35", "UTO=", "Okres=Karlovy Vary", "Pošta=Abertamy"});
    QTest::newRow("bank 0800") << QStringLiteral("BANKY") << QStringLiteral("SKP") << QStringLiteral("0800")
                               << f({"Názevbanky=Česká spořitelna, a.s.", "Adresa=Olbrachtova 1929/62", "Město=Praha 4",
                                     "PSČ=", "Telefon=800 207 207", "Fax=", "SKP=0800"});
    QTest::newRow("bank 0710") << QStringLiteral("BANKY") << QStringLiteral("SKP") << QStringLiteral("0710")
                               << f({"Názevbanky=ČESKÁ NÁRODNÍ BANKA", "Adresa=Na Příkopě 28", "Město=Praha 1",
                                     "PSČ=115 03", "Telefon=224 411 111", "Fax=224 411 404", "SKP=0710"});
    QTest::newRow("bank 2010") << QStringLiteral("BANKY") << QStringLiteral("SKP") << QStringLiteral("2010")
                               << f({"Názevbanky=Fio banka, a.s.", "Adresa=V Celnici 1028/10", "Město=Praha 1",
                                     "PSČ=117 21", "Telefon=", "Fax=", "SKP=2010"});
    QTest::newRow("transport") << QStringLiteral("MINISTERSTVA") << QStringLiteral("Název")
                               << QStringLiteral("Ministerstvo dopravy")
                               << f({"Název=Ministerstvo dopravy", "Adresa=nábřeží Ludvíka Svobody 1222/12",
                                     "Město=Praha 1", "PSČ=110 15", "Telefon=225 131 111", "Fax=225 131 184",
                                     "Internet=www.mdcr.cz"});
    QTest::newRow("culture") << QStringLiteral("MINISTERSTVA") << QStringLiteral("Název")
                             << QStringLiteral("Ministerstvo kultury")
                             << f({"Název=Ministerstvo kultury", "Adresa=Maltézské náměstí 1", "Město=Praha 1",
                                   "PSČ=118 00", "Telefon=257 085 111", "Fax=224 318 155", "Internet=mk.gov.cz"});
    QTest::newRow("tax office 451") << QStringLiteral("FU") << QStringLiteral("Číslo FÚ") << QStringLiteral("451")
                                    << f({"Číslo FÚ=451", "Název FÚ=Finanční úřad pro hlavní město Prahu",
                                          "Adresa FÚ=Štěpánská 619/28", "PSČ FÚ=111 21", "Město=Praha 1",
                                          "Telefon=", "Fax="});
    QTest::newRow("specialised office") << QStringLiteral("FU") << QStringLiteral("Číslo FÚ") << QStringLiteral("13")
                                        << f({"Číslo FÚ=13", "Název FÚ=Specializovaný finanční úřad",
                                              "Adresa FÚ=nábřeží Kpt. Jaroše 1000/7", "PSČ FÚ=170 00", "Město=Praha 7",
                                              "Telefon=", "Fax="});
    QTest::newRow("workplace 2402") << QStringLiteral("FU") << QStringLiteral("Číslo FÚ") << QStringLiteral("2402")
                                    << f({"Číslo FÚ=2402", "Název FÚ=Územní pracoviště v Aši",
                                          "Adresa FÚ=", "PSČ FÚ=", "Město=Aš", "Telefon=", "Fax="});
}

void TestRealData::spotRecords()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, fields);
    RecordSet source;
    source.settings().databaseName = m_database;
    source.settings().readOnly = true;
    // record returns a QMap, which iterates its keys in sorted order; sorting the expected list
    // makes the two orders comparable.
    const QMap<QString, QString> found = record(source, table, column, value);
    QStringList got;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        got << it.key() + QLatin1Char('=') + it.value();
    fields.sort();
    QCOMPARE(got, fields);
}

void TestRealData::namesComeInCzechOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Real municipalities on either side of each Czech letter boundary:
    // the last name of one letter must directly precede the first of the next.
    QTest::newRow("c|č") << QStringLiteral("C") << QStringLiteral("Č");
    QTest::newRow("h|ch") << QStringLiteral("H") << QStringLiteral("Ch");
    QTest::newRow("ch|i") << QStringLiteral("Ch") << QStringLiteral("I");
    QTest::newRow("r|ř") << QStringLiteral("R") << QStringLiteral("Ř");
    QTest::newRow("s|š") << QStringLiteral("S") << QStringLiteral("Š");
    QTest::newRow("z|ž") << QStringLiteral("Z") << QStringLiteral("Ž");
}

void TestRealData::namesComeInCzechOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    RecordSet source;
    source.settings().databaseName = m_database;
    source.settings().readOnly = true;
    // More than 15000 names guards against a truncated table before the order is checked.
    const QStringList names = listed(source, directory(DirectoryId::Psc));
    QVERIFY(names.size() > 15000);
    // Ch counts as one letter, as in the Czech alphabet, so names starting with Ch fall outside
    // the H run; other names use their upper-cased first character.
    const auto initial = [](const QString &name) {
        return name.startsWith(QLatin1String("Ch"), Qt::CaseInsensitive) ? QStringLiteral("Ch")
                                                                         : name.left(1).toUpper();
    };
    // The names of one initial form one run, right after the run of the
    // letter before it in the Czech alphabet.
    const auto isAfter = [&](const QString &n) { return initial(n) == after; };
    const auto first = std::find_if(names.cbegin(), names.cend(), isAfter);
    // The first name with the later initial must exist and must not be at the very start, so that
    // a name precedes it.
    QVERIFY(first != names.cbegin() && first != names.cend());
    QCOMPARE(initial(*(first - 1)), before);
    const auto runEnd = std::find_if_not(first, names.cend(), isAfter);
    // The count over the whole list equals the run's length only if every name with that initial
    // is contiguous; for h|ch, every Ch name must sit in one block right after the last H name.
    QCOMPARE(std::count_if(names.cbegin(), names.cend(), isAfter), runEnd - first);
}

void TestRealData::idsStayAcrossBuilds()
{
    QTemporaryDir again;
    // A second database is built into a separate folder, so the two builds are fully independent.
    const QString second = zorvatel::testing::buildDirectoryDatabase(again.path());
    QVERIFY(!second.isEmpty());
    for (const Directory &d : catalogue()) {
        // keys[0] is filled from the first build, keys[1] from the second; each row is flattened
        // to its cells joined by '|' in ID order, so the comparison covers IDs and values
        // together.
        QStringList keys[2];
        int i = 0;
        for (const QString &path : {m_database, second}) {
            RecordSet source;
            zorvatel::testing::readOnlySource(source, path,
                                              QStringLiteral("Select * FROM %1 ORDER BY ID").arg(d.table));
            QVERIFY(source.refresh());
            const RecordTable &rows = *source.rows();
            for (int r = 0; r < rows.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < rows.columnCount(); ++c)
                    cells << rows.text(r, c);
                keys[i] << cells.join(QLatin1Char('|'));
            }
            ++i;
        }
        QCOMPARE(keys[0], keys[1]);
    }
}

void TestRealData::theDataCarriesItsDate()
{
    RecordSet source;
    // ZORVATEL_INFO holds key and value pairs; datum_dat is the overall date of the data.
    zorvatel::testing::readOnlySource(source, m_database,
                                      QStringLiteral("Select HODNOTA FROM ZORVATEL_INFO WHERE KLIC = 'datum_dat'"));
    QVERIFY(source.refresh());
    // As old as the oldest source: Česká pošta's list of postal codes.
    QCOMPARE(source.field(QStringLiteral("HODNOTA")), QStringLiteral("2025-05-12"));
    // All keys sorted: the overall date, then one per table, each named datum_dat_ plus the table
    // name.
    source.settings().recordSource = QStringLiteral("Select KLIC, HODNOTA FROM ZORVATEL_INFO ORDER BY KLIC");
    QVERIFY(source.refresh());
    QStringList facts;
    for (int row = 0; row < source.recordCount(); ++row)
        facts << source.rows()->text(row, 0) + QLatin1Char('=') + source.rows()->text(row, 1);
    // The overall date equals the oldest of the per-table dates, here the PSC one.
    QCOMPARE(
        facts,
        (QStringList{QStringLiteral("datum_dat=2025-05-12"), QStringLiteral("datum_dat_BANKY=2026-01-04"),
                     QStringLiteral("datum_dat_FU=2025-11-13"), QStringLiteral("datum_dat_MINISTERSTVA=2026-01-04"),
                     QStringLiteral("datum_dat_PSC=2025-05-12")}));
}

void TestRealData::earlierRecordsKeepTheirIds_data()
{
    // Records as the files held them before the municipalities under their
    // own name came in.
    QTest::addColumn<QString>("obec");
    QTest::addColumn<QString>("psc");
    QTest::addColumn<QString>("key");
    // Each row pins a municipality and its postal code to a fixed ID; the key is text so it can be
    // appended to the query directly.
    QTest::newRow("first") << QStringLiteral("Abertamy") << QStringLiteral("362 35") << QStringLiteral("1");
    QTest::newRow("middle") << QStringLiteral("Lipová Lhota") << QStringLiteral("342 01") << QStringLiteral("7001");
    QTest::newRow("Olomouc") << QStringLiteral("Olomouc") << QStringLiteral("779 00") << QStringLiteral("9256");
    QTest::newRow("last") << QStringLiteral("Županovice") << QStringLiteral("263 01") << QStringLiteral("15900");
}

void TestRealData::earlierRecordsKeepTheirIds()
{
    QFETCH(QString, obec);
    QFETCH(QString, psc);
    QFETCH(QString, key);
    RecordSet source;
    // The ID is appended straight into the SQL text; field then reads the named column of the
    // fetched record.
    zorvatel::testing::readOnlySource(source, m_database, QStringLiteral("Select * FROM PSC WHERE ID = ") + key);
    QVERIFY(source.refresh());
    QCOMPARE(source.field(QStringLiteral("Obec")), obec);
    QCOMPARE(source.field(QStringLiteral("PSČ")), psc);
}

void TestRealData::fiveBanksHaveTheirNewContacts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // Each row pairs a bank code from the SKP column with one column whose value must be the new
    // contact.
    QTest::newRow("Citfin") << QStringLiteral("2060") << QStringLiteral("Adresa")
                            << QStringLiteral("Radlická 751/113e");
    QTest::newRow("TRINITY BANK") << QStringLiteral("2070") << QStringLiteral("PSČ") << QStringLiteral("110 00");
    QTest::newRow("Peněžní dům") << QStringLiteral("2200") << QStringLiteral("Telefon")
                                 << QStringLiteral("575 753 053");
    QTest::newRow("Air Bank") << QStringLiteral("3030") << QStringLiteral("Město") << QStringLiteral("Praha 6");
    QTest::newRow("mBank") << QStringLiteral("6210") << QStringLiteral("Telefon") << QStringLiteral("222 111 999");
}

void TestRealData::fiveBanksHaveTheirNewContacts()
{
    QFETCH(QString, code);
    QFETCH(QString, column);
    QFETCH(QString, value);
    RecordSet source;
    source.settings().databaseName = m_database;
    source.settings().readOnly = true;
    // An unknown code gives an empty map, and value() then yields an empty string, so the
    // comparison fails rather than crashing.
    QCOMPARE(record(source, QStringLiteral("BANKY"), QStringLiteral("SKP"), code).value(column), value);
}

QTEST_MAIN(TestRealData)
#include "tst_realdata.moc"
