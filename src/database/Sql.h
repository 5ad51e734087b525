#pragma once

#include <QString>
#include <QStringList>

namespace zorvatel::database {

// A table or column name as SQL text: in double quotes, inner quotes doubled.
// Names only; values are always bound, never written into a statement.
QString quotedIdentifier(const QString &identifier);

// "INSERT INTO table (c1, c2, …) VALUES (?, ?, …)", the columns in the order given.
QString insertStatement(const QString &table, const QStringList &columns);

} // namespace zorvatel::database
