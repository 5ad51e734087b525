#include "notesdata/SavedRecords.h"

#include "database/RecordTable.h"
#include "notesdata/NotesSchema.h"

namespace zorvatel::notesdata {

SavedRecords::SavedRecords(const QString &notesPath)
    : NotesFile(notesPath)
{
}

SavedRecords::Outcome SavedRecords::rollBack()
{
    m_errorCode = m_db->lastErrorCode();
    QString ignored;
    m_db->run(QStringLiteral("ROLLBACK"), &ignored);
    return Outcome::Failed;
}

SavedRecords::Outcome SavedRecords::save(const SavedRecord &record, qint64 *noteId)
{
    if (!open())
        return Outcome::Failed;
    database::Database &db = *m_db;
    if (!db.run(QStringLiteral("BEGIN IMMEDIATE"), &m_error)) {
        m_errorCode = db.lastErrorCode();
        return Outcome::Failed;
    }
    if (!db.run(NotesSchema::createSavedRecordsTableSql(), &m_error))
        return rollBack();

    // The record's note, if it has one that the user has not deleted.
    const auto existing =
        db.select(NotesSchema::sql("SELECT p.{id} FROM {savedRecords} z JOIN {notes} p ON p.{id} = "
                                   "z.{savedNote} WHERE z.{savedDirectory} = ? AND z.{savedRecord} = ?"),
                  {record.directory, record.key}, &m_error);
    if (!existing)
        return rollBack();
    qint64 id = existing->rowCount() > 0 ? existing->text(0, 0).toLongLong() : 0;
    const Outcome outcome = id > 0 ? Outcome::Updated : Outcome::Added;
    const bool written = id > 0
        ? db.execute(NotesSchema::sql("UPDATE {notes} SET {name} = ?, {text} = ? WHERE {id} = ?"),
                     {record.name, record.text, id}, nullptr, &m_error)
        : db.execute(NotesSchema::sql("INSERT INTO {notes} ({name}, {text}) VALUES (?, ?)"), {record.name, record.text},
                     &id, &m_error);
    if (!written
        || !db.execute(
            NotesSchema::sql("INSERT OR REPLACE INTO {savedRecords} ({savedDirectory}, {savedRecord}, "
                             "{savedNote}, {savedOrder}) VALUES (?, ?, ?, (SELECT COALESCE(MAX({savedOrder}), "
                             "0) + 1 FROM {savedRecords}))"),
            {record.directory, record.key, id}, nullptr, &m_error)
        || !db.run(QStringLiteral("COMMIT"), &m_error))
        return rollBack();
    if (noteId)
        *noteId = id;
    return outcome;
}

qint64 SavedRecords::lastSaved()
{
    if (!open())
        return 0;
    const auto last = m_db->select(NotesSchema::sql("SELECT p.{id} FROM {savedRecords} z JOIN {notes} p ON p.{id} = "
                                                    "z.{savedNote} ORDER BY z.{savedOrder} DESC LIMIT 1"),
                                   {}, &m_error);
    // No table yet: nothing has been saved.
    return last && last->rowCount() > 0 ? last->text(0, 0).toLongLong() : 0;
}

} // namespace zorvatel::notesdata
