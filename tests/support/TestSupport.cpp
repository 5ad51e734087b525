#include "TestSupport.h"

#include "Builder.h"
#include "directories/CzechCollation.h"

#include <sqlite3.h>

#include <QDir>

namespace zorvatel::testing {

platform::MessageAnswer FakeMessageBoxes::show(QWidget *, const platform::Message &message)
{
    shown.append(message);
    return answers.isEmpty() ? platform::MessageAnswer::Ok : answers.takeFirst();
}

TestServices::TestServices(const QString &applicationFolder)
{
    services.applicationFolder = applicationFolder;
    services.messageBoxes = &messageBoxes;
    services.beeper = &beeper;
    services.help = &help;
    services.process = &process;
}

QString dataFolder()
{
    return QStringLiteral(ZORVATEL_DATA_DIR);
}

QString buildDirectoryDatabase(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Zorvatel.mdb"));
    QList<data::Problem> problems;
    if (!data::buildDirectoryDatabase(dataFolder(), path, &problems))
        return {};
    return path;
}

bool runSql(const QString &databasePath, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(databasePath.toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        == SQLITE_OK;
    if (ok)
        directories::CzechCollation::instance().registerOn(db);
    for (const QString &sql : statements) {
        if (!ok)
            break;
        ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning("runSql: %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    }
    sqlite3_close_v2(db);
    return ok;
}

} // namespace zorvatel::testing
