/*
 * Tests QuickSearch, which takes a table sorted by one column and finds the first row whose text
 * there begins with what was typed. It reports how it matched: Letters under Czech order ignoring
 * case and accents that only rank second, Folded when only the accent-stripped forms agree, and
 * None with row -1. initTestCase writes a 24-name places file and reads it sorted by Obec; each
 * find test builds a fresh search over those rows. fold is tested on its own: it lowercases UTF-8
 * text and drops accents, while digits, blanks and signs stay.
 */
#include "StoreFixtures.h"

#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "search/QuickSearch.h"

#include <QTemporaryDir>
#include <QTest>

using zorvatel::search::QuickSearch;

class TestQuickSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsTheFirstRowBeginningWithTheText_data();
    void findsTheFirstRowBeginningWithTheText();
    void foldsAccentsAndCase_data();
    void foldsAccentsAndCase();
    void emptyListFindsNothing();

private:
    QTemporaryDir m_dir;
    zorvatel::database::RecordSet m_source;
};

void TestQuickSearch::initTestCase()
{
    // The list is unsorted and holds Brno twice; the query sorts it.
    const QStringList names{
        QStringLiteral("Žatec"),        QStringLiteral("Adamov"),         QStringLiteral("Cheb"),
        QStringLiteral("Brno"),         QStringLiteral("Česká Lípa"),     QStringLiteral("Bruntál"),
        QStringLiteral("Chomutov"),     QStringLiteral("Cvikov"),         QStringLiteral("České Budějovice"),
        QStringLiteral("Čáslav"),       QStringLiteral("Hustopeče"),      QStringLiteral("Ivančice"),
        QStringLiteral("Řevnice"),      QStringLiteral("Rudná"),          QStringLiteral("Šumperk"),
        QStringLiteral("Sokolov"),      QStringLiteral("Ústí nad Labem"), QStringLiteral("Údlice"),
        QStringLiteral("Uherský Brod"), QStringLiteral("Zlín"),           QStringLiteral("Žďár nad Sázavou"),
        QStringLiteral("Bechyně"),      QStringLiteral("Abertamy"),       QStringLiteral("Brno")};
    const QString path = zorvatel::testing::makePlacesFile(m_dir.filePath(QStringLiteral("Zorvatel.mdb")), names);
    QVERIFY(!path.isEmpty());
    zorvatel::testing::readOnlySource(m_source, path, QStringLiteral("Select * FROM PSC ORDER BY Obec"));
    QVERIFY(m_source.refresh());
}

