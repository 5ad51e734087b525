#pragma once

#include "PostgresServer.h"

#include "notesdata/ServerNotesStore.h"

#include <QStringList>

namespace zorvatel::testing {

// Starts a PostgreSQL server of the caller's own and makes its database
// ready for the notes, as the administrator's "notes-server init" does;
// false, with why, when either fails.
inline bool startNotesServer(PostgresServer &server, QString *error)
{
    if (!server.start()) {
        *error = server.error();
        return false;
    }
    QStringList report;
    return notesdata::ServerNotesStore::prepareServer(server.connection(), &report, error);
}

// The notes' names, in the order given.
inline QByteArrayList noteNames(const QList<notesdata::Note> &notes)
{
    QByteArrayList result;
    for (const notesdata::Note &note : notes)
        result << note.name;
    return result;
}

} // namespace zorvatel::testing
