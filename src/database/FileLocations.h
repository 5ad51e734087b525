#pragma once

#include <QString>

namespace zorvatel::database {

// The database files live in the program's own folder under the names they
// have always had; the program and the tool that builds them share these.
inline constexpr char directoryDatabaseName[] = "Zorvatel.mdb";
inline constexpr char notesDatabaseName[] = "zorpoz.mdb";
// The empty notes file an installed copy carries, from which each user's own
// notes file is made.
inline constexpr char pristineNotesName[] = "zorpoz-vzor.mdb";
inline constexpr char helpFileName[] = "ZORVATEL.hlp";

// A folder followed directly by a file's name.
QString fileIn(const QString &folder, const char *name);

// The directory file of a program in `applicationFolder`.
inline QString directoryDatabasePath(const QString &applicationFolder)
{
    return fileIn(applicationFolder, directoryDatabaseName);
}
// The help file of a program in `applicationFolder`.
inline QString helpFilePath(const QString &applicationFolder)
{
    return fileIn(applicationFolder, helpFileName);
}
// The notes file in the user's notes folder.
inline QString notesDatabasePath(const QString &notesFolder)
{
    return fileIn(notesFolder, notesDatabaseName);
}

// Finds the folder of the user's notes file, and makes the file there when
// this user has none yet. A copy of the program with a notes file beside it
// (the build tree, a portable copy) keeps its notes there. An installed copy
// carries only the pristine notes file, and the program's folder is not the
// user's: each user's notes live in $XDG_DATA_HOME/zorvatel/, copied from
// the pristine file on first use and never touched by installing, upgrading
// or removing the program. When the copy cannot be made, `error` (if given)
// says why and the folder is returned all the same: the notes window then
// reports the missing file.
QString prepareNotesFolder(const QString &applicationFolder, QString *error = nullptr);

} // namespace zorvatel::database
