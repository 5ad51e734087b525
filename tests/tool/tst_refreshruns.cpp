// How a refresh run goes: the files it reads, the files it replaces
// together, the central bank's bank codes (UTF-8 with a byte-order mark,
// CR LF), dry runs, bad files and the sources' dates.

#include "RefreshFixture.h"

#include <sys/stat.h>

using namespace zorvatel::testing;

// Inherits the fixture, so init gives each slot, and each data row, a fresh data folder.
class TestRefreshRuns : public RefreshFixture
{
    Q_OBJECT

private Q_SLOTS:
    void onlyRegularFilesOfBoundedSizeAreRead_data();
    void onlyRegularFilesOfBoundedSizeAreRead();
    void theFilesOfARunAreReplacedTogether();
    void banksFollowTheCentralBank();
    void aLongListIsFoundWhole();
    void dryRunWritesNothing();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void theDatabaseKeepsEachSourcesDate();
};

// Anything but a regular file, or one larger than a list may be, is refused
// at once: nothing is read into memory, nothing waits for a writer.
void TestRefreshRuns::onlyRegularFilesOfBoundedSizeAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is not a regular file");
    QTest::newRow("a pipe with no writer") << QStringLiteral("fifo") << QStringLiteral("is not a regular file");
    // A kind starting with '/' is used as the list path itself.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << QStringLiteral("is not a regular file");
    // 300 << 20 is 314,572,800 bytes, i.e. 300 MiB, above the 256 MiB the message names.
    QTest::newRow("a 300 MiB file") << QStringLiteral("large")
                                    << QStringLiteral("is 300 MiB, larger than the 256 MiB a list may have");
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("cannot be read");
}

void TestRefreshRuns::onlyRegularFilesOfBoundedSizeAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // The list path lies inside the data folder. The "missing" kind creates nothing there, so the
    // path does not exist.
    QString list = path("seznam.csv");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(list));
    } else if (kind == QLatin1String("fifo")) {
        // Opening this FIFO for reading with no writer would wait, so the test only ends if the
        // refresh refuses it without such an open.
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    } else if (kind == QLatin1String("large")) {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(300) << 20)); // sparse: no disk taken
    } else if (kind.startsWith(QLatin1Char('/'))) {
        list = kind;
    }
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY(!refreshFromPublisher(Publisher::CeskaPosta, list, m_dir->path(), options(QDate(2025, 5, 12)), &report,
                                  &m_problems));
    QVERIFY2(m_problems.value(0).toString().contains(message), qPrintable(m_problems.value(0).toString()));
    if (kind != QLatin1String("large"))
        QCOMPARE(folderContent(m_dir->path()), before);
}

// The data file, the highest IDs and the dates go together: when one of
// them cannot be written, none is replaced and nothing is left behind.
void TestRefreshRuns::theFilesOfARunAreReplacedTogether()
{
    // A directory at highest-ids.csv.part makes that name unwritable as a file. The run must then
    // fail with "highest-ids.csv: cannot be written".
    QVERIFY(QDir().mkpath(path("highest-ids.csv.part"))); // cannot be written as a file
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY(!refresh(Publisher::Cnb, cnbHeader + "0100;Komerční banka, a.s.;KOMBCZPP;ano\r\n", &report,
                     options(QDate(2026, 1, 4), true, false)));
    QVERIFY2(m_problems.value(0).toString().contains(QStringLiteral("highest-ids.csv: cannot be written")),
             qPrintable(m_problems.value(0).toString()));
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    // refresh writes the bank list into the folder, so it is taken out before comparing. The .part
    // directory is not listed, because only files are.
    after.remove(QStringLiteral("kody_bank_CR.csv"));
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(path("banky.csv.part")));
}

