#include "database/RowReader.h"

#include "database/RecordTable.h"

#include <QPromise>
#include <QThreadPool>

namespace zorvatel::database {

namespace {

// The readers' own threads: a read never waits for a thread behind other
// work (a search), so the screen thread never waits long for a first row.
Q_GLOBAL_STATIC(QThreadPool, readers)

} // namespace

RowReader::RowReader(QObject *parent)
    : QObject(parent)
{
}

RowReader::~RowReader()
{
    m_read.waitForFinished();
}

void RowReader::start(const QString &databaseName, const QString &query)
{
    begin([databaseName, query](const RecordTable::FirstRowHandler &firstRow) {
        Result all;
        if (auto db = Database::open(databaseName, Database::Options().ownConnection(), &all.error, &all.errorCode)) {
            all.rows = db->query(query, &all.error, firstRow);
            if (!all.rows)
                all.errorCode = db->lastErrorCode();
        }
        return all;
    });
}

void RowReader::start(std::shared_ptr<RowStore> store)
{
    begin([store = std::move(store)](const RecordTable::FirstRowHandler &firstRow) {
        RowStore::Read read = store->readRows(true, firstRow);
        return Result{std::move(read.rows), read.error, 0, read.failure, true};
    });
}

void RowReader::begin(std::function<Result(const RecordTable::FirstRowHandler &)> read)
{
    // One read at a time: a read under way ends first, so that no task
    // outlives the reader that waits for its last one.
    m_read.waitForFinished();
    m_restPending = false;
    // The first result is the first row (or all that was read, when there
    // was no row to take apart), the second all the rows. The promise is
    // the task's own, not QtConcurrent::run's: a future of that one asked
    // for a result before its task has started would run the whole task on
    // the asking thread.
    auto promise = std::make_shared<QPromise<Result>>();
    m_read = promise->future();
    promise->start();
    readers()->start([this, promise, read = std::move(read)] {
        bool firstApart = false;
        Result all = read([&](std::shared_ptr<const RecordTable> row) {
            promise->addResult(Result{std::move(row), {}, 0, Failure::None, false});
            firstApart = true;
        });
        promise->addResult(std::move(all));
        // Told before the read is finished: the reader, which waits for
        // that as it goes, is still there.
        if (firstApart)
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT restRead(); }, Qt::QueuedConnection);
        promise->finish();
    });
}

RowReader::Result RowReader::first()
{
    Result result = m_read.resultAt(0);
    m_restPending = !result.complete;
    // The read may have ended, and told so, before its first row was
    // taken: told again.
    if (m_restPending && m_read.isFinished())
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT restRead(); }, Qt::QueuedConnection);
    return result;
}

RowReader::Result RowReader::rest()
{
    m_restPending = false;
    return m_read.resultAt(1);
}

} // namespace zorvatel::database
