// Searching every directory at once, against a floor measured in the same
// run: one plain pass over the same rows' folded text.
//
//  - the shipped data (all four directories): every keystroke of typical
//    searches, each a whole search of what the field then holds; median;
//  - the shipped ministries, banks and tax offices with a municipalities-
//    shaped table of 1,000,000 rows: whole searches, the time to the first
//    results handed over and to the complete answer; medians; and the same
//    searches through SQLite's own FTS5 full-text index over the same rows
//    (unicode61 without diacritics, prefix queries, per directory the count
//    and the first 200 rows), with the time to build each index.
//
//   bench_textsearch [--rows N]

#include "BenchSupport.h"
#include "database/Database.h"
#include "database/FileLocations.h"
#include "database/RecordTable.h"
#include "directories/Catalogue.h"
#include "search/TextSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include <memory>

using namespace zorvatel;

namespace {

// Twelve whole searches; in the first section every prefix of each one is searched as its own
// keystroke.
const QStringList searches{
    QStringLiteral("zdrav palack"),     QStringLiteral("brno 602"),
    QStringLiteral("praha 1"),          QStringLiteral("ostrava"),
    QStringLiteral("usti nad labem"),   QStringLiteral("ministerstvo financi"),
    QStringLiteral("financni urad"),    QStringLiteral("ceska"),
    QStringLiteral("nove mesto"),       QStringLiteral("komercni banka"),
    QStringLiteral("hradec kralove 5"), QStringLiteral("xyzzy"),
};

// Milliseconds from the nanosecond count, kept fractional for sub-millisecond keystrokes.
double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Each directory from its database file, in the window's order; the
// municipalities from another file where one is given.
QList<search::TextSearch::Source> readSources(const QString &shipped, const QString &places)
{
    QList<search::TextSearch::Source> sources;
    // One source per catalogue directory, in catalogue order, each opened from its own database
    // file.
    for (const directories::Directory &directory : directories::catalogue()) {
        // Only the Psc directory is read from the places folder, and only when one is given; every
        // other directory comes from the shipped folder.
        const QString path = directory.id == directories::DirectoryId::Psc && !places.isEmpty()
            ? database::directoryDatabasePath(places)
            : database::directoryDatabasePath(shipped);
        QString error;
        const auto db = database::Database::open(path, database::Database::Options().ownConnection(), &error);
        const auto rows = db ? db->query(directory.orderedQuery, &error) : nullptr;
        // A failed open or query stops the benchmark, with the message from whichever step failed.
        if (!rows)
            qFatal("cannot read %s: %s", qPrintable(path), qPrintable(error));
        sources.append({directory.name, rows});
    }
    return sources;
}

double floorOf(const search::TextSearch &search)
{
    QList<double> passes;
    size_t seen = 0;
    // Thirty-one plain passes, so that the median rests on many samples of a short operation.
    for (int i = 0; i < 31; ++i) {
        QElapsedTimer clock;
        clock.start();
        seen += search.plainPass();
        passes << msSince(clock);
    }
    // Zero over every pass means the sources held no text, which would make any ratio against this
    // floor meaningless.
    if (seen == 0)
        qFatal("no text");
    return bench::median(passes);
}

// The same rows in SQLite's FTS5 index, a table per directory, each row's
// cells as one text under the row's place in the table.
class Fts5Index
{
public:
    explicit Fts5Index(const QList<search::TextSearch::Source> &sources)
    {
        // An in-memory database, so the index costs no disk work and is gone when the object is
        // destroyed.
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            qFatal("cannot open an in-memory database");
        // All tables and every insert share one transaction, committed once at the end, instead of
        // one commit per row.
        exec("BEGIN");
        for (int s = 0; s < sources.size(); ++s) {
            // Tables are named t0, t1, … by source index, the same index the count and first
            // statements use in find.
            const QByteArray table = "t" + QByteArray::number(s);
            exec("CREATE VIRTUAL TABLE " + table
                 + " USING fts5(text, tokenize = 'unicode61 remove_diacritics 2', detail = 'column')");
            sqlite3_stmt *insert = prepare("INSERT INTO " + table + " (rowid, text) VALUES (?, ?)");
            const database::RecordTable &rows = *sources.at(s).rows;
            std::string text;
            for (int row = 0; row < rows.rowCount(); ++row) {
                text.clear();
                for (int c = 0; c < rows.columnCount(); ++c) {
                    const std::string_view cell = rows.cell(row, c);
                    // Each cell is followed by a space, so the last word of one cell never runs
                    // into the first word of the next.
                    text.append(cell.data(), cell.size()).push_back(' ');
                }
                // The rowid is the row's place in the table, so ORDER BY rowid returns matches in
                // the table's own order.
                sqlite3_bind_int64(insert, 1, row);
                // SQLITE_STATIC is enough here: the text buffer stays unchanged until the step has
                // run, and it is cleared only for the next row.
                sqlite3_bind_text(insert, 2, text.data(), int(text.size()), SQLITE_STATIC);
                if (sqlite3_step(insert) != SQLITE_DONE)
                    qFatal("cannot fill the FTS5 index: %s", sqlite3_errmsg(m_db));
                // Reset so the same prepared insert is reused for the next row; both values are
                // bound again before each step.
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            // The count and first-rows statements are prepared once per table here and kept for
            // every find.
            m_count.push_back(prepare("SELECT count(*) FROM " + table + " WHERE " + table + " MATCH ?"));
            m_first.push_back(
                prepare("SELECT rowid FROM " + table + " WHERE " + table + " MATCH ? ORDER BY rowid LIMIT ?"));
        }
        exec("COMMIT");
    }
    ~Fts5Index()
    {
        // Every statement is finalized before the connection is closed, because sqlite3_close
        // refuses to close a connection that still has unfinalized statements.
        for (sqlite3_stmt *statement : m_count)
            sqlite3_finalize(statement);
        for (sqlite3_stmt *statement : m_first)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    Q_DISABLE_COPY_MOVE(Fts5Index)

    // Every typed word must begin a word of the row: each a quoted prefix.
    static QByteArray query(const QString &typed)
    {
        QByteArrayList words;
        // Every word is quoted with its inner quotes doubled and given a prefix star; "brno 602"
        // becomes "brno"* AND "602"*.
        for (const QString &word : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words << '"' + word.toUtf8().replace('"', "\"\"") + "\"*";
        return words.join(" AND ");
    }

    // Per directory the count and the first `limit` rows; the total count.
    int find(const QString &typed, int limit)
    {
        // Runs the count and first-rows statements for each table with the same MATCH text; the
        // rows collected are dropped, and they are fetched only so that SQLite does the same work
        // the search window would.
        const QByteArray match = query(typed);
        int total = 0;
        std::vector<int> first;
        for (size_t s = 0; s < m_count.size(); ++s) {
            sqlite3_bind_text(m_count[s], 1, match.constData(), int(match.size()), SQLITE_STATIC);
            // When the step yields no row, the count adds nothing to the total.
            if (sqlite3_step(m_count[s]) == SQLITE_ROW)
                total += sqlite3_column_int(m_count[s], 0);
            // Reset after each use so the same statement can run again for the next table or
            // search.
            sqlite3_reset(m_count[s]);
            sqlite3_bind_text(m_first[s], 1, match.constData(), int(match.size()), SQLITE_STATIC);
            sqlite3_bind_int(m_first[s], 2, limit);
            first.clear();
            while (sqlite3_step(m_first[s]) == SQLITE_ROW)
                first.push_back(sqlite3_column_int(m_first[s], 0));
            sqlite3_reset(m_first[s]);
        }
        return total;
    }

private:
    void exec(const QByteArray &sql)
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(m_db));
    }
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        // The explicit length saves SQLite from scanning for the end of the text; a failure stops
        // the benchmark.
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(m_db));
        return statement;
    }

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_count;
    std::vector<sqlite3_stmt *> m_first;
};

