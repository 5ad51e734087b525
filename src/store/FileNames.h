#pragma once

#include <QDir>
#include <QString>

namespace zorvatel::store {

// The database files live in the program's own folder under the names they
// have always had; the program and the tool that builds them share these.
inline constexpr char directoryDatabaseName[] = "Zorvatel.mdb";
inline constexpr char notesDatabaseName[] = "zorpoz.mdb";

// The application folder followed directly by the file's name.
inline QString applicationFile(const QString &folder, const char *name)
{
    return folder + QDir::separator() + QString::fromLatin1(name);
}

} // namespace zorvatel::store
