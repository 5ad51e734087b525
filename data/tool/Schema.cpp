/*
 * Holds a fixed list of the four directory tables, built once on first use and kept for the life
 * of the program, and turns each entry into the SQL text that creates its table, creates its
 * list-column index and inserts a row. columnNames puts ID after every listed column, and
 * createTableSql uses the same order, so the insert statement's columns line up with the table it
 * creates. tableSpec finds an entry by exact name and hands out a pointer into that static list.
 */
#include "Schema.h"

#include "database/Sql.h"

namespace zorvatel::data {

namespace {

using database::quotedIdentifier;

// Names are read as UTF-8, so the Czech letters in them survive; the check defaults to none.
ColumnSpec col(const char *name, Check check = Check::None)
{
    return {QString::fromUtf8(name), check};
}

// Each brace group follows TableSpec's field order: table, file, list column, natural key,
// columns, tie-break column. Only PSC has a tie-break column and a natural key of more than one
// column.
QList<TableSpec> build()
{
    return {
        {QStringLiteral("MINISTERSTVA"),
         QStringLiteral("ministerstva.csv"),
         QStringLiteral("Název"),
         {QStringLiteral("Název")},
         {col("Název"), col("Adresa"), col("Město"), col("PSČ", Check::PostalCode), col("Telefon"), col("Fax"),
          col("Internet")},
         {}},
        {QStringLiteral("BANKY"),
         QStringLiteral("banky.csv"),
         QStringLiteral("Názevbanky"),
         {QStringLiteral("SKP")},
         {col("Názevbanky"), col("Adresa"), col("Město"), col("PSČ", Check::PostalCode), col("Telefon"), col("Fax"),
          col("SKP", Check::BankCode)},
         {}},
        {QStringLiteral("PSC"),
         QStringLiteral("psc.csv"),
         QStringLiteral("Obec"),
         {QStringLiteral("Obec"), QStringLiteral("Okres"), QStringLiteral("Pošta"), QStringLiteral("PSČ")},
         {col("Obec"), col("PSČ", Check::PostalCode), col("UTO"), col("Okres"), col("Pošta")},
         QStringLiteral("PSČ")},
        {QStringLiteral("FU"),
         QStringLiteral("fu.csv"),
         QStringLiteral("Město"),
         {QStringLiteral("Číslo FÚ")},
         {col("Číslo FÚ"), col("Název FÚ"), col("Adresa FÚ"), col("PSČ FÚ", Check::PostalCode), col("Město"),
          col("Telefon"), col("Fax")},
         {}},
    };
}

} // namespace

// ID comes after all listed columns, the same place createTableSql gives it, so values bound in
// this order fill the matching columns.
QStringList TableSpec::columnNames() const
{
    QStringList names;
    for (const ColumnSpec &c : columns)
        names.append(c.name);
    names.append(QStringLiteral("ID"));
    return names;
}

QString TableSpec::createTableSql() const
{
    QStringList definitions;
    // Only the list column is NOT NULL with the CZECH collation; for BANKY that is "Názevbanky",
    // and every other column is plain TEXT.
    for (const ColumnSpec &c : columns) {
        definitions.append(
            quotedIdentifier(c.name)
            + (c.name == listColumn ? QStringLiteral(" TEXT NOT NULL COLLATE CZECH") : QStringLiteral(" TEXT")));
    }
    definitions.append(QStringLiteral("\"ID\" INTEGER PRIMARY KEY"));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(table), definitions.join(QStringLiteral(", ")));
}

QString TableSpec::createIndexSql() const
{
    // The ordered query sorts by the list column alone and reads the rows
    // through this index, so rows with the same list value come in the
    // order of the tie-break column ("Praha" by its postal codes).
    QString indexed = quotedIdentifier(listColumn);
    // With a tie-break column the PSC index covers Obec then PSČ; the other tables index the list
    // column alone.
    if (!tieBreakColumn.isEmpty())
        indexed += QStringLiteral(", ") + quotedIdentifier(tieBreakColumn);
    // The index is named table, underscore, list column, quoted as one identifier: for PSC that is
    // PSC_Obec.
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quotedIdentifier(table + QLatin1Char('_') + listColumn), quotedIdentifier(table), indexed);
}

QString TableSpec::insertSql() const
{
    return database::insertStatement(table, columnNames());
}

const QList<TableSpec> &directoryTables()
{
    // A function-local static is built on the first call only, and C++ makes that first build
    // happen once even if several threads call.
    static const QList<TableSpec> tables = build();
    return tables;
}

// Matching is exact and case-sensitive, so "psc" finds nothing. The pointer returned stays valid
// because the list it points into is never rebuilt.
const TableSpec *tableSpec(const QString &table)
{
    for (const TableSpec &spec : directoryTables()) {
        if (spec.table == table)
            return &spec;
    }
    // Returns nullptr for an unknown table name.
    return nullptr;
}

} // namespace zorvatel::data
