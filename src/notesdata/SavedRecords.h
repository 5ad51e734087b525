#pragma once

#include "notesdata/NotesFile.h"

#include <QString>

namespace zorvatel::notesdata {

// A directory record kept as a note: its directory's name and its key say
// which record it is; the note's name and text are what the user reads.
struct SavedRecord
{
    QString directory;
    qint64 key = 0;
    QString name;
    QString text;
};

// Records kept as notes in the notes file. Each record has one note: saved
// again, its note is brought up to date instead of a second one made. Which
// note holds which record is kept in a table of its own beside the notes,
// so the notes table stays as other programs know it.
class SavedRecords : public NotesFile
{
public:
    explicit SavedRecords(const QString &notesPath);
    Q_DISABLE_COPY_MOVE(SavedRecords)

    enum class Outcome { Added, Updated, Failed };
    // Stores the record's note; *noteId is its ID.
    Outcome save(const SavedRecord &record, qint64 *noteId);
    // The note of the record saved last that still exists; 0 when none.
    qint64 lastSaved();

private:
    // Ends a write that failed, keeping why.
    Outcome rollBack();
};

} // namespace zorvatel::notesdata
