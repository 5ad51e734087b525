// Refreshing the data files from the publishers' own lists: Česká pošta's
// parts of municipalities with their postal codes (windows-1250) and the
// central bank's bank codes (UTF-8 with a byte-order mark, CR LF).

#include "Builder.h"
#include "Facts.h"
#include "Refresh.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace zorvatel::data;

namespace {

const QByteArray postHeader =
    "kodcobce;nazcobce;psc;kodobce;nazobce;kodokresu;nazokresu;kodkraj;nazevkraj;kodmomc;nazmomc;kodpobvod;"
    "nazpobvod\r\n";

// A line of Česká pošta's list, in windows-1250 as published.
QByteArray postLine(const QByteArray &part, const QByteArray &psc, const QByteArray &municipality,
                    const QByteArray &district)
{
    return "1;" + part + ";" + psc + ";2;" + municipality + ";3;" + district + ";4;Kraj;;;;\r\n";
}

// Windows-1250 bytes of the Czech letters the fixtures use.
const QByteArray ry = "Ry\x9eovi\x9at\xec";       // Ryžoviště
const QByteArray jablonec = "Jablonec nad Nisou"; // no accents
const QByteArray semily = "Semily";
const QByteArray plzenJih = "Plze\xf2-jih"; // Plzeň-jih

const QByteArray pscHeader = "ID,Obec,PSČ,UTO,Okres,Pošta\n";
const QByteArray banksHeader = "ID,Názevbanky,Adresa,Město,PSČ,Telefon,Fax,SKP\n";
const QByteArray cnbHeader = "\xEF\xBB\xBFKód platebního styku;Poskytovatel platebních služeb;BIC kód (SWIFT);"
                             "Systém CERTIS\r\n";

RefreshOptions options(QDate date, bool force = false, bool dryRun = false)
{
    RefreshOptions options;
    options.sourceDate = date;
    options.force = force;
    options.dryRun = dryRun;
    return options;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data folder's files, each by name and content.
QMap<QString, QByteArray> folderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        content.insert(name, readFile(QDir(folder).filePath(name)));
    return content;
}

} // namespace

class TestRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void municipalitiesFollowThePost();
    void aRefreshOfARefreshChangesNothing();
    void anIdNeverChangesMeaning();
    void aListCutShortIsRefused();
    void onlyRegularFilesOfBoundedSizeAreRead_data();
    void onlyRegularFilesOfBoundedSizeAreRead();
    void theFilesOfARunAreReplacedTogether();
    void banksFollowTheCentralBank();
    void aLongListIsFoundWhole();
    void dryRunWritesNothing();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void theDatabaseKeepsEachSourcesDate();
    void theShippedMunicipalitiesAreThePostsList();

private:
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    bool refresh(Publisher publisher, const QByteArray &list, RefreshReport *report,
                 RefreshOptions given = options(QDate(2025, 5, 12)));

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Problem> m_problems;
};

void TestRefresh::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_problems.clear();
    QVERIFY(writeFile(path("psc.csv"),
                      pscHeader
                          + "1,Abertamy,362 35,,Karlovy Vary,Abertamy\n"
                            "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n"
                            "3,Stará část,345 62,,Plzeň-jih,Holýšov\n"
                            "4,Holýšov,345 62,,Plzeň-jih,Holýšov\n"
                            "5,Zmizelá,111 11,,Praha-západ,Nikde\n"));
    QVERIFY(writeFile(path("banky.csv"),
                      banksHeader
                          + "1,\"Komerční banka, a.s.\",Na Příkopě 969/33,Praha 1,114 07,,,0100\n"
                            "2,Stará banka a.s.,Ulice 1,Praha 2,120 00,222 333 444,,0300\n"
                            "3,Zaniklá záložna,,,,,,2275\n"));
    QVERIFY(writeFile(path("data-dates.csv"),
                      "table,date\nBANKY,2026-01-04\nFU,2025-11-13\nMINISTERSTVA,2026-01-04\nPSC,2021-02-01\n"));
}

bool TestRefresh::refresh(Publisher publisher, const QByteArray &list, RefreshReport *report, RefreshOptions given)
{
    const QString file = path(publisher == Publisher::CeskaPosta ? "zv_cobce_psc.csv" : "kody_bank_CR.csv");
    if (!writeFile(file, list))
        return false;
    m_problems.clear();
    return refreshFromPublisher(publisher, file, m_dir->path(), given, report, &m_problems);
}

