/*
 * Gives the SQL of the directory file's key/value table and reads its data date back. readDataDate
 * opens a connection of its own, not one that other sources share, and looks up the value under
 * dataDateKey. check first rules out a missing path and an empty file, then takes a readable date
 * as the sign of a usable directory file.
 */
#include "database/DirectoryInfo.h"

#include <QFileInfo>

#include "database/Database.h"
#include "database/RecordTable.h"

namespace zorvatel::database {

QString DirectoryInfo::createTableSql()
{
    return QStringLiteral("CREATE TABLE \"ZORVATEL_INFO\" (\"KLIC\" TEXT NOT NULL UNIQUE, \"HODNOTA\" TEXT,"
                          " \"ID\" INTEGER PRIMARY KEY)");
}

QString DirectoryInfo::insertSql()
{
    return QStringLiteral("INSERT INTO \"ZORVATEL_INFO\" (\"KLIC\", \"HODNOTA\") VALUES (?, ?)");
}

QDate DirectoryInfo::readDataDate(const QString &directoryDatabase)
{
    QString error;
    const auto db = Database::open(directoryDatabase, Database::Options().ownConnection(), &error);
    const auto rows = db ? db->select(QStringLiteral("SELECT HODNOTA FROM ZORVATEL_INFO WHERE KLIC = ?"),
                                      {QString::fromLatin1(dataDateKey)}, &error)
                         : nullptr;
    if (!rows || rows->rowCount() == 0)
        return {};
    return QDate::fromString(rows->text(0, 0), Qt::ISODate);
}

DirectoryInfo::FileState DirectoryInfo::check(const QString &directoryDatabase)
{
    const QFileInfo file(directoryDatabase);
    if (!file.exists())
        return FileState::Missing;
    // A zero-size file is Empty, not NotDirectory. Any other path that exists goes on to the date
    // read, and a failed read makes it NotDirectory.
    if (file.isFile() && file.size() == 0)
        return FileState::Empty;
    return readDataDate(directoryDatabase).isValid() ? FileState::Usable : FileState::NotDirectory;
}

} // namespace zorvatel::database
