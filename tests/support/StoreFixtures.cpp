#include "StoreFixtures.h"

#include "Builder.h"
#include "store/Database.h"
#include "store/FileNames.h"

#include <QtGlobal>

namespace zorvatel::testing {

QString dataFolder()
{
    return QStringLiteral(ZORVATEL_DATA_DIR);
}

QString buildDirectoryDatabase(const QString &folder)
{
    const QString path = store::applicationFile(folder, store::directoryDatabaseName);
    QList<data::Problem> problems;
    if (!data::buildDirectoryDatabase(dataFolder(), path, &problems))
        return {};
    return path;
}

bool runSql(const QString &databasePath, const QStringList &statements)
{
    QString error;
    const auto db = store::Database::create(databasePath, &error);
    for (const QString &sql : statements) {
        if (!db || !db->run(sql, &error)) {
            qWarning("runSql: %s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    return db != nullptr;
}

} // namespace zorvatel::testing
