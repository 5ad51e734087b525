/*
 * Turns braced placeholders in SQL into the schema's table and column names, and builds the
 * statements that create the notes and saved-records tables or add the columns older files lack.
 */
#include "notesdata/NotesSchema.h"

#include <utility>

namespace zorvatel::notesdata {

QString NotesSchema::sql(const char *statement)
{
    static const std::pair<QLatin1String, QLatin1String> names[] = {
        {QLatin1String("{notes}"), notes},
        {QLatin1String("{id}"), id},
        {QLatin1String("{name}"), name},
        {QLatin1String("{text}"), text},
        {QLatin1String("{savedRecords}"), savedRecords},
        {QLatin1String("{savedDirectory}"), savedDirectory},
        {QLatin1String("{savedRecord}"), savedRecord},
        {QLatin1String("{savedNote}"), savedNote},
        {QLatin1String("{savedOrder}"), savedOrder},
        {QLatin1String("{savedName}"), savedName},
        {QLatin1String("{savedText}"), savedText},
    };
    QString result = QString::fromLatin1(statement);
    // Every occurrence of each placeholder is replaced. The closing brace stops "{savedRecord}"
    // from matching inside "{savedRecords}".
    for (const auto &[placeholder, value] : names)
        result.replace(placeholder, value);
    return result;
}

QString NotesSchema::createNotesTableSql()
{
    // There is no IF NOT EXISTS, so this fails on a file that already has the table. AUTOINCREMENT
    // keeps a removed note's ID from being handed out again.
    return sql(
        "CREATE TABLE \"{notes}\" (\"{id}\" INTEGER PRIMARY KEY AUTOINCREMENT, \"{name}\" TEXT, \"{text}\" TEXT)");
}

QString NotesSchema::createSavedRecordsTableSql()
{
    // The key on directory and record allows only one row per record.
    return sql("CREATE TABLE IF NOT EXISTS {savedRecords} ({savedDirectory} TEXT NOT NULL, {savedRecord} INTEGER NOT "
               "NULL, {savedNote} INTEGER NOT NULL, {savedOrder} INTEGER NOT NULL, {savedName} TEXT, {savedText} TEXT, "
               "PRIMARY KEY ({savedDirectory}, {savedRecord}))");
}

QString NotesSchema::addSavedNameSql()
{
    return sql("ALTER TABLE {savedRecords} ADD COLUMN {savedName} TEXT");
}

QString NotesSchema::addSavedTextSql()
{
    return sql("ALTER TABLE {savedRecords} ADD COLUMN {savedText} TEXT");
}

} // namespace zorvatel::notesdata
