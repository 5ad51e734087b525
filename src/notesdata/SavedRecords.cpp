#include "notesdata/SavedRecords.h"

#include "notesdata/NotesStore.h"

namespace zorvatel::notesdata {

SavedRecords::SavedRecords(NotesStore &store)
    : m_store(store)
{
}

QString SavedRecords::lastError() const
{
    return m_store.lastError();
}

database::Failure SavedRecords::lastFailure() const
{
    return m_store.lastFailure();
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

SavedRecords::Outcome SavedRecords::save(const SavedRecord &record, qint64 *noteId)
{
    const QByteArray name = record.name.toUtf8();
    const QByteArray text = record.text.toUtf8();
    Outcome outcome = Outcome::Added;
    Note note{0, name, text};
    const bool saved = m_store.inTransaction([&] {
        // The record's note, if it has one that the user has not deleted,
        // and what the program wrote into it last.
        std::optional<NotesStore::SavedEntry> entry;
        if (!m_store.savedEntry(record.directory, record.key, &entry))
            return false;
        if (entry) {
            const QByteArray &textNow = entry->note.text;
            QByteArray wroteName = entry->writtenName;
            QByteArray wroteText = entry->writtenText;
            // Kept by an older version, which did not note what it wrote:
            // its name, and a date line over the record's lines as they are
            // now.
            if (wroteText.isEmpty()) {
                wroteName = name;
                const QList<QByteArray> lines = linesOf(text);
                wroteText = (QList<QByteArray>{linesOf(textNow).first()} + lines.mid(1)).join(lineEnd);
            }
            if (!refreshed(textNow, wroteText, text, &note.text)) {
                note.text = text;
                outcome = Outcome::AddedBeside;
            } else {
                note.id = entry->note.id;
                const bool ownName = entry->note.name != wroteName;
                if (ownName)
                    note.name = entry->note.name;
                outcome = ownName || note.text != text ? Outcome::UpdatedKeepingUsersWords : Outcome::Updated;
            }
        }
        return m_store.writeNote(&note) && m_store.keepSaved(record.directory, record.key, note.id, name, text);
    });
    if (!saved)
        return Outcome::Failed;
    if (noteId)
        *noteId = note.id;
    return outcome;
}

qint64 SavedRecords::lastSaved()
{
    qint64 note = 0;
    m_store.lastSavedNote(&note);
    return note;
}

} // namespace zorvatel::notesdata
