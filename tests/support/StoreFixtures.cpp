#include "StoreFixtures.h"

#include "Builder.h"
#include "database/Database.h"
#include "database/FileLocations.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"

#include <QtGlobal>

namespace zorvatel::testing {

QString dataFolder()
{
    return QStringLiteral(ZORVATEL_DATA_DIR);
}

void readOnlySource(database::RecordSet &source, const QString &path, const QString &query)
{
    source.settings().databaseName = path;
    source.settings().recordSource = query;
    source.settings().readOnly = true;
    source.settings().exclusive = false;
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

QString makePlacesFile(const QString &path, const QStringList &names)
{
    QStringList sql{QStringLiteral("CREATE TABLE PSC (Obec TEXT NOT NULL COLLATE CZECH, ID INTEGER PRIMARY KEY)")};
    for (const QString &name : names)
        sql << QStringLiteral("INSERT INTO PSC (Obec) VALUES ('%1')").arg(name);
    return runSql(path, sql) ? path : QString();
}

QString makeBanksFile(const QString &folder)
{
    const QString path = database::directoryDatabasePath(folder);
    const bool ok = runSql(path,
                           {QStringLiteral("CREATE TABLE BANKY (Názevbanky TEXT NOT NULL COLLATE CZECH, SKP TEXT,"
                                           " ID INTEGER PRIMARY KEY)"),
                            QStringLiteral("INSERT INTO BANKY VALUES ('Česká spořitelna, a.s.', '0800', 5)"),
                            QStringLiteral("INSERT INTO BANKY VALUES ('Air Bank a.s.', '3030', 9)"),
                            QStringLiteral("INSERT INTO BANKY VALUES ('Citibank Europe plc', '2600', 17)")});
    return ok ? path : QString();
}

QList<StoredNote> storedNotes(const QString &path, bool *sound)
{
    using database::Database;
    QString error;
    const auto db = Database::open(path, Database::Options().ownConnection(), &error);
    if (!db)
        return {{QString(), QStringLiteral("cannot open: ") + error, QString()}};
    if (sound) {
        const auto check = db->query(QStringLiteral("PRAGMA integrity_check"), &error);
        *sound = check && check->rowCount() == 1 && check->text(0, 0) == QStringLiteral("ok");
    }
    const auto rows = db->query(QStringLiteral("SELECT ID, NAZEV, TEXT FROM POZNAMKY ORDER BY ID"), &error);
    QList<StoredNote> notes;
    for (int row = 0; rows && row < rows->rowCount(); ++row)
        notes.append({rows->text(row, 0), rows->text(row, 1), rows->text(row, 2)});
    return notes;
}

QStringList notesInFile(const QString &path, bool *sound)
{
    QStringList notes;
    for (const StoredNote &note : storedNotes(path, sound))
        notes << note.id + QLatin1Char(':') + note.name + QLatin1Char(':') + note.text;
    return notes;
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
