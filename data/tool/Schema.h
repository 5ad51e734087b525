#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvatel::data {

// What a column's values must look like.
enum class Check { None, PostalCode, BankCode };

struct ColumnSpec
{
    QString name;
    Check check = Check::None;
};

// One table of the directory database and the data file it is built from.
// The columns stand in the order the table stores them, which is the order
// the whole-table grid shows; the key ID is last, in the hidden column.
struct TableSpec
{
    QString table;
    QString fileName;
    QString listColumn;        // ordered with the Czech collation, indexed, never empty
    QStringList naturalKey;    // what identifies a record when newer data is imported
    QList<ColumnSpec> columns; // without ID
    QString tieBreakColumn;    // orders rows with the same list value (in the index); may be empty

    QStringList columnNames() const;
    QString createTableSql() const;
    QString createIndexSql() const;
    QString insertSql() const;
};

const QList<TableSpec> &directoryTables();
const TableSpec *tableSpec(const QString &table);

} // namespace zorvatel::data
