#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zorvatel::notesdata {

class NotesStore;

// Copies of the notes in a folder of the user's, as notes files: taken
// while the program runs (each one consistent state, whether the notes are
// the user's own file or the office's server), named by the date and time
// they were taken, the ten newest kept. A copy put back replaces the notes'
// content; the content it replaces is kept as a copy of its own first. IDs
// handed out before a copy is put back are not handed out again after it.
class NotesBackup
{
public:
    static constexpr int kept = 10;

    explicit NotesBackup(NotesStore &store);
    Q_DISABLE_COPY_MOVE(NotesBackup)

    // Why the last call failed.
    QString lastError() const { return m_error; }
    database::Failure lastFailure() const { return m_failure; }

    // Takes a copy into the folder and removes all but the newest ten;
    // returns the copy's path, empty on failure.
    QString backUp(const QString &folder, const QDateTime &now);
    // Keeps the notes as they are as a copy in the folder, then puts the
    // given copy in their place; returns the kept copy's path, empty on
    // failure (when nothing has been replaced). A file that is not a whole
    // notes file (its notes table with its columns) is refused before
    // anything is touched: notNotes() then tells so.
    QString restore(const QString &copy, const QString &folder, const QDateTime &now);
    bool notNotes() const { return m_notNotes; }
    // How many of the notes there are now putting the copy back would
    // change or remove; false, with why, when the copy or the notes cannot
    // be read (notNotes() tells a file that is no whole notes file).
    bool replacedBy(const QString &copy, int *replaced);

    // Removes what a copy cut short (the program killed, the disk full)
    // left in the folder: its unfinished file and that file's journal.
    static void removeLeftovers(const QString &folder);

    // The copies in a folder, newest first: those taken and those kept
    // before a restore.
    static QStringList copies(const QString &folder);
    // When a copy was taken, from its name; invalid for any other file.
    static QDateTime takenAt(const QString &path);
    // Whether a copy holds the notes a restore replaced.
    static bool keptBeforeRestore(const QString &path);

private:
    // Whether a file holds a whole notes table; false, with why, otherwise.
    bool holdsNotes(const QString &path);
    QString copyInto(const QString &folder, const QString &prefix, const QDateTime &now);
    bool storeFailed();

    NotesStore &m_store;
    QString m_error;
    database::Failure m_failure = database::Failure::None;
    bool m_notNotes = false;
};

} // namespace zorvatel::notesdata
