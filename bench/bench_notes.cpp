// The notes window on a notes file of 10,000 notes, against floors measured
// in the same run:
//
//  1. storing an edited note by a move (">"), and storing an edit alone
//     (as leaving the window does), against one plain UPDATE of that note
//     through the SQLite C API on the same file (all write to the disk and
//     wait for it);
//  2. opening the window (made, shown with its first note and painted),
//     and the time until every note is in its jump list as well, against
//     reading the same rows alone into a compact copy in memory. Every
//     open is a fresh process.
//  3. the same on an office's server (a PostgreSQL of the bench's own, on
//     this machine): opening the window against one plain SELECT of the
//     notes, and storing an edit (by a move, and alone) against one plain
//     UPDATE, each through libpq on a connection of its own; then twenty
//     clients writing 200 shared notes at once through notes stores of
//     their own: the writes per second and the 99th percentile of a write.
//
//   bench_notes [--runs N] [--load-seconds S]

#include "BenchSupport.h"
#include "Builder.h"
#include "NotesLoad.h"
#include "NotesServer.h"
#include "database/CzechCollation.h"
#include "database/FileLocations.h"
#include "database/PodBuffer.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "notes/NotesWindow.h"
#include "notesdata/ServerConnection.h"
#include "notesdata/ServerNotesStore.h"
#include "platform/HelpFile.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <thread>
#include <vector>

using namespace zorvatel;

namespace {

constexpr int noteCount = 10000;

// A notes file of 10,000 notes of a few lines each, made anew for the run.
QString makeNotesFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = database::notesDatabasePath(folder);
    QString error;
    if (!data::ensureNotesDatabase(path, &error))
        qFatal("cannot make the notes file: %s", qPrintable(error));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 1; i <= noteCount; ++i) {
        const QByteArray name = QStringLiteral("Poznámka č. %1 – schůzka na úřadě").arg(i).toUtf8();
        const QByteArray text = QStringLiteral("12-24-1999\r\nZavolat na finanční úřad v Brně, číslo %1.\r\n"
                                               "Vzít s sebou přiznání a potvrzení o příjmech.")
                                    .arg(i)
                                    .toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder;
}

// The floor of opening: the table's rows stepped into one text buffer.
int readChild(const QString &folder)
{
    const QByteArray path = database::notesDatabasePath(folder).toUtf8();
    QElapsedTimer clock;
    clock.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"POZNAMKY\"", -1, &statement, nullptr);
    database::PodBuffer<char> text;
    database::PodBuffer<uint32_t> ends;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) {
            text.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                        size_t(sqlite3_column_bytes(statement, c)));
            ends.push_back(uint32_t(text.size()));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QTextStream(stdout) << clock.nsecsElapsed() / 1e6 << '\n';
    return ends.size() == 3 * noteCount ? 0 : 1;
}

// The window: made, shown with its notes read, and painted. The process is
// warmed as the program's is by the time notes are opened: a directory
// window has been shown (its directory is not in this folder, so it loads
// nothing) and the Czech collation is loaded, as the directories have it.
int windowChild(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    bench::RealServices real(folder);
    database::CzechCollation::instance();
    {
        directories::DirectoryWindow warm(directories::directory(directories::DirectoryId::Banky), real.services);
        const bench::PaintWatch painted(&warm);
        warm.show();
        painted.wait();
    }
    QElapsedTimer clock;
    clock.start();
    notes::NotesWindow window(real.services);
    const double made = clock.nsecsElapsed() / 1e6;
    const bench::PaintWatch painted(&window);
    window.show();
    const double shown = clock.nsecsElapsed() / 1e6;
    painted.wait();
    const double open = clock.nsecsElapsed() / 1e6;
    // The other notes arrive from the background while the window is open.
    const auto *jump = window.findChild<QComboBox *>(QStringLiteral("DBCombo1"));
    while (jump->count() < noteCount)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double all = clock.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("SPLIT"))
        QTextStream(stderr) << "made " << made << " shown " << shown << '\n';
    QTextStream(stdout) << open << ' ' << all << '\n';
    return window.nameBox()->text().isEmpty() ? 1 : 0;
}

// Storing an edit on a move, storing an edit alone (as leaving the window
// does) and the plain UPDATE given the value to write, each timed many
// times in turns: their medians in ms.
struct StoringTimes
{
    double move = 0;
    double store = 0;
    double update = 0;
};