// A new code comes with its name, a code no longer listed goes, a changed
// name is taken; what the bank list does not give stays.
void TestRefreshRuns::banksFollowTheCentralBank()
{
    // Against the fixture, 0100 matches ID 1 with the same name (kept), and 0300 matches ID 2
    // under a new name (changed). 8660 is new and gets ID 4, one above the highest 3; its quoted
    // name holds a comma. 2275 is no longer listed and is removed.
    const QByteArray list = cnbHeader
        + "0100;Komerční banka, a.s.;KOMBCZPP;ano\r\n"
          "0300;Nová jména a.s.;CEKOCZPP;ano\r\n"
          "8660;\"PAYMONT, UAB\";PAYOLT22;ne\r\n";
    RefreshReport report;
    QVERIFY2(refresh(Publisher::Cnb, list, &report, options(QDate(2026, 1, 4), true, false)),
             qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.kept, 1);
    QCOMPARE(report.changed, 1);
    QCOMPARE(report.added, QStringList{QStringLiteral("8660, PAYMONT, UAB")});
    QCOMPARE(report.removed, QStringList{QStringLiteral("2275, Zaniklá záložna")});
    // The renamed bank keeps its address, town, postal code and phone, which the central bank's
    // list does not carry.
    QCOMPARE(QString::fromUtf8(readFile(path("banky.csv"))),
             QString::fromUtf8(banksHeader
                               + "1,\"Komerční banka, a.s.\",Na Příkopě 969/33,Praha 1,114 07,,,0100\n"
                                 "2,Nová jména a.s.,Ulice 1,Praha 2,120 00,222 333 444,,0300\n"
                                 "4,\"PAYMONT, UAB\",,,,,,8660\n"));
}

// A thousand codes, more than the list's index first has room for: each is
// found again on the next refresh, and a repeated one is caught.
void TestRefreshRuns::aLongListIsFoundWhole()
{
    QByteArray list = cnbHeader;
    for (int code = 1000; code < 2000; ++code)
        list += QByteArray::number(code) + ";Banka " + QByteArray::number(code) + ";BIC;ne\r\n";
    RefreshReport report;
    QVERIFY2(refresh(Publisher::Cnb, list, &report, options(QDate(2026, 1, 4), true, false)),
             qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.added.size(), 1000);
    // The second run uses the default options (no force, no dry run) and must keep all 1000.
    QVERIFY(refresh(Publisher::Cnb, list, &report));
    QCOMPARE(report.kept, 1000);
    QVERIFY(report.added.isEmpty() && report.removed.isEmpty() && report.changed == 0);
    QVERIFY(!refresh(Publisher::Cnb, list + "1500;Banka znovu;BIC;ne\r\n", &report));
    QCOMPARE(m_problems.value(0).message, QStringLiteral("repeats the bank code 1500"));
    QCOMPARE(m_problems.value(0).line, 1002);
}

void TestRefreshRuns::dryRunWritesNothing()
{
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    // Forced dry run. The report is still computed: codes 0300 and 2275 would go, hence 2 removed,
    // yet the folder must not change.
    QVERIFY(refresh(Publisher::Cnb, cnbHeader + "0100;Komerční banka, a.s.;KOMBCZPP;ano\r\n", &report,
                    options(QDate(2026, 1, 4), true, true)));
    QCOMPARE(report.removed.size(), 2);
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    after.remove(QStringLiteral("kody_bank_CR.csv"));
    QCOMPARE(after, before);
}

