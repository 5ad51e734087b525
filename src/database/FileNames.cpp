#include "database/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvatel::database {

QString notesFolder(const QString &applicationFolder)
{
    const QString pristine = applicationFile(applicationFolder, pristineNotesName);
    if (QFileInfo::exists(applicationFile(applicationFolder, notesDatabaseName)) || !QFileInfo::exists(pristine))
        return applicationFolder;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QDir::separator()
        + QStringLiteral("zorvatel");
    const QString notes = applicationFile(folder, notesDatabaseName);
    if (!QFileInfo::exists(notes) && QDir().mkpath(folder)) {
        // Copied under another name and renamed, so that a copy cut short
        // is never taken for the notes file.
        const QString part = notes + QStringLiteral(".part");
        QFile::remove(part);
        if (QFile::copy(pristine, part)) {
            QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
            QFile::rename(part, notes);
        }
    }
    return folder;
}

} // namespace zorvatel::database