// A row per part, district and postal code; a row under the municipality's
// own name where no part bears it; rows that stay keep their IDs and what
// the post does not give; a moved district or a renamed part is a removed
// row and a new one.
void TestRefresh::municipalitiesFollowThePost()
{
    const QByteArray list = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine(ry, "51246", "Harrachov", jablonec)                       // Ryžoviště moved to Jablonec district
        + postLine("Nov\xe1 \xe8\xe1st", "34562", "Hol\xfd\x9aov", plzenJih) // renamed part
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih) // repeated: one row
        + postLine("Abertamy", "36201", "Abertamy", "Karlovy Vary");    // a postal code never seen
    RefreshReport report;
    QVERIFY2(refresh(Publisher::CeskaPosta, list, &report, options(QDate(2025, 5, 12), true, false)),
             qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.kept, 2);
    QCOMPARE(report.removed,
             (QStringList{QStringLiteral("Ryžoviště, Semily, 512 46"), QStringLiteral("Stará část, Plzeň-jih, 345 62"),
                          QStringLiteral("Zmizelá, Praha-západ, 111 11")}));
    QCOMPARE(
        report.added,
        (QStringList{QStringLiteral("Ryžoviště, Jablonec nad Nisou, 512 46"),
                     QStringLiteral("Nová část, Plzeň-jih, 345 62"), QStringLiteral("Abertamy, Karlovy Vary, 362 01"),
                     QStringLiteral("Harrachov, Jablonec nad Nisou, 512 46")}));
    QCOMPARE(report.unknownPostalCodes, QStringList{QStringLiteral("362 01")});
    QCOMPARE(QString::fromUtf8(readFile(path("psc.csv"))),
             QString::fromUtf8(pscHeader
                               + "1,Abertamy,362 35,,Karlovy Vary,Abertamy\n"
                                 "4,Holýšov,345 62,,Plzeň-jih,Holýšov\n"
                                 "6,Ryžoviště,512 46,,Jablonec nad Nisou,Harrachov v Krkonoších\n"
                                 "7,Nová část,345 62,,Plzeň-jih,Holýšov\n"
                                 "8,Abertamy,362 01,,Karlovy Vary,\n"
                                 "9,Harrachov,512 46,,Jablonec nad Nisou,Harrachov v Krkonoších\n"));
    QVERIFY(report.toText().contains(QStringLiteral("2 kept, 0 changed, 4 new, 0 back, 3 removed")));
    QCOMPARE(readFile(path("highest-ids.csv")), QByteArray("table,highest_id\nPSC,9\n"));
    QVERIFY(readFile(path("data-dates.csv")).contains("PSC,2025-05-12\n"));
    QVERIFY(!QFile::exists(path("psc.csv.part")));
    // What is written is a data file the build takes.
    TableData data;
    QVERIFY(readTableData(*tableSpec(QStringLiteral("PSC")), path("psc.csv"), &data, &m_problems));
}

void TestRefresh::aRefreshOfARefreshChangesNothing()
{
    const QByteArray list = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine(ry, "51246", "Harrachov", jablonec);
    RefreshReport report;
    QVERIFY(refresh(Publisher::CeskaPosta, list, &report, options(QDate(2025, 5, 12), true, false)));
    const QMap<QString, QByteArray> once = folderContent(m_dir->path());
    QVERIFY(refresh(Publisher::CeskaPosta, list, &report));
    QCOMPARE(report.kept, 3);
    QVERIFY(report.added.isEmpty() && report.removed.isEmpty() && report.changed == 0);
    QCOMPARE(folderContent(m_dir->path()), once);
}

