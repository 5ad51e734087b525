// How long a directory window takes to load and how much memory it adds,
// against a floor measured in the same run: stepping the same ordered query,
// with the same collation, through the SQLite C API into a compact copy in
// memory. Every figure comes from a fresh process.
//
//   bench_load [--runs N] [--rows N,N,...]

#include "BenchSupport.h"
#include "database/CzechCollation.h"
#include "database/PodBuffer.h"
#include "database/RecordSet.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/HelpFile.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace zorvatel;

namespace {

struct Figures
{
    double milliseconds = 0;
    qint64 bytes = 0;
};

QString report(const Figures &f)
{
    return QStringLiteral("%1 %2").arg(f.milliseconds, 0, 'f', 3).arg(f.bytes);
}

Figures parse(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(' '));
    return {parts.value(0).toDouble(), parts.value(1).toLongLong()};
}

// The floor: the ordered query stepped into one text buffer and its offsets.
int floorChild(const QString &folder)
{
    const QByteArray path = QDir(folder).filePath(QStringLiteral("Zorvatel.mdb")).toUtf8();
    sqlite3 *db = nullptr;
    // Warm up as the window's process is warmed up: SQLite and the collator
    // loaded, a query tried on the file.
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    database::CzechCollation::instance().registerOn(db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "Select * FROM BANKY ORDER BY Názevbanky", -1, &statement, nullptr);
    sqlite3_finalize(statement);
    sqlite3_close(db);

    const qint64 before = bench::residentBytes();
    QElapsedTimer clock;
    clock.start();

    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    database::CzechCollation::instance().registerOn(db);
    const QByteArray query = directories::directory(directories::DirectoryId::Psc).orderedQuery.toUtf8();
    sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr);
    database::PodBuffer<char> text;
    database::PodBuffer<uint32_t> ends;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            text.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                        size_t(sqlite3_column_bytes(statement, c)));
            ends.push_back(uint32_t(text.size()));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);

    const Figures f{clock.nsecsElapsed() / 1e6, bench::residentBytes() - before};
    QTextStream(stdout) << report(f) << '\n';
    return ends.size() > 0 ? 0 : 1;
}

// The part that is measured: a directory window created, shown with its
// three sources filled, and painted.
[[gnu::noinline]] Figures measuredLoad(const platform::Services &services,
                                       std::unique_ptr<directories::DirectoryWindow> *loaded)
{
    const qint64 before = bench::residentBytes();
    QElapsedTimer clock;
    clock.start();
    auto window =
        std::make_unique<directories::DirectoryWindow>(directories::directory(directories::DirectoryId::Psc), services);
    const bench::PaintWatch painted(window.get());
    window->show();
    painted.wait();
    const Figures f{clock.nsecsElapsed() / 1e6, bench::residentBytes() - before};
    *loaded = std::move(window);
    return f;
}

// The window: all three sources filled, shown and painted offscreen.
int windowChild(int argc, char **argv, const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    platform::HelpFile helpFile;
    platform::QtMessageBoxes messages;
    platform::Services services;
    services.applicationFolder = folder;
    services.helpFile = &helpFile;
    services.messageBoxes = &messages;

    // By the time a directory window opens, the program has been showing
    // windows for a while: its code and fonts are loaded. Warm the process
    // the same way, with a window of another directory (its table is not in
    // this database, so it loads nothing).
    {
        directories::DirectoryWindow warm(directories::directory(directories::DirectoryId::Banky), services);
        const bench::PaintWatch painted(&warm);
        warm.show();
        painted.wait();
    }

    std::unique_ptr<directories::DirectoryWindow> window;
    const Figures f = measuredLoad(services, &window);
    if (window->gridSource()->recordCount() == 0)
        return 1;
    QTextStream(stdout) << report(f) << '\n';
    return 0;
}

