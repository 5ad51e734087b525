// Searching every directory at once, against a floor measured in the same
// run: one plain pass over the same rows' folded text.
//
//  - the shipped data (all four directories): every keystroke of typical
//    searches, each a whole search of what the field then holds; median;
//  - the shipped ministries, banks and tax offices with a municipalities-
//    shaped table of 1,000,000 rows: whole searches, the time to the first
//    results handed over and to the complete answer; medians.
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

using namespace zorvatel;

namespace {

const QStringList searches{
    QStringLiteral("zdrav palack"),     QStringLiteral("brno 602"),
    QStringLiteral("praha 1"),          QStringLiteral("ostrava"),
    QStringLiteral("usti nad labem"),   QStringLiteral("ministerstvo financi"),
    QStringLiteral("financni urad"),    QStringLiteral("ceska"),
    QStringLiteral("nove mesto"),       QStringLiteral("komercni banka"),
    QStringLiteral("hradec kralove 5"), QStringLiteral("xyzzy"),
};

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Each directory from its database file, in the window's order; the
// municipalities from another file where one is given.
QList<search::TextSearch::Source> readSources(const QString &shipped, const QString &places)
{
    QList<search::TextSearch::Source> sources;
    for (const directories::Directory &directory : directories::catalogue()) {
        const QString path = directory.id == directories::DirectoryId::Psc && !places.isEmpty()
            ? database::directoryDatabasePath(places)
            : database::directoryDatabasePath(shipped);
        QString error;
        const auto db = database::Database::open(path, database::Database::Options().ownConnection(), &error);
        const auto rows = db ? db->query(directory.orderedQuery, &error) : nullptr;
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
    for (int i = 0; i < 31; ++i) {
        QElapsedTimer clock;
        clock.start();
        seen += search.plainPass();
        passes << msSince(clock);
    }
    if (seen == 0)
        qFatal("no text");
    return bench::median(passes);
}

int rowsOf(const search::TextSearch &search)
{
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
        const search::TextSearch search(readSources(shipped, {}));
        const double made = msSince(clock);
        const double floor = floorOf(search);
        QList<double> keystrokes;
        for (const QString &typed : searches) {
            for (qsizetype length = 1; length <= typed.size(); ++length) {
                clock.start();
                const auto answer = search.find(typed.left(length), limit);
                keystrokes << msSince(clock);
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
        for (int round = 0; round < 3; ++round) {
            for (const QString &typed : searches) {
                double first = -1;
                clock.start();
                search.find(typed, limit, nullptr, [&](const search::TextSearch::Answer &part) {
                    if (first < 0 && !part.groups.isEmpty())
                        first = msSince(clock);
                });
                const double whole = msSince(clock);
                wholes << whole;
                firsts << (first < 0 ? whole : first);
            }
        }
        const double whole = bench::median(wholes);
        const double slowest = *std::max_element(wholes.begin(), wholes.end());
        out << QStringLiteral("%1 municipalities with the other shipped directories, %2 rows (text made in %3 ms)\n")
                   .arg(bigRows)
                   .arg(rowsOf(search))
                   .arg(made, 0, 'f', 0);
        out << QStringLiteral("  whole search: median %1 ms (slowest %2 ms); plain pass %3 ms; ratio %4; "
                              "target <= 100 ms %5\n")
                   .arg(whole, 0, 'f', 1)
                   .arg(slowest, 0, 'f', 1)
                   .arg(floor, 0, 'f', 1)
                   .arg(whole / floor, 0, 'f', 2)
                   .arg(slowest <= 100 ? QStringLiteral("met") : QStringLiteral("MISSED"));
        out << QStringLiteral("  first results handed over: median %1 ms\n").arg(bench::median(firsts), 0, 'f', 1);
    }
    return 0;
}
