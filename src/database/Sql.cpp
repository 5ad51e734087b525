/*
 * Builds SQL text from names alone: quoted identifiers, and INSERT statements whose values are
 * left as ? marks to bind.
 */
#include "database/Sql.h"

namespace zorvatel::database {

QString quotedIdentifier(const QString &identifier)
{
    // The name a"b becomes "a""b", so no quote inside it ends the quoted name early.
    return QLatin1Char('"') + QString(identifier).replace(QStringLiteral("\""), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    QStringList names;
    QStringList marks;
    for (const QString &column : columns) {
        names.append(quotedIdentifier(column));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quotedIdentifier(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace zorvatel::database
