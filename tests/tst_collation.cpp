/*
 * Checks the Czech collation in two ways. First, it compares the UTF-8 bytes of word pairs that
 * must sort in a set order. Second, it stores town names out of order in a table whose column
 * declares COLLATE CZECH and reads them back through a directories Data source with ORDER BY. The
 * data slot gives the comparison slot one pair per row.
 */
#include "TestSupport.h"

#include "directories/CzechCollation.h"
#include "directories/Data.h"
#include "directories/RecordTable.h"

#include <QTemporaryDir>
#include <QTest>

using zorvatel::directories::CzechCollation;

class TestCollation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordersCzechPairs_data();
    void ordersCzechPairs();
    void orderedQueryFollowsCzechOrder();
};

void TestCollation::ordersCzechPairs_data()
{
    // In each row, before must sort strictly ahead of after; the comparison slot also checks the
    // reverse order and a word compared with itself.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each pair is in Czech order; byte order or a plain accent-folding
    // order gets at least one of them wrong.
    QTest::newRow("c before č") << QStringLiteral("cukr") << QStringLiteral("čaj");
    QTest::newRow("č before d") << QStringLiteral("Čáslav") << QStringLiteral("Dačice");
    // The pair expects ch to sort as a letter of its own after h, so hůl comes before chléb even
    // though c comes before h.
    QTest::newRow("ch after h") << QStringLiteral("hůl") << QStringLiteral("chléb");
    QTest::newRow("ch before i") << QStringLiteral("Chrudim") << QStringLiteral("Ivančice");
    QTest::newRow("c before ch") << QStringLiteral("cizí") << QStringLiteral("chata");
    QTest::newRow("r before ř") << QStringLiteral("rzivý") << QStringLiteral("řád");
    QTest::newRow("s before š") << QStringLiteral("sz") << QStringLiteral("šátek");
    QTest::newRow("z before ž") << QStringLiteral("Zlín") << QStringLiteral("Ždánice");
    // In kát against katy the accent counts for less than the letters, so the extra y of katy
    // still puts it later.
    QTest::newRow("accent only secondary") << QStringLiteral("kát") << QStringLiteral("katy");
    QTest::newRow("accent breaks a tie") << QStringLiteral("kat") << QStringLiteral("kát");
    QTest::newRow("Ú like U") << QStringLiteral("Údlice") << QStringLiteral("Uhlířské Janovice");
    // Brno and brod differ at n against o, so the letters decide the order; case is only weighed
    // when letters and accents tie.
    QTest::newRow("case only tertiary") << QStringLiteral("Brno") << QStringLiteral("brod");
    QTest::newRow("case breaks a tie") << QStringLiteral("brno") << QStringLiteral("Brno");
    QTest::newRow("prefix first") << QStringLiteral("Adamov") << QStringLiteral("Adamov 1");
}

void TestCollation::ordersCzechPairs()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const CzechCollation &czech = CzechCollation::instance();
    const QByteArray a = before.toUtf8();
    const QByteArray b = after.toUtf8();
    // The spans take the UTF-8 byte length, not the character count, because letters such as č use
    // two bytes; the result must be exactly -1, 1 or 0.
    QCOMPARE(czech.compare({a.constData(), size_t(a.size())}, {b.constData(), size_t(b.size())}), -1);
    QCOMPARE(czech.compare({b.constData(), size_t(b.size())}, {a.constData(), size_t(a.size())}), 1);
    QCOMPARE(czech.compare({a.constData(), size_t(a.size())}, {a.constData(), size_t(a.size())}), 0);
}

void TestCollation::orderedQueryFollowsCzechOrder()
{
    // The directory tables declare the collation on their list column, so a
    // plain ORDER BY of that column comes back in Czech order.
    const QStringList expected{QStringLiteral("Cheb"),  QStringLiteral("Chomutov"), QStringLiteral("Ivančice"),
                               QStringLiteral("Ostrava"), QStringLiteral("Řevnice"), QStringLiteral("Šumperk"),
                               QStringLiteral("Tábor"), QStringLiteral("Ústí nad Labem"), QStringLiteral("Zlín"),
                               QStringLiteral("Žatec")};
    QStringList inserts;
    // The COLLATE CZECH on Obec is what makes the plain ORDER BY below follow the Czech order.
    inserts << QStringLiteral("CREATE TABLE PSC (Obec TEXT NOT NULL COLLATE CZECH, ID INTEGER PRIMARY KEY)");
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversed, Ústí nad Labem sits at index 2 and Ivančice at index 7; swapping them makes the
    // input neither ascending nor descending.
    std::swap(shuffled[2], shuffled[7]);
    for (const QString &name : shuffled)
        inserts << QStringLiteral("INSERT INTO PSC (Obec) VALUES ('%1')").arg(name);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.mdb"));
    QVERIFY(zorvatel::testing::runSql(path, inserts));

    zorvatel::directories::Data source;
    source.setDatabaseName(path);
    source.setReadOnly(true);
    source.setRecordSource(QStringLiteral("Select * FROM PSC ORDER BY Obec"));
    QVERIFY2(source.refresh(), qPrintable(source.lastError()));
    QStringList got;
    for (int row = 0; row < source.recordCount(); ++row)
        got << source.rows()->text(row, 0);
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