void TestQuickSearch::findsTheFirstRowBeginningWithTheText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // empty: nothing
    QTest::addColumn<int>("match");
    const int letters = int(QuickSearch::Match::Letters);
    const int folded = int(QuickSearch::Match::Folded);
    const int none = int(QuickSearch::Match::None);
    QTest::newRow("exact") << QStringLiteral("Brno") << QStringLiteral("Brno") << letters;
    QTest::newRow("other case") << QStringLiteral("bRNO") << QStringLiteral("Brno") << letters;
    QTest::newRow("first of two") << QStringLiteral("Br") << QStringLiteral("Brno") << letters;
    QTest::newRow("secondary accents") << QStringLiteral("usti") << QStringLiteral("Ústí nad Labem") << letters;
    // Ú differs from U only by its accent, so d, h and s decide, and Údlice comes before Uherský
    // Brod and Ústí.
    QTest::newRow("Ú in Czech order") << QStringLiteral("u") << QStringLiteral("Údlice") << letters;
    // Cheb and Chomutov sort after H, so the first row beginning with the letter c is Cvikov.
    QTest::newRow("c is not ch") << QStringLiteral("c") << QStringLiteral("Cvikov") << letters;
    QTest::newRow("ch is its own letter") << QStringLiteral("ch") << QStringLiteral("Cheb") << letters;
    QTest::newRow("č") << QStringLiteral("č") << QStringLiteral("Čáslav") << letters;
    QTest::newRow("ž before ďá") << QStringLiteral("Ž") << QStringLiteral("Žatec") << letters;
    QTest::newRow("ch inside") << QStringLiteral("bech") << QStringLiteral("Bechyně") << letters;
    // č is a letter of its own, so only the folded comparison finds Česká Lípa.
    QTest::newRow("č typed as c") << QStringLiteral("ceska") << QStringLiteral("Česká Lípa") << folded;
    // ces folds to the start of both Česká Lípa and České Budějovice; á sorts before é, so Česká
    // Lípa comes first.
    QTest::newRow("first in list of folded") << QStringLiteral("ces") << QStringLiteral("Česká Lípa") << folded;
    QTest::newRow("ž and ď typed plain") << QStringLiteral("zdar") << QStringLiteral("Žďár nad Sázavou") << folded;
    QTest::newRow("ř typed as r") << QStringLiteral("re") << QStringLiteral("Řevnice") << folded;
    QTest::newRow("š typed as s") << QStringLiteral("sum") << QStringLiteral("Šumperk") << folded;
    // As letters, bec does not begin Bechyně, whose ch is one letter; folded, it does.
    QTest::newRow("c then h across ch") << QStringLiteral("bec") << QStringLiteral("Bechyně") << folded;
    // Empty text begins every row, so the first row, Abertamy, is found.
    QTest::newRow("empty") << QString() << QStringLiteral("Abertamy") << letters;
    QTest::newRow("no such letter") << QStringLiteral("x") << QString() << none;
    QTest::newRow("longer than any value") << QStringLiteral("Brno-venkov") << QString() << none;
}

// Compares the match kind, then the found row's column 0 text. For a Letters match it also checks
// that the row before does not begin with as many letters of the found name, case ignored. For
// example, with Br typed and Brno found, the row before must not begin with Br. Folded matches
// skip this, as startsWith does not fold accents.
void TestQuickSearch::findsTheFirstRowBeginningWithTheText()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(int, match);
    const auto &rows = *m_source.rows();
    const QuickSearch search(m_source.rows(), rows.columnIndex(QStringLiteral("Obec")));
    const QuickSearch::Result result = search.find(typed);
    QCOMPARE(int(result.match), match);
    if (found.isEmpty()) {
        QCOMPARE(result.row, -1);
        return;
    }
    QVERIFY(result.row >= 0);
    QCOMPARE(rows.text(result.row, 0), found);
    // It is the first such row: the one before it does not match.
    if (result.row > 0 && result.match == QuickSearch::Match::Letters)
        QVERIFY(!rows.text(result.row - 1, 0).startsWith(found.left(typed.size()), Qt::CaseInsensitive));
}

void TestQuickSearch::foldsAccentsAndCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("folded");
    QTest::newRow("czech") << QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy")
                           << QByteArray("zlutoucky kun upel dabelske ody");
    QTest::newRow("capitals") << QStringLiteral("ČŘŠŽÝÁÍÉĚÚŮĎŤŇÓ") << QByteArray("crszyaieeuudtno");
    QTest::newRow("other latin") << QStringLiteral("Müller Łódź") << QByteArray("muller lodz");
    QTest::newRow("digits and marks") << QStringLiteral("Praha 10 - Strašnice") << QByteArray("praha 10 - strasnice");
}

void TestQuickSearch::foldsAccentsAndCase()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, folded);
    const QByteArray utf8 = text.toUtf8();
    // fold takes a view of UTF-8 bytes and returns a std::string, compared byte for byte.
    QCOMPARE(QByteArray::fromStdString(QuickSearch::fold({utf8.constData(), size_t(utf8.size())})), folded);
}

void TestQuickSearch::emptyListFindsNothing()
{
    // On an empty table even empty text finds row -1, whereas on the filled table it finds row 0.
    const QuickSearch search(zorvatel::database::RecordTable::empty(), -1);
    QCOMPARE(search.find(QStringLiteral("a")).row, -1);
    QCOMPARE(search.find(QString()).row, -1);
}

QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