// Each bad list: a clear message and not a byte of the data folder changed.
void TestRefreshRuns::badFilesChangeNothing_data()
{
    // Rows store the publisher as an int, mapped in badFilesChangeNothing.
    QTest::addColumn<int>("publisher"); // 0: Česká pošta, 1: ČNB
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("message");
    const QByteArray good = postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary");
    QTest::newRow("empty") << 0 << QByteArray() << QStringLiteral("is empty");
    // Blank lines alone count as empty, just as no bytes at all.
    QTest::newRow("blank") << 0 << QByteArray("\r\n  \r\n") << QStringLiteral("is empty");
    QTest::newRow("header only") << 0 << postHeader << QStringLiteral("has a header but no records");
    // Two data lines with no header: the message lists every required column missing.
    QTest::newRow("no header") << 0 << good + good
                               << QStringLiteral("the header lacks nazcobce, psc, nazobce, nazokresu");
    // psc is present in this header, so only the other three required columns are named.
    QTest::newRow("wrong header") << 0 << QByteArray("obec;psc;okres\r\nA;36235;B\r\n")
                                  << QStringLiteral("the header lacks nazcobce, nazobce, nazokresu");
    QTest::newRow("too few fields") << 0 << postHeader + good + "1;Abertamy;36235;2;Abertamy\r\n"
                                    << QStringLiteral(":3: has 5 fields, the header has 13");
    QTest::newRow("postal code") << 0 << postHeader + postLine("Abertamy", "3623", "Abertamy", "Karlovy Vary")
                                 << QStringLiteral(":2: the postal code \"3623\" is not of five digits");
    QTest::newRow("postal code letters") << 0 << postHeader + postLine("Abertamy", "36A35", "Abertamy", "Karlovy Vary")
                                         << QStringLiteral("is not of five digits");
    // The explicit length 8 keeps the embedded NUL bytes, which the literal's length alone would
    // drop.
    QTest::newRow("UTF-16") << 0 << QByteArray("\xFF\xFEk\0o\0d\0", 8) << QStringLiteral("unexpected encoding");
    QTest::newRow("not windows-1250") << 0 << postHeader + postLine("A\x98", "36235", "A", "B")
                                      << QStringLiteral("unexpected encoding");
    QTest::newRow("BOM but not UTF-8") << 0 << "\xEF\xBB\xBF" + postHeader + postLine("\xe8", "36235", "A", "B")
                                       << QStringLiteral("is not valid UTF-8");
    QTest::newRow("unclosed quote") << 0 << postHeader + "1;\"Abertamy;36235;2;A;3;B;4;K;;;;\r\n"
                                    << QStringLiteral("quote that is never closed");
    // One good record against the fixture's five would remove 4. Without force the run is refused.
    QTest::newRow("removes too many") << 0 << postHeader + good
                                      << QStringLiteral("would remove 4 of the 5 records of psc.csv");
    QTest::newRow("bank code") << 1 << cnbHeader + "100;Komerční banka, a.s.;KOMBCZPP;ano\r\n"
                               << QStringLiteral(":2: the bank code \"100\" is not of four digits");
    QTest::newRow("bank list header") << 1 << QByteArray("kod;nazev\r\n0100;KB\r\n")
                                      << QStringLiteral("the header lacks Kód platebního styku");
}

void TestRefreshRuns::badFilesChangeNothing()
{
    QFETCH(int, publisher);
    QFETCH(QByteArray, list);
    QFETCH(QString, message);
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    // Default options apply: date 2025-05-12, no force, no dry run.
    QVERIFY(!refresh(publisher == 0 ? Publisher::CeskaPosta : Publisher::Cnb, list, &report));
    QVERIFY(!m_problems.isEmpty());
    QVERIFY2(m_problems.first().toString().contains(message), qPrintable(m_problems.first().toString()));
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    // Both list names are removed, as refresh writes either one into the folder.
    after.remove(QStringLiteral("zv_cobce_psc.csv"));
    after.remove(QStringLiteral("kody_bank_CR.csv"));
    QCOMPARE(after, before);
}

// The database keeps each table's source date, and the data's date is the
// oldest of them.
void TestRefreshRuns::theDatabaseKeepsEachSourcesDate()
{
    QMap<QString, QDate> dates;
    // Reads the fixture's data-dates.csv, where PSC is dated 2021-02-01.
    QVERIFY(readDataDates(m_dir->path(), &dates, &m_problems));
    QCOMPARE(dates.value(QStringLiteral("PSC")), QDate(2021, 2, 1));
    // Rewritten without MINISTERSTVA or FU. Reading must now fail, with the first problem naming
    // MINISTERSTVA.
    QVERIFY(writeFile(path("data-dates.csv"), "table,date\nBANKY,2026-01-04\nPSC,2025-05-12\n"));
    m_problems.clear();
    QVERIFY(!readDataDates(m_dir->path(), &dates, &m_problems));
    QVERIFY(m_problems.first().toString().contains(QStringLiteral("needs the date of MINISTERSTVA")));
}

QTEST_GUILESS_MAIN(TestRefreshRuns)
#include "tst_refreshruns.moc"