// The window while another program holds the directory file in an
// exclusive transaction: how long it waits before it opens empty.
int lockedChild(int argc, char **argv, const QString &folder)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(folder).filePath(QStringLiteral("Zorvatel.mdb")).toUtf8().constData(), &db);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RealServices real(folder);
    std::unique_ptr<directories::DirectoryWindow> window;
    const Figures f = measuredLoad(real.services, &window);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QTextStream(stdout) << f.milliseconds << '\n';
    return window->gridSource()->recordCount() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        if (qstrcmp(argv[2], "locked") == 0)
            return lockedChild(argc, argv, folder);
        return qstrcmp(argv[2], "floor") == 0 ? floorChild(folder) : windowChild(argc, argv, folder);
    }

    QCoreApplication app(argc, argv);
    int runs = 5;
    QList<int> sizes{16000, 1000000};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--rows")) {
            sizes.clear();
            for (const QString &n : args.at(i + 1).split(QLatin1Char(',')))
                sizes.append(n.toInt());
        }
    }

    QTextStream out(stdout);
    const QString cache = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-data"));
    out << "Directory window load (municipalities-shaped table), median of " << runs << " runs\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("rows"), 9)
               .arg(QStringLiteral("floor ms"), 10)
               .arg(QStringLiteral("load ms"), 10)
               .arg(QStringLiteral("time ×"), 7)
               .arg(QStringLiteral("floor MiB"), 10)
               .arg(QStringLiteral("load MiB"), 10)
               .arg(QStringLiteral("mem ×"), 7);
    bool allMet = true;
    // The synthetic tables, then the shipped database beside the program (0).
    QList<int> runsOf = sizes;
    const QString shipped = QCoreApplication::applicationDirPath();
    if (QFile::exists(QDir(shipped).filePath(QStringLiteral("Zorvatel.mdb"))))
        runsOf << 0;
    for (int rows : std::as_const(runsOf)) {
        const QString folder = rows > 0 ? bench::syntheticPscFolder(cache, rows) : shipped;
        QList<double> floorTimes, loadTimes;
        QList<qint64> floorBytes, loadBytes;
        for (int r = 0; r < runs; ++r) {
            const Figures floor = parse(bench::runChild({QStringLiteral("--child"), QStringLiteral("floor"), folder}));
            const Figures load = parse(bench::runChild({QStringLiteral("--child"), QStringLiteral("window"), folder}));
            floorTimes << floor.milliseconds;
            loadTimes << load.milliseconds;
            floorBytes << floor.bytes;
            loadBytes << load.bytes;
        }
        const double floorMs = bench::median(floorTimes);
        const double loadMs = bench::median(loadTimes);
        const double floorMiB = bench::median(floorBytes) / 1048576.0;
        const double loadMiB = bench::median(loadBytes) / 1048576.0;
        const double timeRatio = loadMs / floorMs;
        const double memRatio = loadMiB / floorMiB;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(rows > 0 ? QString::number(rows) : QStringLiteral("shipped"), 9)
                   .arg(floorMs, 10, 'f', 1)
                   .arg(loadMs, 10, 'f', 1)
                   .arg(timeRatio, 7, 'f', 2)
                   .arg(floorMiB, 10, 'f', 1)
                   .arg(loadMiB, 10, 'f', 1)
                   .arg(memRatio, 7, 'f', 2);
        // Targets: with a million rows the data dominates, so time and memory
        // stay within 1.3× of the floor; at 16,000 rows creating the window
        // weighs more, so time stays within 1.8×.
        if (rows >= 1000000) {
            allMet = allMet && timeRatio <= 1.3 && memRatio <= 1.3;
        } else if (rows <= 16000) { // the shipped 15,900 municipalities too
            allMet = allMet && timeRatio <= 1.8;
        }
    }
    if (runsOf.contains(0)) {
        QList<double> waits;
        for (int r = 0; r < 3; ++r)
            waits << bench::runChild({QStringLiteral("--child"), QStringLiteral("locked"), shipped}).toDouble();
        const double wait = bench::median(waits);
        out << QStringLiteral("window on a directory file locked by another program: %1 ms to open empty "
                              "(target: about a second at most)\n")
                   .arg(wait, 0, 'f', 0);
        allMet = allMet && wait <= 1200;
    }
    out << (allMet ? "targets met\n" : "targets MISSED\n");
    return 0;
}
