#pragma once

#include "database/RecordSet.h"

namespace zorvatel::database {

// A record set that writes, too: its rows come from its row store
// (settings().rowStore). Whoever shows the current row (a window's bound
// boxes) hands it what the user edits, as the user edits it; the record set
// writes the edits through its row store when it leaves the row (a move, a
// find, a new row) and when storePendingEdits() is called.
class EditableRecordSet : public RecordSet
{
    Q_OBJECT

public:
    using RecordSet::RecordSet;

    // Reads the rows anew, as requery() does, when another program has
    // changed them since they were read and nothing is edited: the row
    // shown is then the row stored. True when it read them.
    bool followOtherWriters();

    // A new, empty row to be filled by editField(); it is stored when the
    // record set leaves it, if anything was put into it.
    void addNew();
    bool isAddingNew() const { return m_adding; }
    // Drops the new row without storing it, back on the row it was begun from.
    void cancelNew();
    // Drops the edits not stored: the row is shown as it is stored again (a
    // new row is dropped).
    void discardEdits();
    // Deletes the current row from the table.
    bool deleteCurrent();
    // Deletes the current row only if it is still what was read; when
    // another program has changed it meanwhile, nothing is deleted.
    enum class DeleteOutcome { Deleted, ChangedElsewhere, Failed };
    DeleteOutcome deleteCurrentIfUnchanged();

    // The user has edited a column of the current or the new row: `value`
    // is what it is to be stored as, the edit of that column so far.
    void editField(const QString &column, const QByteArray &value);
    // Writes the edits into the current or the new row, where they differ
    // from what is stored, and stays on that row; a row nobody edited is
    // never written. False when the write failed: the record set then stays
    // on the row and keeps the edits, storeFailed() is emitted, and every
    // move, find or new row that would leave the row is refused until a
    // write succeeds.
    //
    // A row is written only while it is still what was read. One that
    // another program has deleted or changed meanwhile is left as it is, and
    // the row store keeps the row as edited as a new row, the record set
    // standing on it; editKeptAsNewRow() tells of it.
    bool storePendingEdits();

Q_SIGNALS:
    // The edits have been stored in the current row: what shows them shows
    // the row as stored.
    void editsStored();
    // Pending edits could not be written; lastError() tells why.
    void storeFailed();
    // The row of `key` had been changed or deleted by another program, and
    // the edit of it is now the new row of `newKey`.
    void editKeptAsNewRow(qint64 key, qint64 newKey);

protected:
    bool leaveRow() override { return storePendingEdits(); }
    // The rows as the store holds them now, the record set on the row it
    // stood on.
    void catchUp() override;
    void forgetEdits() override { m_edits.clear(); }

private:
    bool writable() const { return !m_settings.readOnly && m_settings.rowStore; }
    // Whether another program has changed the rows since they were read
    // (standing on a row read).
    bool changedSinceRead() const;
    // After a write: the edits forgotten, the rows in memory as the store
    // holds them (the written values put in, or all read again), and the
    // record set on the written row.
    void standOnWritten(const RowStore::Written &written, qint64 shownKey, const QList<FieldValue> &values);
    // The current row's columns (the key aside) as they were read.
    QList<FieldValue> rowAsRead() const;
    // A write through the store failed: why, and everyone told.
    void writeFailed();
    void forgetDeletedRow();
    // Puts a written row into the rows in memory (row == recordCount():
    // after the last); false when it cannot.
    bool patchRow(int row, const QList<FieldValue> &values, qint64 key);
    // The row as edited (the key aside), and the edits that differ from
    // the row.
    QList<FieldValue> storableValues() const;
    QList<FieldValue> editedValues() const;

    QList<FieldValue> m_edits; // of the current or the new row, a column once
};

} // namespace zorvatel::database
