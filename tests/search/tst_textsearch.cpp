/*
 * Checks TextSearch over the four directories of a built directory database against a reference
 * worked out independently: a row matches when each typed word begins some word of it, with words
 * found through Unicode decomposition. find returns per-source groups, each with a full count and
 * row indices up to a limit. The tests compare counts and rows with the reference, and check the
 * limit, partial answers and cancellation, highlight spans, and that SearchRunner signals only for
 * its newest search. initTestCase builds the database, the search and the reference words once,
 * and all tests share them.
 */
#include "StoreFixtures.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "search/SearchRunner.h"
#include "search/TextSearch.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::database;
using namespace zorvatel::search;

namespace {

// The four directories of the shipped data, as the program lists them.
QList<TextSearch::Source> shippedSources(const QString &databasePath)
{
    // Each source pairs the shown name with the whole table, in the listed order, so source 0 is
    // Ministerstva and source 3 Finanční úřady.
    QString error;
    const auto db = Database::open(databasePath, Database::Options().ownConnection(), &error);
    QList<TextSearch::Source> sources;
    const QList<QPair<QString, QString>> tables{{QStringLiteral("Ministerstva"), QStringLiteral("MINISTERSTVA")},
                                                {QStringLiteral("Banky"), QStringLiteral("BANKY")},
                                                {QStringLiteral("Obce a PSČ"), QStringLiteral("PSC")},
                                                {QStringLiteral("Finanční úřady"), QStringLiteral("FU")}};
    for (const auto &[name, table] : tables)
        sources.append({name, db->query(QStringLiteral("SELECT * FROM %1").arg(table), &error)});
    return sources;
}

// What the search must find, worked out another way: every row's words
// through Unicode decomposition, compared one by one.
QStringList plainWords(const QString &text)
{
    // Decomposition splits á into a plus a combining mark; dropping the marks and lowercasing
    // leaves a. Runs of anything but letters and digits split words, so "Brno, 602 00" gives brno,
    // 602 and 00.
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c.toLower();
    }
    return folded.split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), Qt::SkipEmptyParts);
}

// Every row's words, source by source.
using RowWords = QList<QList<QStringList>>;

// Words of every row, indexed by source and then row; the ID column is left out so its numbers
// never match typed digits.
RowWords rowWords(const QList<TextSearch::Source> &sources)
{
    RowWords all;
    for (const TextSearch::Source &source : sources) {
        const RecordTable &rows = *source.rows;
        QList<QStringList> words;
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList inRow;
            for (int column = 0; column < rows.columnCount(); ++column) {
                if (rows.columnNames().at(column) != QStringLiteral("ID"))
                    inRow += plainWords(rows.text(row, column));
            }
            words << inRow;
        }
        all << words;
    }
    return all;
}

// Counts the rows, per source name, in which every typed word begins some word of the row; a
// source without such rows gets no entry.
QMap<QString, int> expectedCounts(const QList<TextSearch::Source> &sources, const RowWords &words, const QString &typed)
{
    const QStringList wanted = plainWords(typed);
    QMap<QString, int> counts;
    for (qsizetype s = 0; s < sources.size(); ++s) {
        for (const QStringList &inRow : words.at(s)) {
            const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const QString &w) {
                return std::any_of(inRow.begin(), inRow.end(), [&](const QString &word) { return word.startsWith(w); });
            });
            // all_of is true over no words, so without the isEmpty check, blank or sign-only text
            // would match every row.
            if (!wanted.isEmpty() && all)
                ++counts[sources.at(s).name];
        }
    }
    return counts;
}

// The rows of each source whose words the typed words all begin, in table
// order.
QList<std::vector<int>> expectedRows(const RowWords &words, const QString &typed)
{
    const QStringList wanted = plainWords(typed);
    // One vector per source, empty when nothing matches, so the list can be compared whole with
    // what the search found.
    QList<std::vector<int>> rows;
    for (const QList<QStringList> &source : words) {
        std::vector<int> found;
        for (int row = 0; row < source.size(); ++row) {
            const QStringList &inRow = source.at(row);
            const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const QString &w) {
                return std::any_of(inRow.begin(), inRow.end(), [&](const QString &word) { return word.startsWith(w); });
            });
            if (!wanted.isEmpty() && all)
                found.push_back(row);
        }
        rows << found;
    }
    return rows;
}