// A record removed is kept aside with its ID and values, and comes back
// with them when the publisher lists it again; a record never seen takes
// an ID above every ID the table ever had.
void TestRefresh::anIdNeverChangesMeaning()
{
    const QByteArray all = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine("Star\xe1 \xe8\xe1st", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Zmizel\xe1", "11111", "Zmizel\xe1", "Praha-z\xe1pad")
        + postLine("Nov\xe1", "36235", "Abertamy", "Karlovy Vary");
    RefreshReport report;
    QVERIFY2(refresh(Publisher::CeskaPosta, all, &report), qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.added, QStringList{QStringLiteral("Nová, Karlovy Vary, 362 35")});
    QVERIFY(readFile(path("psc.csv")).endsWith("6,Nová,362 35,,Karlovy Vary,Abertamy\n"));
    QCOMPARE(report.removed, QStringList{QStringLiteral("Ryžoviště, Semily, 512 46")});
    QCOMPARE(readFile(path("retired-psc.csv")), pscHeader + "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n");
    // The data file put back from an older copy and refreshed again: the
    // record is retired once.
    const QByteArray refreshed = readFile(path("psc.csv"));
    QVERIFY(writeFile(path("psc.csv"), refreshed + "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n"));
    QVERIFY2(refresh(Publisher::CeskaPosta, all, &report), qPrintable(m_problems.value(0).toString()));
    QCOMPARE(readFile(path("retired-psc.csv")), pscHeader + "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n");
    QCOMPARE(readFile(path("psc.csv")), refreshed);
    // "Nová" goes, and comes back with Ryžoviště and a place never seen.
    const QByteArray without = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine("Star\xe1 \xe8\xe1st", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Zmizel\xe1", "11111", "Zmizel\xe1", "Praha-z\xe1pad");
    QVERIFY(refresh(Publisher::CeskaPosta, without, &report));
    QVERIFY(!readFile(path("psc.csv")).contains("Nová"));
    QVERIFY(refresh(Publisher::CeskaPosta,
                    all + postLine(ry, "51246", "Harrachov", semily)
                        + postLine("Nikdy", "36235", "Abertamy", "Karlovy Vary"),
                    &report));
    QCOMPARE(report.returned,
             (QStringList{QStringLiteral("Nová, Karlovy Vary, 362 35"), QStringLiteral("Ryžoviště, Semily, 512 46")}));
    // Ryžoviště's municipality has a row of its own name, never seen.
    QCOMPARE(report.added,
             (QStringList{QStringLiteral("Nikdy, Karlovy Vary, 362 35"), QStringLiteral("Harrachov, Semily, 512 46")}));
    QVERIFY(report.toText().contains(QStringLiteral("4 kept, 0 changed, 2 new, 2 back, 0 removed")));
    QVERIFY(readFile(path("psc.csv"))
                .endsWith("6,Nová,362 35,,Karlovy Vary,Abertamy\n"
                          "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n"
                          "7,Nikdy,362 35,,Karlovy Vary,Abertamy\n"
                          "8,Harrachov,512 46,,Semily,Harrachov v Krkonoších\n"));
    QCOMPARE(readFile(path("retired-psc.csv")), pscHeader);
    QCOMPARE(readFile(path("highest-ids.csv")), QByteArray("table,highest_id\nPSC,8\n"));
}

// Česká pošta's list cut at 85 % of its lines, at a line end: refused,
// since it would remove far more than a year's changes; taken with
// --force, the whole list later brings every record back with its ID.
void TestRefresh::aListCutShortIsRefused()
{
    QByteArray whole = postHeader;
    for (int i = 0; i < 200; ++i)
        whole += postLine("\xc8\xe1st " + QByteArray::number(i), "36235", "Abertamy", "Karlovy Vary");
    RefreshReport report;
    QVERIFY(refresh(Publisher::CeskaPosta, whole, &report, options(QDate(2025, 5, 12), true, false)));
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    const qsizetype cut = whole.indexOf("\xc8\xe1st 170;");
    const QByteArray cutShort = whole.left(whole.lastIndexOf("\r\n", cut) + 2);

    QVERIFY(!refresh(Publisher::CeskaPosta, cutShort, &report));
    QVERIFY2(m_problems.value(0).message.startsWith(
                 QStringLiteral("would remove 30 of the 201 records of psc.csv, more than the 4 a list")),
             qPrintable(m_problems.value(0).toString()));
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    after.insert(QStringLiteral("zv_cobce_psc.csv"), before.value(QStringLiteral("zv_cobce_psc.csv")));
    QCOMPARE(after, before);

    QVERIFY(refresh(Publisher::CeskaPosta, cutShort, &report, options(QDate(2025, 5, 12), true, false)));
    QCOMPARE(report.removed.size(), 30);
    QVERIFY(refresh(Publisher::CeskaPosta, whole, &report));
    QCOMPARE(report.returned.size(), 30);
    QVERIFY(report.added.isEmpty());
    QCOMPARE(readFile(path("highest-ids.csv")), before.value(QStringLiteral("highest-ids.csv")));
    // The same records under the same IDs as before it all.
    const auto rowsOf = [](QByteArray csv) {
        QList<QByteArray> rows = csv.split('\n');
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    QCOMPARE(rowsOf(readFile(path("psc.csv"))), rowsOf(before.value(QStringLiteral("psc.csv"))));
}

// Anything but a regular file, or one larger than a list may be, is refused
// at once: nothing is read into memory, nothing waits for a writer.
void TestRefresh::onlyRegularFilesOfBoundedSizeAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is not a regular file");
    QTest::newRow("a pipe with no writer") << QStringLiteral("fifo") << QStringLiteral("is not a regular file");
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << QStringLiteral("is not a regular file");
    QTest::newRow("a 300 MiB file") << QStringLiteral("large")
                                    << QStringLiteral("is 300 MiB, larger than the 256 MiB a list may have");
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("cannot be read");
}

void TestRefresh::onlyRegularFilesOfBoundedSizeAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString list = path("seznam.csv");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(list));
    } else if (kind == QLatin1String("fifo")) {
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
void TestRefresh::theFilesOfARunAreReplacedTogether()
{
    QVERIFY(QDir().mkpath(path("highest-ids.csv.part"))); // cannot be written as a file
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY(!refresh(Publisher::Cnb, cnbHeader + "0100;Komerční banka, a.s.;KOMBCZPP;ano\r\n", &report,
                     options(QDate(2026, 1, 4), true, false)));
    QVERIFY2(m_problems.value(0).toString().contains(QStringLiteral("highest-ids.csv: cannot be written")),
             qPrintable(m_problems.value(0).toString()));
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    after.remove(QStringLiteral("kody_bank_CR.csv"));
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(path("banky.csv.part")));
}