int rowsOf(const search::TextSearch &search)
{
    // Total rows over all sources, as reported next to the time taken to make the text.
    int rows = 0;
    for (const auto &source : search.sources())
        rows += source.rows->rowCount();
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int bigRows = 1000000;
    // --rows 0, or a value that is not a number, gives 0, which skips the large-table section.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rows") == 0)
            bigRows = QByteArray(argv[i + 1]).toInt();
    }
    const QString shipped = QCoreApplication::applicationDirPath();
    if (!QFile::exists(database::directoryDatabasePath(shipped)))
        qFatal("build the databases first (the zorvatel_databases target)");
    QTextStream out(stdout);
    constexpr int limit = 200; // what the search window shows of a directory

    {
        QElapsedTimer clock;
        clock.start();
        // The time counted as "text made" covers reading every source from its database as well as
        // building the search.
        const search::TextSearch search(readSources(shipped, {}));
        const double made = msSince(clock);
        const double floor = floorOf(search);
        QList<double> keystrokes;
        for (const QString &typed : searches) {
            // Every prefix is searched, including any that end in a space; "ceska" gives five
            // keystrokes: c, ce, ces, cesk, ceska.
            for (qsizetype length = 1; length <= typed.size(); ++length) {
                clock.start();
                const auto answer = search.find(typed.left(length), limit);
                keystrokes << msSince(clock);
                // Without a callback for partial answers, each find is expected to return a
                // complete answer.
                if (!answer.complete)
                    qFatal("incomplete");
            }
        }
        const double median = bench::median(keystrokes);
        out << QStringLiteral("Shipped data, four directories, %1 rows (text made in %2 ms)\n")
                   .arg(rowsOf(search))
                   .arg(made, 0, 'f', 1);
        out << QStringLiteral("  keystroke: median %1 ms over %2 keystrokes (slowest %3 ms); plain pass %4 ms; "
                              "ratio %5; target median <= 5 ms %6\n")
                   .arg(median, 0, 'f', 3)
                   .arg(keystrokes.size())
                   .arg(*std::max_element(keystrokes.begin(), keystrokes.end()), 0, 'f', 3)
                   .arg(floor, 0, 'f', 3)
                   .arg(median / floor, 0, 'f', 2)
                   .arg(median <= 5 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    }

    if (bigRows > 0) {
        const QString places = bench::syntheticPscFolder(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-data")), bigRows);
        QElapsedTimer clock;
        clock.start();
        const search::TextSearch search(readSources(shipped, places));
        const double made = msSince(clock);
        const double floor = floorOf(search);
        QList<double> firsts, wholes;
        int ours = 0; // rows found by the searches of one round
        for (int round = 0; round < 3; ++round) {
            for (const QString &typed : searches) {
                double first = -1;
                clock.start();
                // The callback receives partial answers; the first one with any group sets the
                // time to first results, and a search that never hands one over counts its whole
                // time instead.
                const auto answer = search.find(typed, limit, nullptr, [&](const search::TextSearch::Answer &part) {
                    if (first < 0 && !part.groups.isEmpty())
                        first = msSince(clock);
                });
                const double whole = msSince(clock);
                wholes << whole;
                firsts << (first < 0 ? whole : first);
                // Only the first of the three rounds adds to the count, so it holds one round's
                // rows.
                for (const auto &group : answer.groups)
                    ours += round == 0 ? group.count : 0;
            }
        }
        const double whole = bench::median(wholes);
        const double slowest = *std::max_element(wholes.begin(), wholes.end());
        out << QStringLiteral("%1 municipalities with the other shipped directories, %2 rows (text made in %3 ms)\n")
                   .arg(bigRows)
                   .arg(rowsOf(search))
                   .arg(made, 0, 'f', 0);
        // The 100 ms target is judged on the slowest search, not on the median.
        out << QStringLiteral("  whole search: median %1 ms (slowest %2 ms); plain pass %3 ms; ratio %4; "
                              "target <= 100 ms %5\n")
                   .arg(whole, 0, 'f', 1)
                   .arg(slowest, 0, 'f', 1)
                   .arg(floor, 0, 'f', 1)
                   .arg(whole / floor, 0, 'f', 2)
                   .arg(slowest <= 100 ? QStringLiteral("met") : QStringLiteral("MISSED"));
        out << QStringLiteral("  first results handed over: median %1 ms\n").arg(bench::median(firsts), 0, 'f', 1);

        // SQLite's FTS5 over the same rows, the same searches.
        clock.start();
        // The build time covers creating each FTS5 table and inserting every row of every source.
        Fts5Index fts(search.sources());
        const double built = msSince(clock);
        QList<double> ftsWholes;
        int theirs = 0; // the same, through FTS5
        for (int round = 0; round < 3; ++round) {
            for (const QString &typed : searches) {
                clock.start();
                const int found = fts.find(typed, limit);
                ftsWholes << msSince(clock);
                // Counted only in the first round, like ours, so the two totals stay comparable.
                theirs += round == 0 ? found : 0;
            }
        }
        const double ftsWhole = bench::median(ftsWholes);
        const double ftsSlowest = *std::max_element(ftsWholes.begin(), ftsWholes.end());
        // To be met, ours must be no slower than FTS5 in both the median and the slowest search.
        out << QStringLiteral("  FTS5 (index built in %1 ms): median %2 ms (slowest %3 ms); ours against it: median "
                              "%4, slowest %5; target ours <= FTS5 at both %6\n")
                   .arg(built, 0, 'f', 0)
                   .arg(ftsWhole, 0, 'f', 1)
                   .arg(ftsSlowest, 0, 'f', 1)
                   .arg(whole / ftsWhole, 0, 'f', 2)
                   .arg(slowest / ftsSlowest, 0, 'f', 2)
                   .arg(whole <= ftsWhole && slowest <= ftsSlowest ? QStringLiteral("met") : QStringLiteral("MISSED"));
        out << QStringLiteral("  rows found by the 12 searches: ours %1, FTS5 %2 (the two split words alike but "
                              "not the same)\n")
                   .arg(ours)
                   .arg(theirs);
    }
    return 0;
}
