#include "notesdata/NotesStore.h"

namespace zorvatel::notesdata {

NotesStore::NotesStore(QObject *parent)
    : QObject(parent)
{
}

NotesStore::~NotesStore() = default;

bool NotesStore::fail(const QString &why, database::Failure failure)
{
    m_error = why;
    m_failure = failure;
    return false;
}

void NotesStore::clearError()
{
    m_error.clear();
    m_failure = database::Failure::None;
}

template <typename Work>
bool NotesStore::inTransaction(Work work)
{
    clearError();
    if (!begin())
        return false;
    if (!work() || !commit()) {
        rollBack();
        return false;
    }
    return true;
}

bool NotesStore::list(QList<Note> *notes)
{
    clearError();
    notes->clear();
    return selectAll(notes);
}

std::optional<Note> NotesStore::read(qint64 id)
{
    clearError();
    std::optional<Note> note;
    if (!selectOne(id, &note))
        return std::nullopt;
    return note;
}

qint64 NotesStore::insert(const Note &note)
{
    qint64 id = 0;
    if (!inTransaction([&] { return insertRow(note, &id); }))
        return 0;
    Q_EMIT changed();
    return id;
}

NotesStore::Update NotesStore::update(const Note &note, const Note &expected)
{
    Update update;
    const bool done = inTransaction([&] {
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
        if (now && now->name == note.name && now->text == note.text) {
            update = {Update::Stored, note.id};
            return true;
        }
        Note kept = note;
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
    Removal removal = Removal::Removed;
    const bool done = inTransaction([&] {
        bool changed = false;
        if (!deleteWhere(expected, &changed))
            return false;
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
    if (removal == Removal::Removed)
        Q_EMIT changed();
    return removal;
}

bool NotesStore::removeAnyway(qint64 id)
{
    if (!inTransaction([&] { return deleteId(id); }))
        return false;
    Q_EMIT changed();
    return true;
}

} // namespace zorvatel::notesdata
