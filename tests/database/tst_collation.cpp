/*
 * Tests CzechCollation on its own and through queries. Pairs of words must compare in Czech order
 * both ways and equal to themselves, and an ORDER BY on a collated column must return Czech order.
 * The byte keys from appendFastSortKey must sort a large set of texts exactly as the collator
 * does. Texts in scripts the fast keys do not cover must be refused, leaving the key buffer
 * untouched.
 */
#include "StoreFixtures.h"

#include "database/CzechCollation.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"

#include <cstring>
#include <numeric>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zorvatel::database::CzechCollation;

class TestCollation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordersCzechPairs_data();
    void ordersCzechPairs();
    void orderedQueryFollowsCzechOrder();
    void fastKeysOrderLikeTheCollator();
    void fastKeysLeaveOtherScriptsToTheCollator();
};

void TestCollation::ordersCzechPairs_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each pair is in Czech order; byte order or a plain accent-folding
    // order gets at least one of them wrong.
    QTest::newRow("c before č") << QStringLiteral("cukr") << QStringLiteral("čaj");
    QTest::newRow("č before d") << QStringLiteral("Čáslav") << QStringLiteral("Dačice");
    QTest::newRow("ch after h") << QStringLiteral("hůl") << QStringLiteral("chléb");
    QTest::newRow("ch before i") << QStringLiteral("Chrudim") << QStringLiteral("Ivančice");
    QTest::newRow("c before ch") << QStringLiteral("cizí") << QStringLiteral("chata");
    QTest::newRow("r before ř") << QStringLiteral("rzivý") << QStringLiteral("řád");
    QTest::newRow("s before š") << QStringLiteral("sz") << QStringLiteral("šátek");
    QTest::newRow("z before ž") << QStringLiteral("Zlín") << QStringLiteral("Ždánice");
    // Letters outweigh accents: kát against katy is kat against katy at the first level, a prefix,
    // so kát sorts first despite its á.
    QTest::newRow("accent only secondary") << QStringLiteral("kát") << QStringLiteral("katy");
    // kat and kát tie on letters, so only the accent decides, and the plain letter comes first.
    QTest::newRow("accent breaks a tie") << QStringLiteral("kat") << QStringLiteral("kát");
    QTest::newRow("Ú like U") << QStringLiteral("Údlice") << QStringLiteral("Uhlířské Janovice");
    // Brno against brod differs at the third letter, n before o, so case never gets a say.
    QTest::newRow("case only tertiary") << QStringLiteral("Brno") << QStringLiteral("brod");
    QTest::newRow("case breaks a tie") << QStringLiteral("brno") << QStringLiteral("Brno");
    // A text that is a prefix of another sorts before it.
    QTest::newRow("prefix first") << QStringLiteral("Adamov") << QStringLiteral("Adamov 1");
}

// compare must return exactly -1, 0 or 1, not merely a value of the right sign.
void TestCollation::ordersCzechPairs()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const CzechCollation &czech = CzechCollation::instance();
    const QByteArray a = before.toUtf8();
    const QByteArray b = after.toUtf8();
    // compare takes each text as a pointer to UTF-8 bytes with an explicit length, so no
    // terminator is needed.
    QCOMPARE(czech.compare({a.constData(), size_t(a.size())}, {b.constData(), size_t(b.size())}), -1);
    QCOMPARE(czech.compare({b.constData(), size_t(b.size())}, {a.constData(), size_t(a.size())}), 1);
    QCOMPARE(czech.compare({a.constData(), size_t(a.size())}, {a.constData(), size_t(a.size())}), 0);
}

void TestCollation::orderedQueryFollowsCzechOrder()
{
    // The directory tables declare the collation on their list column, so a
    // plain ORDER BY of that column comes back in Czech order.
    const QStringList expected{QStringLiteral("Cheb"),    QStringLiteral("Chomutov"),       QStringLiteral("Ivančice"),
                               QStringLiteral("Ostrava"), QStringLiteral("Řevnice"),        QStringLiteral("Šumperk"),
                               QStringLiteral("Tábor"),   QStringLiteral("Ústí nad Labem"), QStringLiteral("Zlín"),
                               QStringLiteral("Žatec")};
    // Reversed and then with two entries swapped, the list is in neither Czech order nor its
    // reverse, so a query that did not sort would fail.
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[2], shuffled[7]);
    QTemporaryDir dir;
    const QString path = zorvatel::testing::makePlacesFile(dir.filePath(QStringLiteral("order.mdb")), shuffled);
    QVERIFY(!path.isEmpty());

    zorvatel::database::RecordSet source;
    zorvatel::testing::readOnlySource(source, path, QStringLiteral("Select * FROM PSC ORDER BY Obec"));
    QVERIFY2(source.refresh(), qPrintable(source.lastError()));
    QStringList got;
    for (int row = 0; row < source.recordCount(); ++row)
        got << source.rows()->text(row, 0);
    QCOMPARE(got, expected);
}

