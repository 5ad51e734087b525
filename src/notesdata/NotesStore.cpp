/*
 * Builds the store's rules from the engine's primitives. Each public call clears the error and
 * tells the engine through start(); transaction() then begins, runs the work, and commits or rolls
 * back. Writes that succeed emit changed(). update() and remove() first try a lone conditional
 * statement where the engine says that is atomic. Otherwise they use a transaction that reads the
 * note as it is now to choose the outcome. The RowStore overrides turn column lists into Notes and
 * map outcomes back.
 */
#include "notesdata/NotesStore.h"

#include "notesdata/NotesSchema.h"

namespace zorvatel::notesdata {

namespace {

// Puts the values given by column into a note.
Note &put(const QList<database::FieldValue> &values, Note &note)
{
    // Columns other than NAZEV and TEXT are ignored, ID among them. A column given twice keeps its
    // last value.
    for (const database::FieldValue &value : values) {
        if (value.column == NotesSchema::name)
            note.name = value.value;
        else if (value.column == NotesSchema::text)
            note.text = value.value;
    }
    return note;
}

Note noteOf(qint64 id, const QList<database::FieldValue> &values)
{
    Note note{id, {}, {}};
    return put(values, note);
}

} // namespace

NotesStore::NotesStore(QObject *parent)
    : QObject(parent)
{
}

NotesStore::~NotesStore() = default;

bool NotesStore::fail(const QString &why, database::Failure failure)
{
    // Because this returns false, an engine can end a failing step with return fail(...).
    m_error = why;
    m_failure = failure;
    return false;
}

void NotesStore::clearError()
{
    m_error.clear();
    m_failure = database::Failure::None;
}

void NotesStore::start()
{
    clearError();
    operationStarts();
}

bool NotesStore::transaction(const std::function<bool()> &work)
{
    start();
    if (!begin())
        return false;
    // A failed commit is rolled back just like failed work.
    if (!work() || !commit()) {
        rollBack();
        return false;
    }
    return true;
}

bool NotesStore::list(QList<Note> *notes)
{
    start();
    notes->clear();
    return selectAll(notes);
}

std::optional<Note> NotesStore::read(qint64 id)
{
    start();
    std::optional<Note> note;
    if (!selectOne(id, &note))
        return std::nullopt;
    return note;
}

bool NotesStore::inTransaction(const std::function<bool()> &work)
{
    if (!transaction(work))
        return false;
    Q_EMIT changed();
    return true;
}

bool NotesStore::writeNote(Note *note)
{
    // An ID of 0 or below means a new note, and insertRow writes the new ID back into note.
    return note->id > 0 ? overwriteRow(*note) : insertRow(*note, &note->id);
}

qint64 NotesStore::insert(const Note &note)
{
    qint64 id = 0;
    if (!transaction([&] { return insertRow(note, &id); }))
        return 0;
    Q_EMIT changed();
    return id;
}

NotesStore::Update NotesStore::update(const Note &note, const Note &expected)
{
    // Where one statement is atomic by itself (a server), the usual case
    // (nobody else changed the note) takes one round trip.
    if (atomicAlone()) {
        start();
        bool stored = false;
        // If the lone statement matched nothing, control falls through to the transaction below.
        // That transaction tries again and then finds out why it failed.
        if (!readyAlone() || !updateWhere(note, expected, &stored))
            return {};
        if (stored) {
            Q_EMIT changed();
            return {Update::Stored, note.id};
        }
    }
    Update update;
    const bool done = transaction([&] {
        bool changed = false;
        if (!updateWhere(note, expected, &changed))
            return false;
        if (changed) {
            update = {Update::Stored, note.id};
            return true;
        }
        // Somebody else changed or removed the note since it was read.
        std::optional<Note> now;
        if (!selectOne(note.id, &now))
            return false;
        // Example: another user had already saved the same name and text. There is then nothing to
        // keep, so the edit counts as stored.
        if (now && now->name == note.name && now->text == note.text) {
            update = {Update::Stored, note.id};
            return true;
        }
        Note kept = note;
        // The suffix is added only while the note still exists, and only once. With suffix " (2)",
        // "Plan" becomes "Plan (2)", and a later edit of that keeps "Plan (2)". A note removed
        // elsewhere comes back under its typed name.
        if (now && !kept.name.endsWith(m_suffix))
            kept.name += m_suffix;
        qint64 id = 0;
        if (!insertRow(kept, &id))
            return false;
        update = {Update::KeptAsNew, id};
        return true;
    });
    if (!done)
        return {};
    Q_EMIT changed();
    return update;
}

NotesStore::Removal NotesStore::remove(const Note &expected)
{
    if (atomicAlone()) {
        start();
        bool removed = false;
        if (!readyAlone() || !deleteWhere(expected, &removed))
            return Removal::Failed;
        if (removed) {
            Q_EMIT changed();
            return Removal::Removed;
        }
    }
    Removal removal = Removal::Removed;
    const bool done = transaction([&] {
        bool changed = false;
        if (!deleteWhere(expected, &changed))
            return false;
        // If nothing was deleted, a note that is still there was changed elsewhere. A note that is
        // already gone leaves removal as Removed.
        if (!changed) {
            std::optional<Note> now;
            if (!selectOne(expected.id, &now))
                return false;
            if (now)
                removal = Removal::ChangedElsewhere;
        }
        return true;
    });
    if (!done)
        return Removal::Failed;
    // changed() is emitted for Removed, including a note that was already gone, but not for
    // ChangedElsewhere.
    if (removal == Removal::Removed)
        Q_EMIT changed();
    return removal;
}

bool NotesStore::removeAnyway(qint64 id)
{
    if (!transaction([&] { return deleteId(id); }))
        return false;
    Q_EMIT changed();
    return true;
}

database::RowStore::Written NotesStore::storeNew(const QList<database::FieldValue> &values)
{
    const qint64 id = insert(noteOf(0, values));
    return id > 0 ? Written{Written::Stored, id} : Written{};
}

database::RowStore::Written NotesStore::storeEdit(qint64 key, const QList<database::FieldValue> &values,
                                                  const QList<database::FieldValue> &asRead)
{
    // A column the caller does not show keeps what was read.
    const Note expected = noteOf(key, asRead);
    Note note = expected;
    // put fills the copy of expected in place, so the given columns overlay the read values. For
    // example, values holding only TEXT keep the name as read.
    const Update stored = update(put(values, note), expected);
    switch (stored.outcome) {
    case Update::Stored:
        return {Written::Stored, stored.id};
    case Update::KeptAsNew:
        return {Written::KeptAsNewRow, stored.id};
    case Update::Failed:
        break;
    }
    // Failed falls through to a default-constructed Written.
    return {};
}

database::RowStore::Removal NotesStore::removeRow(qint64 key, const QList<database::FieldValue> &asRead)
{
    return remove(noteOf(key, asRead));
}

} // namespace zorvatel::notesdata