// Maps each returned group's source name to group.count, the full number of matches rather than
// the rows kept.
QMap<QString, int> foundCounts(const TextSearch &search, const TextSearch::Answer &answer)
{
    QMap<QString, int> counts;
    for (const TextSearch::Group &group : answer.groups)
        counts[search.sources().at(group.source).name] = group.count;
    return counts;
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsWhatAPlainComparisonFinds_data();
    void findsWhatAPlainComparisonFinds();
    void everyPrefixFindsTheSameRows();
    void keepsAtMostTheLimitAndStopsWhenCancelled();
    void highlightsTheBeginningsOfWords_data();
    void highlightsTheBeginningsOfWords();
    void runnerAnswersOnlyTheNewestSearch();

private:
    QTemporaryDir m_dir;
    QString m_database;
    // Built once in initTestCase over the shipped sources and used by every test.
    std::unique_ptr<TextSearch> m_search;
    // Reference words, in the same source and row order as the search.
    RowWords m_words;
};

void TestTextSearch::initTestCase()
{
    // An empty path means the database could not be built.
    m_database = zorvatel::testing::buildDirectoryDatabase(m_dir.path());
    QVERIFY(!m_database.isEmpty());
    m_search = std::make_unique<TextSearch>(shippedSources(m_database));
    QCOMPARE(m_search->sources().size(), 4);
    m_words = rowWords(m_search->sources());
}

void TestTextSearch::findsWhatAPlainComparisonFinds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("directory"); // where the search finds …
    QTest::addColumn<QString>("shown");     // … a record that shows this

    // The two words may begin words in different columns of the same row.
    QTest::newRow("two words, two columns") << "zdrav palack"
                                            << "Ministerstva"
                                            << "Ministerstvo zdravotnictví";
    QTest::newRow("case and accents") << "MINISTERSTVO ZDRAVOTNICTVI"
                                      << "Ministerstva"
                                      << "Ministerstvo zdravotnictví";
    QTest::newRow("accents typed") << "Palackého nám"
                                   << "Ministerstva"
                                   << "Ministerstvo zdravotnictví";
    QTest::newRow("town and postal code") << "brno 602"
                                          << "Obce a PSČ"
                                          << "Brno, 602 00, Brno-město, Brno 2";
    // 128 and 01 are two words, each beginning a word of the row.
    QTest::newRow("postal code alone") << "128 01"
                                       << "Ministerstva"
                                       << "Ministerstvo zdravotnictví";
    // An empty shown text is found in any row, so only the directory is checked.
    QTest::newRow("words in any order") << "labem usti"
                                        << "Obce a PSČ"
                                        << "";
    QTest::newRow("a word's middle is no beginning") << "dravotnictvi"
                                                     << ""
                                                     << "";
    QTest::newRow("no match") << "xyzzy"
                              << ""
                              << "";
    // Blanks and signs yield no words, so nothing is found.
    QTest::newRow("only blanks and signs") << " , - "
                                           << ""
                                           << "";
    // A single letter still finds rows, Ministerstva among them.
    QTest::newRow("one letter") << "a"
                                << "Ministerstva"
                                << "";
}

void TestTextSearch::findsWhatAPlainComparisonFinds()
{
    QFETCH(QString, typed);
    QFETCH(QString, directory);
    QFETCH(QString, shown);

    // A limit of 1000000 is above any count here, so each group keeps all its rows and the answer
    // is complete.
    const TextSearch::Answer answer = m_search->find(typed, 1000000);
    QVERIFY(answer.complete);
    QCOMPARE(foundCounts(*m_search, answer), expectedCounts(m_search->sources(), m_words, typed));
    if (directory.isEmpty()) {
        QVERIFY(answer.groups.isEmpty());
        return;
    }
    QVERIFY(!answer.groups.isEmpty());
    const TextSearch::Group *group = nullptr;
    for (const TextSearch::Group &g : answer.groups) {
        if (m_search->sources().at(g.source).name == directory)
            group = &g;
    }
    QVERIFY(group);
    // With the limit unreached, the kept rows number exactly the count.
    QCOMPARE(int(group->rows.size()), group->count);
    QStringList shownRows;
    for (const int row : group->rows)
        shownRows << m_search->shownText(group->source, row);
    QVERIFY2(shownRows.join(QLatin1Char('\n')).contains(shown), qPrintable(shownRows.join(QLatin1Char('\n'))));
}