// Collects every comma-separated piece of the data files plus all 28×28×4 = 3136 built words,
// drops duplicates, then sorts their indexes twice, once by the collator and once by strcmp of the
// fast keys. Equal positions throughout mean the keys order and tie exactly as compare does.
void TestCollation::fastKeysOrderLikeTheCollator()
{
    // Every text value of the shipped data, and words built to hit the hard
    // cases: ch in every case, accents against case, punctuation and digits.
    QStringList texts;
    for (const QString &name : {QStringLiteral("ministerstva.csv"), QStringLiteral("banky.csv"),
                                QStringLiteral("psc.csv"), QStringLiteral("fu.csv")}) {
        QFile file(QDir(zorvatel::testing::dataFolder()).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each line is split on every comma, and the empty piece from a final newline is kept;
        // every piece is just one more text to sort.
        for (const QByteArray &line : file.readAll().split('\n'))
            texts << QString::fromUtf8(line).split(QLatin1Char(','));
    }
    const QStringList letters{QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("h"), QStringLiteral("H"),
                              QStringLiteral("a"), QStringLiteral("á"), QStringLiteral("Á"), QStringLiteral("ä"),
                              QStringLiteral("e"), QStringLiteral("ě"), QStringLiteral("é"), QStringLiteral("č"),
                              QStringLiteral("Č"), QStringLiteral("ř"), QStringLiteral("r"), QStringLiteral("š"),
                              QStringLiteral("ů"), QStringLiteral("ú"), QStringLiteral("ž"), QStringLiteral("z"),
                              QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("1"),
                              QStringLiteral("ó"), QStringLiteral("ô"), QStringLiteral("ď"), QStringLiteral("i")};
    for (const QString &a : letters)
        for (const QString &b : letters)
            for (const QString &c : {QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("a"), QString()})
                texts << a + b + c;
    texts.removeDuplicates();

    std::vector<std::string> utf8;
    for (const QString &t : std::as_const(texts))
        utf8.push_back(t.toStdString());
    const CzechCollation &czech = CzechCollation::instance();
    std::vector<std::string> fast(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i)
        QVERIFY2(czech.appendFastSortKey(utf8[i], &fast[i]), utf8[i].c_str());

    std::vector<size_t> byCollator(utf8.size());
    std::iota(byCollator.begin(), byCollator.end(), size_t(0));
    std::vector<size_t> byFastKey = byCollator;
    // stable_sort keeps equal texts in index order, so both sorts agree on ties only if two keys
    // tie exactly when compare returns 0.
    std::stable_sort(byCollator.begin(), byCollator.end(),
                     [&](size_t a, size_t b) { return czech.compare(utf8[a], utf8[b]) < 0; });
    std::stable_sort(byFastKey.begin(), byFastKey.end(),
                     [&](size_t a, size_t b) { return std::strcmp(fast[a].c_str(), fast[b].c_str()) < 0; });
    for (size_t i = 0; i < utf8.size(); ++i)
        QVERIFY2(byCollator[i] == byFastKey[i], (utf8[byCollator[i]] + " / " + utf8[byFastKey[i]]).c_str());
}

// For Greek, ß, Ł, the euro sign and Œ, appendFastSortKey returns false and appends nothing to the
// x already in the buffer.
void TestCollation::fastKeysLeaveOtherScriptsToTheCollator()
{
    const CzechCollation &czech = CzechCollation::instance();
    for (const char *text : {"Ελλάδα", "Straße", "Łódź", "€ 12", "Œuvre"}) {
        std::string key = "x";
        QVERIFY2(!czech.appendFastSortKey(text, &key), text);
        QCOMPARE(key, std::string("x"));
    }
}

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
