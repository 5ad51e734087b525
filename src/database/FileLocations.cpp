/*
 * Joins a folder and a file name into a path, and chooses the folder that holds the user's notes
 * database, making the notes file there from the pristine copy when an installed program's user
 * has none yet.
 */
#include "database/FileLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvatel::database {

QString fileIn(const QString &folder, const char *name)
{
    return folder + QDir::separator() + QString::fromLatin1(name);
}

QString prepareNotesFolder(const QString &applicationFolder, QString *error)
{
    const QString pristine = fileIn(applicationFolder, pristineNotesName);
    // The program's folder is kept when a notes file already sits there, or when there is no
    // pristine file to copy from.
    if (QFileInfo::exists(notesDatabasePath(applicationFolder)) || !QFileInfo::exists(pristine))
        return applicationFolder;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QDir::separator()
        + QStringLiteral("zorvatel");
    const QString notes = notesDatabasePath(folder);
    if (QFileInfo::exists(notes))
        return folder;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return folder;
    }
    // Copied under another name and renamed, so that a copy cut short is
    // never taken for the notes file.
    const QString part = notes + QStringLiteral(".part");
    // A part file left by an earlier run that was cut short is removed first, because QFile::copy
    // does not overwrite an existing file.
    QFile::remove(part);
    QFile copy(pristine);
    // If the copy, the permission change or the rename fails, the part file is removed, so the
    // next call starts again from nothing.
    if (!copy.copy(part) || !QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner)
        || !QFile::rename(part, notes)) {
        if (error)
            *error = QStringLiteral("cannot make %1 from %2: %3").arg(notes, pristine, copy.errorString());
        QFile::remove(part);
    }
    return folder;
}

} // namespace zorvatel::database
