#pragma once

#include <QDir>
#include <QString>

namespace zorvatel::database {

// The database files live in the program's own folder under the names they
// have always had; the program and the tool that builds them share these.
inline constexpr char directoryDatabaseName[] = "Zorvatel.mdb";
inline constexpr char notesDatabaseName[] = "zorpoz.mdb";
// The empty notes file an installed copy carries, from which each user's own
// notes file is made.
inline constexpr char pristineNotesName[] = "zorpoz-vzor.mdb";

// The application folder followed directly by the file's name.
inline QString applicationFile(const QString &folder, const char *name)
{
    return folder + QDir::separator() + QString::fromLatin1(name);
}

// The folder of the user's notes file. A copy of the program with a notes
// file beside it (the build tree, a portable copy) keeps its notes there. An
// installed copy carries only the pristine notes file, and the program's
// folder is not the user's: each user's notes live in
// $XDG_DATA_HOME/zorvatel/, made from the pristine file on first use and
// never touched by installing, upgrading or removing the program.
QString notesFolder(const QString &applicationFolder);

} // namespace zorvatel::database
