#include "StoreFixtures.h"

#include "Builder.h"
#include "database/Database.h"
#include "database/FileLocations.h"

#include <QtGlobal>

namespace zorvatel::testing {

QString dataFolder()
{
    return QStringLiteral(ZORVATEL_DATA_DIR);
}

QString buildDirectoryDatabase(const QString &folder)
{
    const QString path = database::directoryDatabasePath(folder);
    QList<data::Problem> problems;
    if (!data::buildDirectoryDatabase(dataFolder(), path, &problems)) {
        for (const data::Problem &problem : std::as_const(problems))
            qWarning("%s", qPrintable(problem.toString()));
        return {};
    }
    return path;
}

bool runSql(const QString &databasePath, const QStringList &statements)
{
    QString error;
    const auto db = database::Database::create(databasePath, &error);
    for (const QString &sql : statements) {
        if (!db || !db->run(sql, &error)) {
            qWarning("runSql: %s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    return db != nullptr;
}

QString makeNotesFile(const QString &folder, const QList<QPair<QString, QString>> &notes)
{
    const QString path = database::notesDatabasePath(folder);
    QString error;
    if (!data::ensureNotesDatabase(path, &error))
        return {};
    auto db = database::Database::create(path, &error);
    for (const auto &[name, text] : notes) {
        if (!db
            || !db->execute(QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES (?, ?)"), {name, text}, nullptr,
                            &error))
            return {};
    }
    return path;
}

bool makeSortingFixture(const QString &databasePath)
{
    return runSql(
        databasePath,
        {QStringLiteral("CREATE TABLE T (Name TEXT, \"PSČ\" TEXT, Mixed TEXT, Grp TEXT, ID INTEGER PRIMARY KEY)"),
         QStringLiteral("INSERT INTO T VALUES ('Žatec', '438 01', '12', 'B', 1)"),
         QStringLiteral("INSERT INTO T VALUES ('Cheb', '350 02', '', 'A', 2)"),
         QStringLiteral("INSERT INTO T VALUES ('Brno', '602 00', 'abc', 'B', 3)"),
         QStringLiteral("INSERT INTO T VALUES ('Čáslav', '286 01', '3,5', 'A', 4)"),
         QStringLiteral("INSERT INTO T VALUES ('Hustopeče', '693 01', '-2', 'A', 5)"),
         QStringLiteral("INSERT INTO T VALUES ('chata', '111 11', 'Praha', 'B', 6)")});
}

} // namespace zorvatel::testing