// Words of the data cut at every length (past the eight letters the index
// orders by first, too), alone and in pairs: rare ones are found through
// the index, common ones by a pass over the text, and both give exactly
// the rows a plain comparison gives, in table order.
void TestTextSearch::everyPrefixFindsTheSameRows()
{
    QStringList typed;
    for (const QList<QStringList> &source : std::as_const(m_words)) {
        // Every 211th row of each source is sampled.
        for (int row = 0; row < source.size(); row += 211) {
            const QStringList &inRow = source.at(row);
            for (const QString &word : inRow) {
                // Cut lengths run 1, 3, 5, 7, 8, 9 and so on up to the full word: the step is 2
                // below 7 and 1 from there.
                for (qsizetype length = 1; length <= word.size(); length += length < 7 ? 2 : 1)
                    typed << word.left(length);
            }
            // Also the row's first word with the first three letters of its last.
            if (inRow.size() >= 2)
                typed << inRow.first() + QLatin1Char(' ') + inRow.last().left(3);
        }
    }
    typed << QStringLiteral("ministerstvo") << QStringLiteral("ministerstvu") << QStringLiteral("ministerstvo zdrav");
    QVERIFY(typed.size() > 500);
    for (const QString &text : std::as_const(typed)) {
        const TextSearch::Answer answer = m_search->find(text, 1000000);
        const QList<std::vector<int>> expected = expectedRows(m_words, text);
        // One empty vector per source, so a source the search leaves out equals an empty expected
        // vector; group.source indexes into it.
        QList<std::vector<int>> found(expected.size());
        for (const TextSearch::Group &group : answer.groups) {
            QCOMPARE(int(group.rows.size()), group.count);
            found[group.source] = group.rows;
        }
        // Equal vectors also mean the rows came in table order.
        QVERIFY2(found == expected, qPrintable(text));
    }
}

void TestTextSearch::keepsAtMostTheLimitAndStopsWhenCancelled()
{
    QList<TextSearch::Answer> parts;
    // Limit 5; the callback collects each partial answer sent before the final one.
    const TextSearch::Answer answer =
        m_search->find(QStringLiteral("praha"), 5, nullptr, [&](const TextSearch::Answer &part) { parts << part; });
    QVERIFY(answer.complete);
    int all = 0;
    for (const TextSearch::Group &group : answer.groups) {
        QVERIFY(group.rows.size() <= 5);
        // Each group keeps min(count, 5) rows, while count stays the full number.
        QCOMPARE(int(group.rows.size()), std::min(group.count, 5));
        all += group.count;
    }
    // Four sources keep at most 20 rows, so a total above 20 shows that counting went past the
    // limit.
    QVERIFY(all > 20);
    // Parts came first, none of them complete.
    QVERIFY(!parts.isEmpty());
    QVERIFY(std::none_of(parts.begin(), parts.end(), [](const auto &part) { return part.complete; }));

    // The flag is set before the call, so the search stops without finishing: incomplete, with no
    // groups.
    const std::atomic<bool> cancelled{true};
    const TextSearch::Answer stopped = m_search->find(QStringLiteral("praha"), 5, &cancelled);
    QVERIFY(!stopped.complete);
    QVERIFY(stopped.groups.isEmpty());
}

void TestTextSearch::highlightsTheBeginningsOfWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("marked"); // the highlighted parts, joined by |

    // Spans come back as start and length in the text itself, so nám keeps its accent although nam
    // was typed.
    QTest::newRow("accents") << "Palackého náměstí 375/4"
                             << "palack nam"
                             << "Palack|nám";
    QTest::newRow("capital with accent") << "Ústí nad Labem"
                                         << "usti"
                                         << "Ústí";
    QTest::newRow("not inside a word") << "Ministerstvo zdravotnictví"
                                       << "dravo"
                                       << "";
    // Spans come in text order: Br before 602, though 602 was typed first.
    QTest::newRow("number") << "Brno, 602 00"
                            << "602 br"
                            << "Br|602";
}

void TestTextSearch::highlightsTheBeginningsOfWords()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, marked);
    QStringList parts;
    for (const auto &[start, length] : TextSearch::highlights(text, TextSearch::words(typed)))
        parts << text.mid(start, length);
    QCOMPARE(parts.join(QLatin1Char('|')), marked);
}

void TestTextSearch::runnerAnswersOnlyTheNewestSearch()
{
    // A copy of the path is captured, so the factory does not reach into the test object.
    const QString database = m_database;
    SearchRunner runner([database] { return shippedSources(database); }, 50);
    QSignalSpy answered(&runner, &SearchRunner::answered);
    runner.search(QStringLiteral("praha"));
    // The second search starts before the first has answered.
    runner.search(QStringLiteral("brno 602"));
    // Waits until the last signal carries a complete answer. Every signal seen must carry the
    // second search's words, so the runner sent nothing for praha.
    QTRY_VERIFY(!answered.isEmpty() && answered.last().first().value<TextSearch::Answer>().complete);
    for (const QList<QVariant> &signal : std::as_const(answered))
        QCOMPARE(signal.first().value<TextSearch::Answer>().words,
                 (QStringList{QStringLiteral("brno"), QStringLiteral("602")}));
    QVERIFY(runner.index());
}

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
