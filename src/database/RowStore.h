#pragma once

#include "database/Database.h"
#include "database/RecordTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace zorvatel::database {

// A column's value as the bytes to store (UTF-8, or whatever the file held).
struct FieldValue
{
    QString column;
    QByteArray value;
};

// Where a writable record set reads its rows and writes its edits. Rows are
// known by their key column, ID. A row is changed or removed only while it
// is still as the record set read it (`asRead`); what happens to an edit of
// a row changed or removed meanwhile is the store's to decide.
class RowStore
{
public:
    virtual ~RowStore() = default;

    struct Read
    {
        std::shared_ptr<const RecordTable> rows; // null on failure
        QString error;
        Failure failure = Failure::None;
    };
    // Every row. `apart`: read on a connection of the call's own, so that
    // any thread may call it; otherwise on the store's own connection, on
    // the thread the store lives on (which is quicker: it has read them
    // before). `firstRow`, when given, gets the first row as soon as it is
    // read.
    virtual Read readRows(bool apart, const RecordTable::FirstRowHandler &firstRow = {}) = 0;
    // A number that changes when somebody else has changed the rows; false
    // when it cannot be told.
    virtual bool changeCount(qint64 *count) const = 0;

    struct Written
    {
        enum Outcome { Failed, Stored, KeptAsNewRow } outcome = Failed;
        qint64 key = 0; // the row that holds the values now
    };
    // A new row of the values (the columns not given are empty).
    virtual Written storeNew(const QList<FieldValue> &values) = 0;
    // The row of the key as `values` (every column but the key).
    virtual Written storeEdit(qint64 key, const QList<FieldValue> &values, const QList<FieldValue> &asRead) = 0;
    enum class Removal { Removed, ChangedElsewhere, Failed };
    virtual Removal removeRow(qint64 key, const QList<FieldValue> &asRead) = 0;
    // Removes the row whatever it holds now.
    virtual bool removeRowAnyway(qint64 key) = 0;

    // Why the last write failed.
    virtual QString writeError() const = 0;
    virtual Failure writeFailure() const = 0;
};

} // namespace zorvatel::database
