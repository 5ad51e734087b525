#pragma once

#include "database/Database.h"

#include <QString>

namespace zorvatel::notesdata {

class NotesStore;

// A directory record kept as a note: its directory's name and its key say
// which record it is; the note's name and text are what the user reads.
struct SavedRecord
{
    QString directory;
    qint64 key = 0;
    QString name;
    QString text;
};

// Records kept as notes, in the notes store. Each record has one note: saved
// again, its note is brought up to date instead of a second one made. Which
// note holds which record, and what the program last wrote into it, is kept
// in a table of its own beside the notes, so the notes table stays as other
// programs know it.
//
// The user's own words in the note are never lost: saved again, the lines
// the program wrote are replaced where they still stand in the note, in
// their order, and every line the user added stays (those among the
// record's lines go after them); a name the user gave the note stays. When
// the user has changed the program's own lines, the note stays as it is and
// the record is kept in a new note beside it.
class SavedRecords
{
public:
    explicit SavedRecords(NotesStore &store);
    Q_DISABLE_COPY_MOVE(SavedRecords)

    enum class Outcome {
        Added,
        Updated,
        UpdatedKeepingUsersWords, // the user's lines and name stayed
        AddedBeside,              // the user had changed the record's lines
        Failed
    };
    // Stores the record's note; *noteId is its ID.
    Outcome save(const SavedRecord &record, qint64 *noteId);
    // The note of the record saved last that still exists; 0 when none.
    qint64 lastSaved();

    // A note's text with the lines the program `written` replaced by the
    // `fresh` ones, all in CR LF lines; false when the written lines no
    // longer all stand in the note, in order.
    static bool refreshed(const QByteArray &note, const QByteArray &written, const QByteArray &fresh,
                          QByteArray *result);

    // Why the last call failed.
    QString lastError() const;
    database::Failure lastFailure() const;

private:
    NotesStore &m_store;
};

} // namespace zorvatel::notesdata
