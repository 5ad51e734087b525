/*
 * Implements the notes store over an SQLite file at a fixed path, which is opened when first
 * needed and never created here. One writable connection in m_db is kept for the store's lifetime
 * and serves almost every read and write, while readRows can instead open a separate connection of
 * its own. Each statement goes through run or select, which keep SQLite's message in m_lastText
 * and hand it, with a classified failure, to fail. Updates and deletes that must not overwrite
 * someone else's change match the id together with the name and text as they were read. A second
 * table records saved entries, and copyTo and replaceWith take or restore whole-file copies
 * without letting the ID counter go backwards.
 */
#include "notesdata/FileNotesStore.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "notesdata/NotesSchema.h"

namespace zorvatel::notesdata {

namespace {

// Copies exactly the cell's bytes, so a cell with zero bytes gives an empty array.
QByteArray bytes(std::string_view cell)
{
    return QByteArray(cell.data(), qsizetype(cell.size()));
}

// "The note is still what was read": a NULL reads as empty.
const char unchanged[] = "{id} = ? AND IFNULL(CAST({name} AS TEXT), '') = ? AND IFNULL(CAST({text} AS TEXT), '') = ?";

// The values must stay in the order of the placeholders in unchanged: id, then name, then text.
QVariantList unchangedValues(const Note &expected)
{
    return {expected.id, expected.name, expected.text};
}

} // namespace

FileNotesStore::FileNotesStore(const QString &notesPath, QObject *parent)
    : NotesStore(parent)
    , m_path(notesPath)
{
}

FileNotesStore::~FileNotesStore() = default;

// The connection is made once and kept in the mutable m_db, so const callers can open it too. A
// failed open leaves m_db null, so the next call tries again. error and code are written only when
// an open is attempted.
database::Database *FileNotesStore::connection(QString *error, int *code) const
{
    if (!m_db)
        m_db = database::Database::open(m_path, database::Database::Options().writable(), error, code);
    return m_db.get();
}

bool FileNotesStore::open()
{
    QString error;
    int code = 0;
    // When there is no connection, the result is whatever fail returns after it records SQLite's
    // message and the failure class worked out from the code.
    return connection(&error, &code) || fail(error, database::failureOf(code, error));
}

// With apart set, the read uses its own connection, which is dropped when this returns. Otherwise
// the comma expression first makes the writer connection and then takes m_db, which is still null
// if that open failed.
database::RowStore::Read FileNotesStore::readRows(bool apart, const database::RecordTable::FirstRowHandler &firstRow)
{
    // The table as other programs know it, whatever columns it has: the
    // window refuses to write into one that lacks its own.
    Read read;
    int code = 0;
    std::shared_ptr<database::Database> db = apart
        ? database::Database::open(m_path, database::Database::Options().ownConnection(), &read.error, &code)
        : (connection(&read.error, &code), m_db);
    if (db) {
        read.rows = db->query(NotesSchema::sql("SELECT * FROM {notes}"), &read.error, firstRow);
        // After a failed query the code comes from the connection. After a failed open it is the
        // code the open reported.
        if (!read.rows)
            code = db->lastErrorCode();
    }
    if (!read.rows)
        read.failure = database::failureOf(code, read.error);
    return read;
}

// The error text is discarded. The result is false when there is no connection or when dataVersion
// gives no count.
bool FileNotesStore::changeCount(qint64 *count) const
{
    QString ignored;
    int code = 0;
    const database::Database *db = connection(&ignored, &code);
    return db && db->dataVersion(count);
}

// Called only after a statement on m_db has failed. It classifies the connection's last error code
// together with the message kept in m_lastText.
bool FileNotesStore::failed()
{
    return fail(m_lastText, database::failureOf(m_db->lastErrorCode(), m_lastText));
}

bool FileNotesStore::run(const QString &sql, const QVariantList &values, qint64 *insertedId)
{
    return m_db->execute(sql, values, insertedId, &m_lastText) || failed();
}

// Rows are appended, never cleared. Cells are read by position, so every query passed in must
// select id, name and text in that order. An id that is not numeric becomes 0 through toLongLong.
bool FileNotesStore::select(const QString &sql, const QVariantList &values, QList<Note> *notes)
{
    const auto rows = m_db->select(sql, values, &m_lastText);
    if (!rows)
        return failed();
    notes->reserve(notes->size() + rows->rowCount());
    for (int r = 0; r < rows->rowCount(); ++r)
        notes->append({bytes(rows->cell(r, 0)).toLongLong(), bytes(rows->cell(r, 1)), bytes(rows->cell(r, 2))});
    return true;
}

bool FileNotesStore::begin()
{
    // Begun as a writer: nobody writes between reading how a note is and
    // writing it.
    return open() && (m_db->run(QStringLiteral("BEGIN IMMEDIATE"), &m_lastText) || failed());
}

bool FileNotesStore::commit()
{
    return m_db->run(QStringLiteral("COMMIT"), &m_lastText) || failed();
}

// Any error from ROLLBACK is not kept and not reported.
void FileNotesStore::rollBack()
{
    m_db->run(QStringLiteral("ROLLBACK"), nullptr);
}

bool FileNotesStore::selectAll(QList<Note> *notes)
{
    return open() && select(NotesSchema::sql("SELECT {id}, {name}, {text} FROM {notes} ORDER BY {id}"), {}, notes);
}

// An id with no row is not a failure: the result is true, with note set to empty.
bool FileNotesStore::selectOne(qint64 id, std::optional<Note> *note)
{
    QList<Note> found;
    if (!open() || !select(NotesSchema::sql("SELECT {id}, {name}, {text} FROM {notes} WHERE {id} = ?"), {id}, &found))
        return false;
    *note = found.isEmpty() ? std::nullopt : std::optional<Note>(found.first());
    return true;
}

// The id is left for the table to choose, and execute reports it through id.
bool FileNotesStore::insertRow(const Note &note, qint64 *id)
{
    return run(NotesSchema::sql("INSERT INTO {notes} ({name}, {text}) VALUES (?, ?)"), {note.name, note.text}, id);
}

// The bound values are the new name and text, followed by the expected id, name and text. If
// another program renamed the note from "A" to "B" after it was read, the WHERE clause matches no
// row, changes() is 0, and the call still returns true with changed false.
bool FileNotesStore::updateWhere(const Note &note, const Note &expected, bool *changed)
{
    QVariantList values{note.name, note.text};
    values << unchangedValues(expected);
    if (!run(NotesSchema::sql("UPDATE {notes} SET {name} = ?, {text} = ? WHERE ") + NotesSchema::sql(unchanged),
             values))
        return false;
    *changed = m_db->changes() > 0;
    return true;
}

// Like updateWhere: changed is false, and the call still succeeds, when the row was altered or
// removed since it was read.
bool FileNotesStore::deleteWhere(const Note &expected, bool *changed)
{
    if (!run(NotesSchema::sql("DELETE FROM {notes} WHERE ") + NotesSchema::sql(unchanged), unchangedValues(expected)))
        return false;
    *changed = m_db->changes() > 0;
    return true;
}

// Unconditional, by id alone, whatever the row now holds.
bool FileNotesStore::deleteId(qint64 id)
{
    return run(NotesSchema::sql("DELETE FROM {notes} WHERE {id} = ?"), {id});
}

bool FileNotesStore::overwriteRow(const Note &note)
{
    return run(NotesSchema::sql("UPDATE {notes} SET {name} = ?, {text} = ? WHERE {id} = ?"),
               {note.name, note.text, note.id});
}

// Each call reads the table's column names and adds the name and text columns where they are
// missing. Because of the short-circuit, a failed first addition skips the second.
bool FileNotesStore::prepareSavedTable()
{
    if (!run(NotesSchema::createSavedRecordsTableSql(), {}))
        return false;
    const auto columns =
        m_db->query(NotesSchema::sql("SELECT name FROM pragma_table_info('{savedRecords}')"), &m_lastText);
    if (!columns)
        return failed();
    QStringList names;
    for (int row = 0; row < columns->rowCount(); ++row)
        names << columns->text(row, 0);
    return (names.contains(NotesSchema::savedName) || run(NotesSchema::addSavedNameSql(), {}))
        && (names.contains(NotesSchema::savedText) || run(NotesSchema::addSavedTextSql(), {}));
}

// An entry whose note has been deleted drops out of the join and reads as absent. Only the first
// matching row is used.
bool FileNotesStore::savedEntry(const QString &directory, qint64 record, std::optional<SavedEntry> *entry)
{
    if (!open() || !prepareSavedTable())
        return false;
    const auto found = m_db->select(
        NotesSchema::sql("SELECT p.{id}, p.{name}, p.{text}, z.{savedName}, z.{savedText} FROM {savedRecords} z "
                         "JOIN {notes} p ON p.{id} = z.{savedNote} WHERE z.{savedDirectory} = ? AND "
                         "z.{savedRecord} = ?"),
        {directory, record}, &m_lastText);
    if (!found)
        return failed();
    entry->reset();
    if (found->rowCount() > 0)
        *entry = SavedEntry{{bytes(found->cell(0, 0)).toLongLong(), bytes(found->cell(0, 1)), bytes(found->cell(0, 2))},
                            bytes(found->cell(0, 3)),
                            bytes(found->cell(0, 4))};
    return true;
}

// savedOrder is one above the largest order in the table, or 1 when the table is empty. For
// example, with orders 1, 2 and 5 stored, the new entry gets 6.
bool FileNotesStore::keepSaved(const QString &directory, qint64 record, qint64 note, const QByteArray &name,
                               const QByteArray &text)
{
    return run(NotesSchema::sql("INSERT OR REPLACE INTO {savedRecords} ({savedDirectory}, {savedRecord}, "
                                "{savedNote}, {savedOrder}, {savedName}, {savedText}) VALUES (?, ?, ?, "
                                "(SELECT COALESCE(MAX({savedOrder}), 0) + 1 FROM {savedRecords}), ?, ?)"),
               {directory, record, note, name, text});
}

// A result of 0 means no saved entry points at a note that still exists.
bool FileNotesStore::lastSavedNote(qint64 *note)
{
    *note = 0;
    if (!open())
        return false;
    const auto last = m_db->select(NotesSchema::sql("SELECT p.{id} FROM {savedRecords} z JOIN {notes} p ON p.{id} = "
                                                    "z.{savedNote} ORDER BY z.{savedOrder} DESC LIMIT 1"),
                                   {}, &m_lastText);
    // No table yet: nothing has been saved.
    if (last && last->rowCount() > 0)
        *note = bytes(last->cell(0, 0)).toLongLong();
    return true;
}

// The previous error is cleared first, so a later lastError describes only this copy.
bool FileNotesStore::copyTo(const QString &path)
{
    clearError();
    return open() && (m_db->backupTo(path, &m_lastText) || failed());
}

// The result is the larger of the table's highest id and the counter's value. For example, with
// ids up to 40 and a counter at 57 (notes 41 to 57 were deleted), it is 57. It gives 0 when
// nothing can be read.
qint64 FileNotesStore::highestNoteId()
{
    QString ignored;
    const auto rows =
        m_db->query(NotesSchema::sql("SELECT MAX(IFNULL((SELECT MAX({id}) FROM {notes}), 0), "
                                     "IFNULL((SELECT seq FROM sqlite_sequence WHERE name = '{notes}'), 0))"),
                    &ignored);
    if (rows && rows->rowCount() > 0)
        return rows->text(0, 0).toLongLong();
    // A file without the sequence table: its IDs alone.
    const auto ids = m_db->query(NotesSchema::sql("SELECT IFNULL(MAX({id}), 0) FROM {notes}"), &ignored);
    return ids && ids->rowCount() > 0 ? ids->text(0, 0).toLongLong() : 0;
}

void FileNotesStore::keepIdsAbove(qint64 highest)
{
    // The copy's counter is older than the notes it replaced: it goes on
    // from the highest ID the replaced notes had handed out, so no ID is
    // given twice (another copy of the program may still show a note of
    // it). A file whose table hands out no IDs of its own has no counter.
    QString ignored;
    if (!m_db->execute(NotesSchema::sql("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = '{notes}'"),
                       {highest}, nullptr, &ignored))
        return;
    // Zero changes means the counter has no row for the table. A row is inserted only when the
    // table was declared with AUTOINCREMENT. Because MAX(seq, ?) is used, the counter is never
    // lowered: a copy's counter of 45 against a highest of 57 becomes 57.
    if (m_db->changes() == 0)
        m_db->execute(NotesSchema::sql("INSERT INTO sqlite_sequence (name, seq) SELECT '{notes}', ? WHERE EXISTS "
                                       "(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '{notes}' "
                                       "AND sql LIKE '%AUTOINCREMENT%')"),
                      {highest}, nullptr, &ignored);
}

// The highest id must be read before restoreFrom, because the restore overwrites the counter along
// with the notes. changed is emitted only after a successful restore.
bool FileNotesStore::replaceWith(const QString &copyPath)
{
    clearError();
    if (!open())
        return false;
    const qint64 highest = highestNoteId();
    if (!m_db->restoreFrom(copyPath, &m_lastText))
        return failed();
    keepIdsAbove(highest);
    Q_EMIT changed();
    return true;
}

} // namespace zorvatel::notesdata
