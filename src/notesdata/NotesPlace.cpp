/*
 * Picks the store. A server setting that is not blank after trimming gives a server store;
 * otherwise the store is the notes file in the given folder.
 */
#include "notesdata/NotesPlace.h"

#include "database/FileLocations.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/ServerNotesStore.h"

namespace zorvatel::notesdata {

std::shared_ptr<NotesStore> openNotesStore(const QString &notesFolder, const QString &server)
{
    if (!server.trimmed().isEmpty())
        return std::make_shared<ServerNotesStore>(server.trimmed());
    return std::make_shared<FileNotesStore>(database::notesDatabasePath(notesFolder));
}

} // namespace zorvatel::notesdata
