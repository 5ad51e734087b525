/*
 * Keeps a store's rows in memory and writes edits of the current row back through the settings'
 * rowStore. Edits collect in m_edits, one per column, until storePendingEdits runs; addNew and
 * both deletes call it first. After a write, the rows in memory are patched with the written
 * values when the store kept them, and the query is run again otherwise. changedSinceRead compares
 * the store's change count with the count at the last read, so that followOtherWriters and catchUp
 * can reread and stand on the same key again.
 */
#include "database/EditableRecordSet.h"

#include "database/RecordTable.h"

#include <algorithm>

namespace zorvatel::database {

bool EditableRecordSet::changedSinceRead() const
{
    // Nothing counts as changed when the set is not open or is read-only, while a row is being
    // added, while it stands on a deleted row, or while rows are still being read. It also counts
    // as unchanged when the change count cannot be read.
    if (!m_opened || !writable() || m_adding || m_onDeleted || readingRest())
        return false;
    qint64 version = -1;
    return m_settings.rowStore->changeCount(&version) && version != readVersion();
}

bool EditableRecordSet::followOtherWriters()
{
    // Unsaved edits block the reread. Afterwards the position follows the key; a vanished key
    // keeps its index, clamped to the last row (position 7 among 5 rows becomes 4).
    if (!changedSinceRead() || !editedValues().isEmpty())
        return false;
    const qint64 key = currentKey();
    const int position = m_position;
    run();
    const int row = rowOfKey(key);
    standAfterRun(row >= 0 ? row : qMin(position, m_rows->rowCount() - 1), false);
    return true;
}

void EditableRecordSet::catchUp()
{
    if (!changedSinceRead())
        return;
    // Nothing is edited here: the edits were stored before.
    const qint64 key = currentKey();
    if (!run())
        return;
    const int row = rowOfKey(key);
    if (row >= 0) {
        m_position = row;
        Q_EMIT refreshed();
        return;
    }
    // The row is gone: the next row is the one that took its place.
    m_onDeleted = m_position >= 0;
    m_position = qMin(m_position, m_rows->rowCount());
    showCurrentRow();
    Q_EMIT refreshed();
}

void EditableRecordSet::addNew()
{
    if (!storePendingEdits())
        return;
    m_adding = true;
    m_onDeleted = false;
    showCurrentRow();
}

void EditableRecordSet::cancelNew()
{
    if (m_adding)
        setPosition(m_position);
}

void EditableRecordSet::discardEdits()
{
    if (m_adding)
        cancelNew();
    else
        showCurrentRow(); // as stored
}

void EditableRecordSet::editField(const QString &column, const QByteArray &value)
{
    // A second edit of the same column replaces the first one's value, so a column appears only
    // once in m_edits.
    const auto same = [&column](const FieldValue &edit) { return edit.column == column; };
    const auto edit = std::find_if(m_edits.begin(), m_edits.end(), same);
    if (edit != m_edits.end())
        edit->value = value;
    else
        m_edits.append({column, value});
}

QList<FieldValue> EditableRecordSet::storableValues() const
{
    // The row as read, each edited column as edited.
    QList<FieldValue> storable = rowAsRead();
    for (FieldValue &value : storable) {
        for (const FieldValue &edit : m_edits) {
            if (edit.column == value.column)
                value.value = edit.value;
        }
    }
    return storable;
}

QList<FieldValue> EditableRecordSet::editedValues() const
{
    // The edits that differ from the row: on a new row, whatever is not
    // empty.
    QList<FieldValue> edited;
    for (const FieldValue &edit : m_edits) {
        // The key column and columns the rows lack never count. On a stored row an edit counts
        // only when it differs from the stored value, so typing the old value back leaves nothing
        // to store.
        if (m_rows->columnIndex(edit.column) < 0 || edit.column == keyColumn)
            continue;
        if (m_adding ? !edit.value.isEmpty() : edit.value != storedField(edit.column))
            edited.append(edit);
    }
    return edited;
}

QList<FieldValue> EditableRecordSet::rowAsRead() const
{
    QList<FieldValue> row;
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const QString &name = m_rows->columnNames().at(c);
        if (name == keyColumn)
            continue;
        const std::string_view cell = m_rows->cell(m_position, c);
        row.append({name, QByteArray(cell.data(), qsizetype(cell.size()))});
    }
    return row;
}

void EditableRecordSet::writeFailed()
{
    m_error = m_settings.rowStore->writeError();
    m_errorCode = 0;
    m_failure = m_settings.rowStore->writeFailure();
}

bool EditableRecordSet::storePendingEdits()
{
    // Whatever leaves the row comes here first, and needs all the rows.
    readAllRows();
    if (!writable() || (!m_adding && !hasCurrentRow()))
        return true;

    const QList<FieldValue> edited = editedValues();
    // Edits that change nothing are dropped without a write, which also ends an add that got no
    // values.
    if (edited.isEmpty()) {
        m_adding = false;
        m_edits.clear();
        return true;
    }

    // A new row stores only its non-empty edits. An edit stores the whole row with the edits
    // applied, and hands the row as read over too.
    const qint64 shownKey = m_adding ? 0 : keyOf(m_position);
    const QList<FieldValue> values = m_adding ? edited : storableValues();
    const RowStore::Written written = m_adding ? m_settings.rowStore->storeNew(values)
                                               : m_settings.rowStore->storeEdit(shownKey, values, rowAsRead());
    if (written.outcome == RowStore::Written::Failed) {
        writeFailed();
        Q_EMIT storeFailed();
        return false;
    }
    standOnWritten(written, shownKey, values);
    return true;
}

