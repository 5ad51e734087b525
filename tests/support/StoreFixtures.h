#pragma once

#include <QString>
#include <QStringList>

namespace zorvatel::testing {

// The project's data folder.
QString dataFolder();

// Builds Zorvatel.mdb in the folder from the project's data files; returns its path.
QString buildDirectoryDatabase(const QString &folder);

// Runs SQL statements in order on a database file, creating it when it is
// missing; for small fixtures.
bool runSql(const QString &databasePath, const QStringList &statements);

} // namespace zorvatel::testing
