#pragma once

#include <QString>

#include <memory>

namespace zorvatel::notesdata {

class NotesStore;

// The notes a user works on: the office's server when one is set (a libpq
// connection string or service name), otherwise the user's own notes file
// in their notes folder. Each call is a store of its own: a window, or one
// command.
std::shared_ptr<NotesStore> openNotesStore(const QString &notesFolder, const QString &server);

} // namespace zorvatel::notesdata
