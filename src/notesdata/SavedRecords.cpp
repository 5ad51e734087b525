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

namespace {

const QByteArray lineEnd = QByteArrayLiteral("\r\n");

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(lineEnd); at >= 0; at = text.indexOf(lineEnd, from)) {
        lines.append(text.mid(from, at - from));
        from = at + lineEnd.size();
    }
    lines.append(text.mid(from));
    return lines;
}

QByteArray cellOf(const database::RecordTable &rows, int column)
{
    const std::string_view cell = rows.cell(0, column);
    return QByteArray(cell.data(), qsizetype(cell.size()));
}

} // namespace

bool SavedRecords::refreshed(const QByteArray &note, const QByteArray &written, const QByteArray &fresh,
                             QByteArray *result)
{
    const QList<QByteArray> lines = linesOf(note);
    const QList<QByteArray> wrote = linesOf(written);
    // Where each written line stands in the note, the first that fits.
    QList<qsizetype> at;
    qsizetype next = 0;
    for (const QByteArray &line : wrote) {
        while (next < lines.size() && lines.at(next) != line)
            ++next;
        if (next == lines.size())
            return false;
        at.append(next++);
    }
    QList<QByteArray> merged = lines.mid(0, at.first());
    merged += linesOf(fresh);
    // The user's lines among the record's go after its fresh lines.
    for (qsizetype i = at.first(); i <= at.last(); ++i) {
        if (!at.contains(i))
            merged.append(lines.at(i));
    }
    merged += lines.mid(at.last() + 1);
    *result = merged.join(lineEnd);
    return true;
}

bool SavedRecords::prepareTable()
{
    database::Database &db = *m_db;
    if (!db.run(NotesSchema::createSavedRecordsTableSql(), &m_error))
        return false;
    const auto columns = db.query(NotesSchema::sql("SELECT name FROM pragma_table_info('{savedRecords}')"), &m_error);
    if (!columns)
        return false;
    QStringList names;
    for (int row = 0; row < columns->rowCount(); ++row)
        names << columns->text(row, 0);
    return (names.contains(NotesSchema::savedName) || db.run(NotesSchema::addSavedNameSql(), &m_error))
        && (names.contains(NotesSchema::savedText) || db.run(NotesSchema::addSavedTextSql(), &m_error));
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
    if (!prepareTable())
        return rollBack();

    // The record's note, if it has one that the user has not deleted, and
    // what the program wrote into it last.
    const auto existing = db.select(
        NotesSchema::sql("SELECT p.{id}, p.{name}, p.{text}, z.{savedName}, z.{savedText} FROM {savedRecords} z "
                         "JOIN {notes} p ON p.{id} = z.{savedNote} WHERE z.{savedDirectory} = ? AND "
                         "z.{savedRecord} = ?"),
        {record.directory, record.key}, &m_error);
    if (!existing)
        return rollBack();
    const QByteArray name = record.name.toUtf8();
    const QByteArray text = record.text.toUtf8();
    qint64 id = existing->rowCount() > 0 ? existing->text(0, 0).toLongLong() : 0;
    Outcome outcome = Outcome::Added;
    QByteArray noteName = name;
    QByteArray noteText = text;
    if (id > 0) {
        const QByteArray nameNow = cellOf(*existing, 1);
        const QByteArray textNow = cellOf(*existing, 2);
        QByteArray wroteName = cellOf(*existing, 3);
        QByteArray wroteText = cellOf(*existing, 4);
        // Kept by an older version, which did not note what it wrote: its
        // name, and a date line over the record's lines as they are now.
        if (wroteText.isEmpty()) {
            wroteName = name;
            const QList<QByteArray> lines = linesOf(text);
            wroteText = (QList<QByteArray>{linesOf(textNow).first()} + lines.mid(1)).join(lineEnd);
        }
        if (!refreshed(textNow, wroteText, text, &noteText)) {
            id = 0;
            noteText = text;
            outcome = Outcome::AddedBeside;
        } else {
            const bool ownName = nameNow != wroteName;
            if (ownName)
                noteName = nameNow;
            outcome = ownName || noteText != text ? Outcome::UpdatedKeepingUsersWords : Outcome::Updated;
        }
    }
    const bool written = id > 0
        ? db.execute(NotesSchema::sql("UPDATE {notes} SET {name} = ?, {text} = ? WHERE {id} = ?"),
                     {noteName, noteText, id}, nullptr, &m_error)
        : db.execute(NotesSchema::sql("INSERT INTO {notes} ({name}, {text}) VALUES (?, ?)"), {noteName, noteText}, &id,
                     &m_error);
    if (!written
        || !db.execute(NotesSchema::sql("INSERT OR REPLACE INTO {savedRecords} ({savedDirectory}, {savedRecord}, "
                                        "{savedNote}, {savedOrder}, {savedName}, {savedText}) VALUES (?, ?, ?, "
                                        "(SELECT COALESCE(MAX({savedOrder}), 0) + 1 FROM {savedRecords}), ?, ?)"),
                       {record.directory, record.key, id, name, text}, nullptr, &m_error)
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