// A new code comes with its name, a code no longer listed goes, a changed
// name is taken; what the bank list does not give stays.
void TestRefresh::banksFollowTheCentralBank()
{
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
    QCOMPARE(QString::fromUtf8(readFile(path("banky.csv"))),
             QString::fromUtf8(banksHeader
                               + "1,\"Komerční banka, a.s.\",Na Příkopě 969/33,Praha 1,114 07,,,0100\n"
                                 "2,Nová jména a.s.,Ulice 1,Praha 2,120 00,222 333 444,,0300\n"
                                 "4,\"PAYMONT, UAB\",,,,,,8660\n"));
}

// A thousand codes, more than the list's index first has room for: each is
// found again on the next refresh, and a repeated one is caught.
void TestRefresh::aLongListIsFoundWhole()
{
    QByteArray list = cnbHeader;
    for (int code = 1000; code < 2000; ++code)
        list += QByteArray::number(code) + ";Banka " + QByteArray::number(code) + ";BIC;ne\r\n";
    RefreshReport report;
    QVERIFY2(refresh(Publisher::Cnb, list, &report, options(QDate(2026, 1, 4), true, false)),
             qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.added.size(), 1000);
    QVERIFY(refresh(Publisher::Cnb, list, &report));
    QCOMPARE(report.kept, 1000);
    QVERIFY(report.added.isEmpty() && report.removed.isEmpty() && report.changed == 0);
    QVERIFY(!refresh(Publisher::Cnb, list + "1500;Banka znovu;BIC;ne\r\n", &report));
    QCOMPARE(m_problems.value(0).message, QStringLiteral("repeats the bank code 1500"));
    QCOMPARE(m_problems.value(0).line, 1002);
}

void TestRefresh::dryRunWritesNothing()
{
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY(refresh(Publisher::Cnb, cnbHeader + "0100;Komerční banka, a.s.;KOMBCZPP;ano\r\n", &report,
                    options(QDate(2026, 1, 4), true, true)));
    QCOMPARE(report.removed.size(), 2);
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    after.remove(QStringLiteral("kody_bank_CR.csv"));
    QCOMPARE(after, before);
}

