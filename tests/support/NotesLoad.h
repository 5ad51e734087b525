#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace zorvatel::testing {

class PostgresServer;

// Copies of the program writing one server's notes at once, and the 200
// notes they share.
constexpr int loadClients = 20;
constexpr int sharedNotes = 200;

// The server's notes replaced by the shared ones ("seed text 0", …).
bool seedSharedNotes(PostgresServer &server);

// What one client did and saw.
struct LoadClient
{
    QList<QByteArray> replaced; // texts its stores and removals took out of the table
    // Texts a failed store or removal may have taken out after all: a call
    // cut off by the server's end may have been done without its answer
    // coming back.
    QList<QByteArray> mayHaveReplaced;
    int mayHaveMade = 0;       // notes a failed insert or store may have made
    int mayHaveRemoved = 0;    // notes a failed removal may have removed
    QList<QByteArray> written; // texts it put into the table
    QList<qint64> given;       // IDs of the notes it made
    int stores = 0;
    int inserted = 0;
    int removed = 0;
    int keptAsNew = 0;
    int refused = 0; // removals of notes changed meanwhile
    QStringList failures;
    QList<qint64> storeNanoseconds;
};

// Reads, edits, inserts and removals at random on the shared notes through
// a notes store of its own, each text it writes unique, until the time is
// up.
void runLoadClient(const QString &connection, quint32 seed, const QByteArray &prefix, std::chrono::seconds length,
                   LoadClient *client);

// The writes per second of clients that ran `seconds`, and the 99th
// percentile of a write in ms.
struct LoadFigures
{
    double writesPerSecond = 0;
    double p99 = 0;
};
LoadFigures loadFigures(const QList<LoadClient> &clients, int seconds);

} // namespace zorvatel::testing