StoringTimes timeStoring(notes::NotesWindow &window, int runs,
                         const std::function<void(const QByteArray &)> &plainUpdate)
{
    QList<double> moves, stores, floors;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        window.nameBox()->setText(QStringLiteral("Upraveno %1").arg(r));
        clock.start();
        if (r % 2 == 0)
            window.next();
        else
            window.previous();
        moves << clock.nsecsElapsed() / 1e6;

        window.nameBox()->setText(QStringLiteral("Znovu upraveno %1").arg(r));
        clock.start();
        window.storePendingEdits();
        stores << clock.nsecsElapsed() / 1e6;

        const QByteArray value = QStringLiteral("Přímo %1").arg(r).toUtf8();
        clock.start();
        plainUpdate(value);
        floors << clock.nsecsElapsed() / 1e6;
        // A window that hears of other writers (a server's) takes the plain
        // UPDATE in now, as it would a colleague's, not in the next move.
        QEventLoop settle;
        QTimer::singleShot(80, &settle, &QEventLoop::quit);
        settle.exec();
    }
    return {bench::median(moves), bench::median(stores), bench::median(floors)};
}

// Storing on a move against the plain UPDATE.
void measureStoring(const QString &folder, int runs, QTextStream &out)
{
    int argc = 1;
    char name[] = "bench_notes";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    bench::RealServices real(folder);
    notes::NotesWindow window(real.services);
    window.show();

    sqlite3 *db = nullptr;
    sqlite3_open_v2(database::notesDatabasePath(folder).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE POZNAMKY SET NAZEV = ? WHERE ID = ?", -1, &update, nullptr);

    const StoringTimes times = timeStoring(window, runs, [update](const QByteArray &value) {
        sqlite3_bind_text(update, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, 5000);
        sqlite3_step(update);
        sqlite3_reset(update);
    });
    sqlite3_finalize(update);
    sqlite3_close(db);

    out << QStringLiteral("  storing an edited note by a move: median %1 ms; one plain UPDATE: %2 ms; ratio %3\n")
               .arg(times.move, 0, 'f', 2)
               .arg(times.update, 0, 'f', 2)
               .arg(times.move / times.update, 0, 'f', 2);
    out << QStringLiteral("  storing an edit alone: median %1 ms; ratio %2\n")
               .arg(times.store, 0, 'f', 2)
               .arg(times.store / times.update, 0, 'f', 2);
    out << (times.move <= 5.0 ? "  storing target (median <= 5 ms) met\n"
                              : "  storing target (median <= 5 ms) MISSED\n");
}

// The server engine, in turns with its floors.
void measureServer(int runs, int loadSeconds, QTextStream &out)
{
    testing::PostgresServer server;
    QString error;
    if (!testing::startNotesServer(server, &error)) {
        out << "  (no PostgreSQL server for the server engine: " << error << ")\n";
        return;
    }
    {
        QList<notesdata::Note> notes;
        for (int i = 1; i <= noteCount; ++i)
            notes.append({0, QStringLiteral("Poznámka č. %1 – schůzka na úřadě").arg(i).toUtf8(),
                          QStringLiteral("12-24-1999\r\nZavolat na finanční úřad v Brně, číslo %1.\r\n"
                                         "Vzít s sebou přiznání a potvrzení o příjmech.")
                              .arg(i)
                              .toUtf8()});
        notesdata::ServerNotesStore store(server.connection());
        int imported = 0;
        int there = 0;
        if (!store.importNotes(notes, &imported, &there)) {
            out << "  (the notes could not be put on the server: " << store.lastError() << ")\n";
            return;
        }
    }
    int argc = 1;
    char name[] = "bench_notes";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const QTemporaryDir folder;
    bench::RealServices real(folder.path());
    real.services.notesServer = server.connection();

    constexpr std::chrono::milliseconds limit{10000};
    QList<double> selects, opens;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        notesdata::ServerConnection plain;
        notesdata::ServerRows rows;
        plain.open(server.connection(), limit);
        plain.run(QStringLiteral(R"(SELECT "ID", "NAZEV", "TEXT" FROM "POZNAMKY")"), {}, &rows, limit);
        selects << clock.nsecsElapsed() / 1e6;
        if (rows.rowCount() != noteCount)
            qFatal("the plain SELECT read %d notes", rows.rowCount());

        clock.start();
        notes::NotesWindow window(real.services);
        window.show();
        const auto *jump = window.findChild<QComboBox *>(QStringLiteral("DBCombo1"));
        while (jump->count() < noteCount)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        opens << clock.nsecsElapsed() / 1e6;
    }
    const double select = bench::median(selects);
    const double open = bench::median(opens);
    out << "On a PostgreSQL server on this machine, " << noteCount << " notes, median of " << runs << " runs\n";
    out << QStringLiteral("  one plain SELECT of the notes (a connection of its own): %1 ms\n").arg(select, 0, 'f', 1);
    out << QStringLiteral("  opening the window with every note in its jump list: %1 ms; ratio %2 (target 1.5)\n")
               .arg(open, 0, 'f', 1)
               .arg(open / select, 0, 'f', 2);

    notes::NotesWindow window(real.services);
    window.show();
    const auto *jump = window.findChild<QComboBox *>(QStringLiteral("DBCombo1"));
    while (jump->count() < noteCount)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    notesdata::ServerConnection plain;
    plain.open(server.connection(), limit);
    const StoringTimes times = timeStoring(window, 101, [&plain, limit](const QByteArray &value) {
        plain.run(QStringLiteral(R"(UPDATE "POZNAMKY" SET "NAZEV" = $1 WHERE "ID" = $2)"), {value, qint64(5000)},
                  nullptr, limit);
    });
    out << QStringLiteral("  storing an edited note by a move: median %1 ms\n").arg(times.move, 0, 'f', 2);
    out << QStringLiteral("  storing an edit alone: median %1 ms; one plain UPDATE: %2 ms; ratio %3 (target 1.5)\n")
               .arg(times.store, 0, 'f', 2)
               .arg(times.update, 0, 'f', 2)
               .arg(times.store / times.update, 0, 'f', 2);

    // Twenty copies of the program writing 200 shared notes at once.
    if (!testing::seedSharedNotes(server)) {
        out << "  (the shared notes could not be put on the server)\n";
        return;
    }
    QList<testing::LoadClient> clients(testing::loadClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < testing::loadClients; ++c)
        threads.emplace_back(testing::runLoadClient, server.connection(), quint32(c + 1),
                             "client " + QByteArray::number(c), std::chrono::seconds(loadSeconds), &clients[c]);
    for (std::thread &thread : threads)
        thread.join();
    const testing::LoadFigures load = testing::loadFigures(clients, loadSeconds);
    out << QStringLiteral("  %1 clients on 200 shared notes for %2 s: %3 writes/s; 99th percentile of a write %4 ms "
                          "(%5 plain UPDATEs)\n")
               .arg(testing::loadClients)
               .arg(loadSeconds)
               .arg(load.writesPerSecond, 0, 'f', 0)
               .arg(load.p99, 0, 'f', 2)
               .arg(load.p99 / times.update, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        return qstrcmp(argv[2], "read") == 0 ? readChild(folder) : windowChild(argc, argv, folder);
    }

    int runs = 9;
    int loadSeconds = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0)
            runs = QByteArray(argv[i + 1]).toInt();
        else if (qstrcmp(argv[i], "--load-seconds") == 0)
            loadSeconds = std::max(1, QByteArray(argv[i + 1]).toInt());
    }
    QString folder;
    {
        QCoreApplication app(argc, argv);
        folder = makeNotesFolder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-notes")));
        QList<double> reads, opens, alls;
        for (int r = 0; r < runs; ++r) {
            reads << bench::runChild({QStringLiteral("--child"), QStringLiteral("read"), folder}).toDouble();
            const QStringList window =
                bench::runChild({QStringLiteral("--child"), QStringLiteral("window"), folder}).split(QLatin1Char(' '));
            opens << window.value(0).toDouble();
            alls << window.value(1).toDouble();
        }
        const double read = bench::median(reads);
        const double open = bench::median(opens);
        const double all = bench::median(alls);
        QTextStream out(stdout);
        out << "Notes window on " << noteCount << " notes, median of " << runs << " fresh processes\n";
        out << QStringLiteral("  reading the rows alone: %1 ms\n").arg(read, 0, 'f', 1);
        out << QStringLiteral("  opening the window: %1 ms; ratio %2 (target 1.5)\n")
                   .arg(open, 0, 'f', 1)
                   .arg(open / read, 0, 'f', 2);
        out << QStringLiteral("  every note in its jump list: %1 ms; ratio %2\n")
                   .arg(all, 0, 'f', 1)
                   .arg(all / read, 0, 'f', 2);
    }
    QTextStream out(stdout);
    measureStoring(folder, 101, out);
    measureServer(runs, loadSeconds, out);
    return 0;
}