// Each bad list: a clear message and not a byte of the data folder changed.
void TestRefresh::badFilesChangeNothing_data()
{
    QTest::addColumn<int>("publisher"); // 0: Česká pošta, 1: ČNB
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("message");
    const QByteArray good = postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary");
    QTest::newRow("empty") << 0 << QByteArray() << QStringLiteral("is empty");
    QTest::newRow("blank") << 0 << QByteArray("\r\n  \r\n") << QStringLiteral("is empty");
    QTest::newRow("header only") << 0 << postHeader << QStringLiteral("has a header but no records");
    QTest::newRow("no header") << 0 << good + good
                               << QStringLiteral("the header lacks nazcobce, psc, nazobce, nazokresu");
    QTest::newRow("wrong header") << 0 << QByteArray("obec;psc;okres\r\nA;36235;B\r\n")
                                  << QStringLiteral("the header lacks nazcobce, nazobce, nazokresu");
    QTest::newRow("too few fields") << 0 << postHeader + good + "1;Abertamy;36235;2;Abertamy\r\n"
                                    << QStringLiteral(":3: has 5 fields, the header has 13");
    QTest::newRow("postal code") << 0 << postHeader + postLine("Abertamy", "3623", "Abertamy", "Karlovy Vary")
                                 << QStringLiteral(":2: the postal code \"3623\" is not of five digits");
    QTest::newRow("postal code letters") << 0 << postHeader + postLine("Abertamy", "36A35", "Abertamy", "Karlovy Vary")
                                         << QStringLiteral("is not of five digits");
    QTest::newRow("UTF-16") << 0 << QByteArray("\xFF\xFEk\0o\0d\0", 8) << QStringLiteral("unexpected encoding");
    QTest::newRow("not windows-1250") << 0 << postHeader + postLine("A\x98", "36235", "A", "B")
                                      << QStringLiteral("unexpected encoding");
    QTest::newRow("BOM but not UTF-8") << 0 << "\xEF\xBB\xBF" + postHeader + postLine("\xe8", "36235", "A", "B")
                                       << QStringLiteral("is not valid UTF-8");
    QTest::newRow("unclosed quote") << 0 << postHeader + "1;\"Abertamy;36235;2;A;3;B;4;K;;;;\r\n"
                                    << QStringLiteral("quote that is never closed");
    QTest::newRow("removes too many") << 0 << postHeader + good
                                      << QStringLiteral("would remove 4 of the 5 records of psc.csv");
    QTest::newRow("bank code") << 1 << cnbHeader + "100;Komerční banka, a.s.;KOMBCZPP;ano\r\n"
                               << QStringLiteral(":2: the bank code \"100\" is not of four digits");
    QTest::newRow("bank list header") << 1 << QByteArray("kod;nazev\r\n0100;KB\r\n")
                                      << QStringLiteral("the header lacks Kód platebního styku");
}

void TestRefresh::badFilesChangeNothing()
{
    QFETCH(int, publisher);
    QFETCH(QByteArray, list);
    QFETCH(QString, message);
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY(!refresh(publisher == 0 ? Publisher::CeskaPosta : Publisher::Cnb, list, &report));
    QVERIFY(!m_problems.isEmpty());
    QVERIFY2(m_problems.first().toString().contains(message), qPrintable(m_problems.first().toString()));
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    after.remove(QStringLiteral("zv_cobce_psc.csv"));
    after.remove(QStringLiteral("kody_bank_CR.csv"));
    QCOMPARE(after, before);
}

// The database keeps each table's source date, and the data's date is the
// oldest of them.
void TestRefresh::theDatabaseKeepsEachSourcesDate()
{
    QMap<QString, QDate> dates;
    QVERIFY(readDataDates(m_dir->path(), &dates, &m_problems));
    QCOMPARE(dates.value(QStringLiteral("PSC")), QDate(2021, 2, 1));
    QVERIFY(writeFile(path("data-dates.csv"), "table,date\nBANKY,2026-01-04\nPSC,2025-05-12\n"));
    m_problems.clear();
    QVERIFY(!readDataDates(m_dir->path(), &dates, &m_problems));
    QVERIFY(m_problems.first().toString().contains(QStringLiteral("needs the date of MINISTERSTVA")));
}

// The municipalities the program ships are exactly what the rules make of
// Česká pošta's list kept beside them: refreshed from it, nothing changes.
void TestRefresh::theShippedMunicipalitiesAreThePostsList()
{
    const QDir data(QStringLiteral(ZORVATEL_DATA_DIR));
    for (const char *name : {"psc.csv", "retired-psc.csv", "highest-ids.csv", "data-dates.csv"}) {
        QFile::remove(path(name));
        QVERIFY(QFile::copy(data.filePath(QString::fromLatin1(name)), path(name)));
    }
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY2(refreshFromPublisher(Publisher::CeskaPosta, data.filePath(QStringLiteral("publishers/zv_cobce_psc.csv")),
                                  m_dir->path(), options(QDate(2025, 5, 12)), &report, &m_problems),
             qPrintable(m_problems.value(0).toString()));
    QVERIFY2(report.added.isEmpty() && report.removed.isEmpty() && report.changed == 0, qPrintable(report.toText()));
    QCOMPARE(report.kept, 17258);
    QCOMPARE(folderContent(m_dir->path()), before);
}

QTEST_GUILESS_MAIN(TestRefresh)
#include "tst_refresh.moc"
