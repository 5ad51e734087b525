#pragma once

#include "database/Database.h"
#include "database/RowReader.h"
#include "database/RowStore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zorvatel::database {

class Database;
class RecordTable;

// A record set over a database file, set up with a file name and a record
// source (a query, or a table's bare name), or over a row store, with a
// current row.
//
// Failures are not reported to the user: a record set that cannot open
// simply has no rows and no columns (lastError() tells why).
//
// A writable record set reads its rows from its row store. Whoever shows the
// current row (a window's bound boxes) hands it what the user edits, as the
// user edits it; the record set writes the edits through its row store when
// it leaves the row (a move, a find, a new row) and when storePendingEdits()
// is called. Rows are known by their key column, ID.
class RecordSet : public QObject
{
    Q_OBJECT

public:
    explicit RecordSet(QObject *parent = nullptr);
    ~RecordSet() override;

    // Settings.
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &path) { m_databaseName = path; }
    QString recordSource() const { return m_recordSource; }
    void setRecordSource(const QString &source) { m_recordSource = source; }
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Where the rows come from and the edits go, in place of the file and
    // record source; kept alive as long as the record set needs it.
    void setRowStore(std::shared_ptr<RowStore> store) { m_store = std::move(store); }
    // Whether refresh() stands on the first row as soon as it has been read
    // and reads the others in a background thread: they arrive with
    // refreshed(), and whatever needs them (a count, a move, a find, a
    // write) waits for them.
    bool rowsInBackground() const { return m_rowsInBackground; }
    void setRowsInBackground(bool background) { m_rowsInBackground = background; }

    // Runs the record source and stands on the first row (or on none).
    bool refresh();
    // With rows in the background: begins reading them now, for the first
    // refresh() to take, so that they are read while whatever shows them
    // is being made. The settings must be final.
    void readAhead();
    // Reads the rows anew and stays on the current row where it still is
    // (on none when another program has deleted it).
    bool requery();
    // Reads the rows anew, as requery() does, when another program has
    // changed the file since they were read and nothing is edited:
    // the row shown is then the row stored. True when it read them.
    bool followOtherWriters();
    // Stands on the first of rows already in memory, as though the record
    // source had given them; for a source that only shows.
    void showRows(std::shared_ptr<const RecordTable> rows);
    // Waits for the rows still being read in the background, if any.
    void readAllRows();
    bool isOpen() const { return m_opened; }
    QString lastError() const { return m_error; }

    // What kind of failure the last one was.
    using Failure = database::Failure;
    Failure lastFailure() const;

    // The rows of the last run, as far as they have been read; never null.
    const std::shared_ptr<const RecordTable> &rows() const { return m_rows; }
    // All the rows: waits for the ones still being read.
    int recordCount();

    // Position: -1 is before the first row (BOF), recordCount() past the
    // last (EOF). Right after deleteCurrent() the record set stands on the
    // deleted row: no row is current, and a move goes on from where that row
    // was.
    int position() const { return m_position; }
    bool bof() const;
    bool eof() const;
    bool hasCurrentRow() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // The current row's key (0 without a current row), and a return to the
    // row of a key, if it is still there.
    qint64 currentKey() const;
    void standOnKey(qint64 key);
    // Stands on the row of the key; noMatch() tells when there is none, and
    // the record set then stays where it was.
    void findKey(qint64 key);
    // The row of the key among the rows read; -1 without one.
    int rowOfKey(qint64 key) const;
    bool noMatch() const { return m_noMatch; }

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

    // The current row's value of a column, by exact name; empty without a
    // current row or without such a column.
    QString field(const QString &column) const;
    // The same value as the file holds it, byte for byte.
    QByteArray storedField(const QString &column) const;
    // The value of a column in the row of a key; empty without such a row.
    QString fieldOfKey(qint64 key, const QString &column) const;

Q_SIGNALS:
    // After every run of the record source, successful or not, and after
    // every write that changed the rows, except those told by rowWritten()
    // and rowRemoved().
    void refreshed();
    // A write changed one row of rows() or added it after the last; the
    // other rows are as they were.
    void rowWritten(int row);
    // A deletion took one row out of rows(); the other rows are as they were.
    void rowRemoved(int row);
    // The current row is another one (or the same one anew), and nothing of
    // it is edited: whoever shows it shows it again.
    void currentRowChanged();
    // The edits have been stored in the current row: what shows them shows
    // the row as stored.
    void editsStored();
    // Pending edits could not be written; lastError() tells why.
    void storeFailed();
    // The row of `key` had been changed or deleted by another program, and
    // the edit of it is now the new row of `newKey`.
    void editKeptAsNewRow(qint64 key, qint64 newKey);

private:
    // The column that holds each row's key.
    static const QString keyColumn;

    bool openDatabase();
    void forgetError();
    // The file's change counter as the rows are read, and whether another
    // program has changed the file since (for a writable source standing
    // on a row it read).
    void noteReadVersion();
    bool changedSinceRead() const;
    // Before a move: the rows as the file holds them now, the record set
    // on the row it stood on.
    void catchUp();
    // After a write: the edits forgotten, the rows in memory as the store
    // holds them (the written values put in, or all read again), and the
    // record set on the written row.
    void standOnWritten(const RowStore::Written &written, qint64 shownKey, const QList<FieldValue> &values);
    // The current row's columns (the key aside) as they were read.
    QList<FieldValue> rowAsRead() const;
    // A write through the store failed: why, and everyone told.
    void writeFailed();
    void forgetDeletedRow();
    bool run();
    bool runFirstRowFirst();
    // The rows read, and what failed.
    void takeRead(RowReader::Result read);
    // Begins the background read; false when the file cannot be opened.
    bool startReading();
    // Puts a written row into the rows in memory (row == recordCount():
    // after the last); false when it cannot.
    bool patchRow(int row, const QList<FieldValue> &values, qint64 key);
    // After the rows were read anew: stands on a row and tells everyone.
    void standAfterRun(int position, bool onDeleted);
    void setPosition(int position);
    // The current row is to be shown anew, without edits.
    void showCurrentRow();
    qint64 keyOf(int row) const;
    bool writable() const { return !m_readOnly && m_store; }
    // The row as edited (the key aside), and the edits that differ from
    // the row.
    QList<FieldValue> storableValues() const;
    QList<FieldValue> editedValues() const;

    QString m_databaseName;
    QString m_recordSource;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_rowsInBackground = false;

    bool m_opened = false;
    QString m_error;
    int m_errorCode = 0;
    Failure m_failure = Failure::None; // as the row store told it
    QString m_openedName;
    std::shared_ptr<Database> m_database;
    std::shared_ptr<RowStore> m_store;
    std::shared_ptr<const RecordTable> m_rows;
    int m_position = -1;
    qint64 m_readVersion = -1;
    bool m_onDeleted = false;
    bool m_adding = false;
    bool m_noMatch = false;
    QList<FieldValue> m_edits; // of the current or the new row, a column once
    RowReader m_reader;        // off the screen thread: the first row, then all of them
    bool m_readAhead = false;  // its read was begun by readAhead(), for refresh() to take
};

} // namespace zorvatel::database
