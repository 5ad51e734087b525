#include "NotesLoad.h"

#include "PostgresServer.h"

#include "notesdata/ServerNotesStore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <thread>

namespace zorvatel::testing {

using namespace notesdata;

bool seedSharedNotes(PostgresServer &server)
{
    if (!server.sql({QStringLiteral("DELETE FROM \"POZNAMKY\"")}))
        return false;
    ServerNotesStore store(server.connection());
    for (int i = 0; i < sharedNotes; ++i) {
        if (store.insert({0, "sdílená " + QByteArray::number(i), "seed text " + QByteArray::number(i)}) <= 0)
            return false;
    }
    return true;
}

void runLoadClient(const QString &connection, quint32 seed, const QByteArray &prefix, std::chrono::seconds length,
                   LoadClient *client)
{
    ServerNotesStore store(connection);
    QRandomGenerator random(seed);
    const auto end = std::chrono::steady_clock::now() + length;
    int written = 0;
    QList<Note> notes;
    while (std::chrono::steady_clock::now() < end) {
        if (notes.isEmpty() || random.bounded(10) == 0) {
            if (!store.list(&notes)) {
                client->failures << store.lastError();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (notes.isEmpty())
                continue;
        }
        const Note read = notes.at(int(random.bounded(quint32(notes.size()))));
        const QByteArray fresh = prefix + " text " + QByteArray::number(++written);
        const quint32 choice = random.bounded(100);
        QElapsedTimer clock;
        clock.start();
        if (choice < 70) {
            const NotesStore::Update update = store.update({read.id, read.name, fresh}, read);
            client->storeNanoseconds << clock.nsecsElapsed();
            switch (update.outcome) {
            case NotesStore::Update::Stored:
                ++client->stores;
                client->replaced << read.text;
                client->written << fresh;
                break;
            case NotesStore::Update::KeptAsNew:
                ++client->keptAsNew;
                client->given << update.id;
                client->written << fresh;
                break;
            case NotesStore::Update::Failed:
                client->failures << store.lastError();
                client->mayHaveReplaced << read.text;
                ++client->mayHaveMade;
                break;
            }
        } else if (choice < 85) {
            const qint64 id = store.insert({0, "nová", fresh});
            client->storeNanoseconds << clock.nsecsElapsed();
            if (id > 0) {
                ++client->inserted;
                client->given << id;
                client->written << fresh;
            } else {
                client->failures << store.lastError();
                ++client->mayHaveMade;
            }
        } else {
            switch (store.remove(read)) {
            case NotesStore::Removal::Removed:
                // Removed by this client, or already gone: only the first
                // counts, and the table tells which (below).
                client->replaced << read.text;
                ++client->removed;
                break;
            case NotesStore::Removal::ChangedElsewhere:
                ++client->refused;
                break;
            case NotesStore::Removal::Failed:
                client->failures << store.lastError();
                client->mayHaveReplaced << read.text;
                ++client->mayHaveRemoved;
                break;
            }
            notes.removeIf([&](const Note &note) { return note.id == read.id; });
        }
    }
}

LoadFigures loadFigures(const QList<LoadClient> &clients, int seconds)
{
    QList<qint64> times;
    for (const LoadClient &client : clients)
        times << client.storeNanoseconds;
    std::sort(times.begin(), times.end());
    LoadFigures figures;
    figures.writesPerSecond = double(times.size()) / seconds;
    figures.p99 = times.isEmpty() ? 0 : double(times.at(qsizetype(double(times.size() - 1) * 0.99))) / 1e6;
    return figures;
}

} // namespace zorvatel::testing
