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

// Where a record set's rows come from, and how it reads them.
struct RecordSetSettings
{
    QString databaseName;
    // A query, or a table's bare name that stands for all of its rows.
    QString recordSource;
    bool exclusive = false;
    bool readOnly = false;
    // Where the rows come from and the edits go, in place of the file and
    // record source; kept alive as long as the record set needs it.
    std::shared_ptr<RowStore> rowStore;
    // Whether refresh() stands on the first row as soon as it has been read
    // and reads the others in a background thread: they arrive with
    // refreshed(), and whatever needs them (a count, a move, a find, a
    // write) waits for them.
    bool rowsInBackground = false;
};

// A record set over a database file or a row store, read into memory, with
// a current row. It only reads; EditableRecordSet writes as well.
//
// Failures are not reported to the user: a record set that cannot open
// simply has no rows and no columns (lastError() tells why). Rows are known
// by their key column, ID.
class RecordSet : public QObject
{
    Q_OBJECT

public:
    explicit RecordSet(QObject *parent = nullptr);
    ~RecordSet() override;

    // Read when the record set runs its source: set them up before.
    RecordSetSettings &settings() { return m_settings; }
    const RecordSetSettings &settings() const { return m_settings; }

    // Runs the record source and stands on the first row (or on none).
    bool refresh();
    // With rows in the background: begins reading them now, for the first
    // refresh() to take, so that they are read while whatever shows them
    // is being made. The settings must be final.
    void readAhead();
    // Reads the rows anew and stays on the current row where it still is
    // (on none when another program has deleted it).
    bool requery();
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
    // last (EOF). Right after a deletion the record set stands on the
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

protected:
    // The column that holds each row's key.
    static const QString keyColumn;

    // Before the current row is left (a move, a find, a new run): false
    // keeps the record set where it is. Here, the rows still being read
    // are waited for.
    virtual bool leaveRow();
    // Before a move, after leaveRow(): the rows brought up to date.
    virtual void catchUp() { }
    // The current row is shown anew, nothing of it edited.
    virtual void forgetEdits() { }

    bool run();
    // After the rows were read anew: stands on a row and tells everyone.
    void standAfterRun(int position, bool onDeleted);
    void setPosition(int position);
    // The current row is to be shown anew, without edits.
    void showCurrentRow();
    qint64 keyOf(int row) const;
    // The file's change counter when the rows were read (-1 unknown).
    qint64 readVersion() const { return m_readVersion; }
    bool readingRest() const { return m_reader.hasRest(); }

    RecordSetSettings m_settings;
    bool m_opened = false;
    QString m_error;
    int m_errorCode = 0;
    Failure m_failure = Failure::None; // as the row store told it
    std::shared_ptr<const RecordTable> m_rows;
    int m_position = -1;
    bool m_onDeleted = false; // standing on a row just deleted
    bool m_adding = false;    // standing on a new row, not yet stored

private:
    bool openDatabase();
    void forgetError();
    void noteReadVersion();
    bool runFirstRowFirst();
    // The rows read, and what failed.
    void takeRead(RowReader::Result read);
    // Begins the background read; false when the file cannot be opened.
    bool startReading();

    QString m_openedName;
    std::shared_ptr<Database> m_database;
    qint64 m_readVersion = -1;
    bool m_noMatch = false;
    RowReader m_reader;       // off the screen thread: the first row, then all of them
    bool m_readAhead = false; // its read was begun by readAhead(), for refresh() to take
};

} // namespace zorvatel::database
