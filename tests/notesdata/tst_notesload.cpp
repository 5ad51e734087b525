#include "NotesLoad.h"
#include "NotesServer.h"

#include "notesdata/ServerNotesStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <thread>

using namespace zorvatel::notesdata;
using zorvatel::testing::PostgresServer;
using namespace zorvatel::testing;

// Twenty copies of the program on one server, each its own connection,
// editing the same notes at random: nothing a store acknowledged is lost
// and nothing is overwritten unseen.
class TestNotesLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void twentyClientsLoseNothing_data();
    void twentyClientsLoseNothing();

private:
    PostgresServer m_server;
};

void TestNotesLoad::initTestCase()
{
    QString error;
    QVERIFY2(zorvatel::testing::startNotesServer(m_server, &error), qPrintable(error));
}

void TestNotesLoad::init()
{
    QVERIFY(seedSharedNotes(m_server));
}

void TestNotesLoad::twentyClientsLoseNothing_data()
{
    const int seconds = qEnvironmentVariableIntValue("ZORVATEL_LOAD_SECONDS") > 0
        ? qEnvironmentVariableIntValue("ZORVATEL_LOAD_SECONDS")
        : 60;
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("killAfter"); // the server killed and started again after so many seconds; 0: never
    QTest::newRow("a steady server") << seconds << 0;
    QTest::newRow("the server killed and restarted") << qMax(10, seconds / 3) << 3;
}

void TestNotesLoad::twentyClientsLoseNothing()
{
    QFETCH(int, seconds);
    QFETCH(int, killAfter);
    const quint32 seed = qEnvironmentVariableIsSet("ZORVATEL_LOAD_SEED")
        ? quint32(qEnvironmentVariableIntValue("ZORVATEL_LOAD_SEED"))
        : QRandomGenerator::global()->generate() % 1000000;
    qInfo("load seed %u, %d clients for %d s", seed, loadClients, seconds);

    QList<LoadClient> done(loadClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < loadClients; ++c)
        threads.emplace_back(runLoadClient, m_server.connection(), seed + quint32(c), "client " + QByteArray::number(c),
                             std::chrono::seconds(seconds), &done[c]);
    if (killAfter > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(killAfter));
        QVERIFY(m_server.kill());
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
    }
    for (std::thread &thread : threads)
        thread.join();

    QList<Note> notes;
    ServerNotesStore store(m_server.connection());
    QVERIFY2(store.list(&notes), qPrintable(store.lastError()));

    // Every text that left the table was seen by a client that took it out.
    QSet<QByteArray> taken;
    QSet<QByteArray> mayHaveTaken;
    int mayHaveMade = 0;
    int mayHaveRemoved = 0;
    int stores = 0;
    int inserted = 0;
    int keptAsNew = 0;
    int removedClaims = 0;
    QSet<qint64> given;
    int failures = 0;
    for (const LoadClient &client : std::as_const(done)) {
        // A steady server refuses nothing; a killed one fails what was
        // under way, unacknowledged, and nothing once it is back.
        if (killAfter == 0)
            QVERIFY2(client.failures.isEmpty(), qPrintable(client.failures.join(QLatin1Char('\n'))));
        failures += int(client.failures.size());
        for (const QByteArray &text : client.replaced)
            taken.insert(text);
        for (const QByteArray &text : client.mayHaveReplaced)
            mayHaveTaken.insert(text);
        mayHaveMade += client.mayHaveMade;
        mayHaveRemoved += client.mayHaveRemoved;
        for (const qint64 id : client.given) {
            QVERIFY2(!given.contains(id), "an ID was given twice");
            given.insert(id);
        }
        stores += client.stores;
        inserted += client.inserted;
        keptAsNew += client.keptAsNew;
        removedClaims += client.removed;
    }
    QSet<QByteArray> left;
    QSet<qint64> ids;
    for (const Note &note : std::as_const(notes)) {
        QVERIFY2(!ids.contains(note.id), "two notes share an ID");
        ids.insert(note.id);
        left.insert(note.text);
        QVERIFY2(!taken.contains(note.text), "a text still in the table was counted as replaced");
    }
    // Each text ever written, the seed texts and every one a client's
    // write put there, is still in the table or was seen going (or was
    // what a call cut off by the server's end expected: such a call may
    // have been done without its answer coming back).
    QList<QByteArray> everWritten;
    for (int i = 0; i < sharedNotes; ++i)
        everWritten << "seed text " + QByteArray::number(i);
    for (const LoadClient &client : std::as_const(done))
        everWritten << client.written;
    QStringList lost;
    int goneWithCutCalls = 0;
    for (const QByteArray &text : std::as_const(everWritten)) {
        if (left.contains(text) || taken.contains(text))
            continue;
        if (mayHaveTaken.contains(text))
            ++goneWithCutCalls;
        else
            lost << QString::fromUtf8(text);
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.mid(0, 10).join(QStringLiteral(", "))));
    // Counts balance: what is there is what was made less what was removed
    // (a removal of a note already gone is counted by a client but removes
    // nothing, so the removals are bounded, not equal; calls cut off may
    // have made or removed one each).
    const int made = sharedNotes + inserted + keptAsNew;
    QVERIFY(notes.size() <= made + mayHaveMade);
    QVERIFY(made - notes.size() <= removedClaims + mayHaveRemoved);
    QVERIFY(stores > 0 && inserted > 0);
    if (killAfter > 0)
        QVERIFY(failures > 0);

    const LoadFigures figures = loadFigures(done, seconds);
    qInfo("%d stores in %d s: %.0f writes/s; 99th percentile of a write %.2f ms; %d edits kept as new notes, %d notes "
          "left, %d failed calls, %d texts gone with them",
          stores, seconds, figures.writesPerSecond, figures.p99, keptAsNew, int(notes.size()), failures,
          goneWithCutCalls);
}

QTEST_GUILESS_MAIN(TestNotesLoad)
#include "tst_notesload.moc"
