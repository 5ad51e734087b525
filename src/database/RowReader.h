#pragma once

#include "database/Database.h"
#include "database/RowStore.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zorvatel::database {

class RecordTable;

// Reads the rows of a query on a file, or of a row store, off the screen
// thread: the first row is there to take while the others are still being
// read. One read at a time; a new one takes the place of the last.
class RowReader : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        std::shared_ptr<const RecordTable> rows;
        QString error;
        int errorCode = 0;
        Failure failure = Failure::None;
        bool complete = true; // false: only the first row
    };

    explicit RowReader(QObject *parent = nullptr);
    // Waits for the read under way.
    ~RowReader() override;
    Q_DISABLE_COPY_MOVE(RowReader)

    // Begins reading the rows of the query, on a connection of its own.
    void start(const QString &databaseName, const QString &query);
    // Begins reading the rows of the store.
    void start(std::shared_ptr<RowStore> store);

    // The first row, or all that was read when there was no first row to
    // take apart; waits for it. When it is the first row alone, the rest
    // is to be taken with rest().
    Result first();
    bool hasRest() const { return m_restPending; }
    // All the rows; waits for them.
    Result rest();

Q_SIGNALS:
    // rest() can be taken without waiting.
    void restRead();

private:
    void begin(std::function<Result(const RecordTable::FirstRowHandler &)> read);

    QFuture<Result> m_read;
    bool m_restPending = false;
};

} // namespace zorvatel::database