void EditableRecordSet::standOnWritten(const RowStore::Written &written, qint64 shownKey,
                                       const QList<FieldValue> &values)
{
    m_adding = false;
    m_edits.clear();
    Q_EMIT editsStored();
    // The rows in memory as the store holds them now: the written values
    // put in, or read again when somebody else changed them. A new row has
    // the highest key, and comes last.
    int patched = -1;
    // Rows are patched only on Stored: a key already in memory has its row replaced; an unknown
    // key is appended only when it is above the last row's key, which keeps key order. In every
    // other case, or when patching fails, the query runs again.
    if (written.outcome == RowStore::Written::Stored) {
        const int row = rowOfKey(written.key);
        const int last = m_rows->rowCount() - 1;
        if (row >= 0 && patchRow(row, values, written.key))
            patched = row;
        else if (row < 0 && (last < 0 || keyOf(last) < written.key) && patchRow(last + 1, values, written.key))
            patched = last + 1;
    }
    if (patched < 0)
        run();
    // The position goes to the written key, to the first row when that key is not among the rows,
    // or to -1 when no rows are left.
    m_position = rowOfKey(written.key);
    if (m_position < 0)
        m_position = m_rows->rowCount() > 0 ? 0 : -1;
    if (patched >= 0)
        Q_EMIT rowWritten(patched);
    else
        Q_EMIT refreshed();
    if (written.outcome == RowStore::Written::KeptAsNewRow) {
        showCurrentRow();
        Q_EMIT editKeptAsNewRow(shownKey, written.key);
    }
}

bool EditableRecordSet::patchRow(int row, const QList<FieldValue> &values, qint64 key)
{
    QList<QByteArray> cells;
    // The key column gets the written key as text and given values take precedence. Past those, an
    // existing row keeps its old cell and an appended row gets an empty one.
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const QString &name = m_rows->columnNames().at(c);
        const auto given = std::find_if(values.begin(), values.end(),
                                        [&name](const FieldValue &value) { return value.column == name; });
        if (name == keyColumn)
            cells << QByteArray::number(key);
        else if (given != values.end())
            cells << given->value;
        else if (row < m_rows->rowCount())
            cells << QByteArray(m_rows->cell(row, c).data(), qsizetype(m_rows->cell(row, c).size()));
        else
            cells << QByteArray();
    }
    // m_rows is replaced only when the new table was built; on null the caller runs the query
    // again.
    auto rows = row < m_rows->rowCount() ? m_rows->withRowReplaced(row, cells) : m_rows->withRowAppended(cells);
    if (!rows)
        return false;
    m_rows = std::move(rows);
    return true;
}

bool EditableRecordSet::deleteCurrent()
{
    if (!storePendingEdits())
        return false;
    if (!writable() || !hasCurrentRow()) {
        m_error = QStringLiteral("no row to delete");
        return false;
    }
    // This removes by key alone, whatever the row holds now; deleteCurrentIfUnchanged passes the
    // row as read instead.
    if (!m_settings.rowStore->removeRowAnyway(keyOf(m_position))) {
        writeFailed();
        return false;
    }
    forgetDeletedRow();
    return true;
}

EditableRecordSet::DeleteOutcome EditableRecordSet::deleteCurrentIfUnchanged()
{
    if (!storePendingEdits())
        return DeleteOutcome::Failed;
    if (!writable() || !hasCurrentRow()) {
        m_error = QStringLiteral("no row to delete");
        return DeleteOutcome::Failed;
    }
    switch (m_settings.rowStore->removeRow(keyOf(m_position), rowAsRead())) {
    case RowStore::Removal::Removed:
        forgetDeletedRow();
        return DeleteOutcome::Deleted;
    // Sets no error and leaves the rows and position as they are.
    case RowStore::Removal::ChangedElsewhere:
        return DeleteOutcome::ChangedElsewhere;
    case RowStore::Removal::Failed:
        break;
    }
    writeFailed();
    return DeleteOutcome::Failed;
}

void EditableRecordSet::forgetDeletedRow()
{
    // The row leaves the rows in memory as it left the store.
    const int row = m_position;
    // When the row cannot be dropped from memory, the query runs again. Otherwise the same index
    // now shows the row that followed, with m_onDeleted set.
    auto rows = m_rows->withoutRow(row);
    if (!rows) {
        run();
        standAfterRun(row, true);
        return;
    }
    m_rows = std::move(rows);
    m_position = row;
    m_onDeleted = true;
    m_adding = false;
    showCurrentRow();
    Q_EMIT rowRemoved(row);
}

} // namespace zorvatel::database
