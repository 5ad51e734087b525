/*
 * Runs a record set's source, either through its row store or through a database opened by name,
 * and keeps the rows read, a current position, flags for standing on a deleted or new row, and the
 * last error. Rows are read at once by run(), or first-row-first by the background reader, whose
 * restRead signal lets readAllRows() swap in the whole table. Every move or find calls the
 * overridable leaveRow() first and stops if it refuses, then catchUp(), then sets the position and
 * emits currentRowChanged.
 */
#include "database/RecordSet.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "database/Sql.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace zorvatel::database {

namespace {

const QRegularExpression &tableName()
{
    // Built once. It matches only letters, digits and underscores, so "Notes_2" matches but any
    // text with a space, such as a query, does not.
    static const QRegularExpression name(QStringLiteral("^[\\p{L}\\p{N}_]+$"));
    return name;
}

// A record source is a query, or the bare name of a table that stands for
// all of its rows.
QString queryText(const QString &recordSource)
{
    if (tableName().match(recordSource).hasMatch())
        return QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(recordSource));
    return recordSource;
}

} // namespace

const QString RecordSet::keyColumn = QStringLiteral("ID");

RecordSet::RecordSet(QObject *parent)
    : QObject(parent)
    , m_rows(RecordTable::empty())
{
    connect(&m_reader, &RowReader::restRead, this, &RecordSet::readAllRows);
}

RecordSet::~RecordSet() = default;

void RecordSet::forgetError()
{
    m_error.clear();
    m_errorCode = 0;
    m_failure = Failure::None;
}

bool RecordSet::openDatabase()
{
    forgetError();
    // A database is opened again only when none is open, the name has changed, or the read-only
    // setting differs from how it was opened; otherwise the open one is reused.
    if (!m_database || m_openedName != m_settings.databaseName || m_database->isReadOnly() != m_settings.readOnly) {
        m_openedName = m_settings.databaseName;
        m_database =
            Database::open(m_settings.databaseName,
                           Database::Options().writable(!m_settings.readOnly).exclusiveLock(m_settings.exclusive),
                           &m_error, &m_errorCode);
    }
    return m_database != nullptr;
}

void RecordSet::noteReadVersion()
{
    // -1 stands for an unknown version when there is no row store or the store cannot report its
    // change count.
    if (!m_settings.rowStore || !m_settings.rowStore->changeCount(&m_readVersion))
        m_readVersion = -1;
}

bool RecordSet::run()
{
    std::shared_ptr<const RecordTable> rows;
    if (m_settings.rowStore) {
        forgetError();
        noteReadVersion();
        RowStore::Read read = m_settings.rowStore->readRows(false);
        rows = std::move(read.rows);
        m_error = read.error;
        m_failure = read.failure;
    } else if (openDatabase()) {
        rows = m_database->query(queryText(m_settings.recordSource), &m_error);
        if (!rows)
            m_errorCode = m_database->lastErrorCode();
    }
    // An empty table takes the place of a null result, so m_rows is never null and its callers do
    // not check it.
    m_rows = rows ? std::move(rows) : RecordTable::empty();
    // Success is judged only by the error text; a query that returns no rows and no error
    // succeeds.
    return m_error.isEmpty();
}

bool RecordSet::startReading()
{
    if (m_settings.rowStore)
        forgetError();
    else if (!openDatabase())
        return false;
    noteReadVersion();
    if (m_settings.rowStore)
        m_reader.start(m_settings.rowStore);
    else
        m_reader.start(m_settings.databaseName, queryText(m_settings.recordSource));
    return true;
}

void RecordSet::readAhead()
{
    // Reads ahead only before the first open, only once, and only when rows are read in the
    // background; runFirstRowFirst then uses this read instead of starting another.
    if (m_settings.rowsInBackground && !m_opened && !m_readAhead)
        m_readAhead = startReading();
}

bool RecordSet::runFirstRowFirst()
{
    // std::exchange clears the flag, so a later call starts a fresh read.
    if (!std::exchange(m_readAhead, false) && !startReading()) {
        m_rows = RecordTable::empty();
        return false;
    }
    takeRead(m_reader.first());
    return m_error.isEmpty();
}

void RecordSet::takeRead(RowReader::Result read)
{
    m_error = read.error;
    m_errorCode = read.errorCode;
    m_failure = read.failure;
    m_rows = read.rows ? std::move(read.rows) : RecordTable::empty();
}

void RecordSet::readAllRows()
{
    // Returns at once when no rest is pending, so it can run before anything that needs every row.
    if (!m_reader.hasRest())
        return;
    RowReader::Result all = m_reader.rest();
    // When the rest fails, the table is empty and the record set is put before the first row; when
    // it succeeds, the position is kept.
    const bool read = all.rows != nullptr;
    takeRead(std::move(all));
    // The first row stands where it stood: both came from one read.
    if (read)
        Q_EMIT refreshed();
    else
        standAfterRun(-1, false);
}

void RecordSet::standAfterRun(int position, bool onDeleted)
{
    m_position = position;
    m_onDeleted = onDeleted;
    m_adding = false;
    showCurrentRow();
    Q_EMIT refreshed();
}

bool RecordSet::refresh()
{
    // The first refresh skips leaveRow(), since there is no row to leave yet.
    if (m_opened && !leaveRow())
        return false;
    m_opened = true;
    const bool ok = m_settings.rowsInBackground ? runFirstRowFirst() : run();
    standAfterRun(m_rows->rowCount() > 0 ? 0 : -1, false);
    return ok;
}

bool RecordSet::requery()
{
    if (!m_opened)
        return refresh();
    if (!leaveRow())
        return false;
    // The key is taken before the rows are read again, so the record set returns to the same row
    // by its key; if that key is gone it stands on row 0, or on -1 when no rows remain.
    const qint64 key = currentKey();
    const bool ok = run();
    const int row = rowOfKey(key);
    standAfterRun(row >= 0 ? row : (m_rows->rowCount() > 0 ? 0 : -1), false);
    return ok;
}

void RecordSet::showRows(std::shared_ptr<const RecordTable> rows)
{
    // A background rest still pending is taken now, so that it cannot later overwrite the rows
    // given here.
    readAllRows();
    m_opened = true;
    forgetError();
    m_rows = rows ? std::move(rows) : RecordTable::empty();
    standAfterRun(m_rows->rowCount() > 0 ? 0 : -1, false);
}

RecordSet::Failure RecordSet::lastFailure() const
{
    // A failure set by the row store or the reader comes first; otherwise one is derived from the
    // error code and text.
    return m_failure != Failure::None ? m_failure : failureOf(m_errorCode, m_error);
}

int RecordSet::recordCount()
{
    readAllRows();
    return m_rows->rowCount();
}

bool RecordSet::bof() const
{
    // While adding or standing on a deleted row, neither bof nor eof is true.
    return !m_adding && !m_onDeleted && (m_position < 0 || m_rows->rowCount() == 0);
}

bool RecordSet::eof() const
{
    return !m_adding && !m_onDeleted && (m_position >= m_rows->rowCount() || m_rows->rowCount() == 0);
}

bool RecordSet::hasCurrentRow() const
{
    return !m_adding && !m_onDeleted && m_position >= 0 && m_position < m_rows->rowCount();
}

void RecordSet::moveFirst()
{
    if (!leaveRow())
        return;
    catchUp();
    setPosition(m_rows->rowCount() > 0 ? 0 : -1);
}

void RecordSet::moveLast()
{
    if (!leaveRow())
        return;
    catchUp();
    setPosition(m_rows->rowCount() - 1);
}

void RecordSet::moveNext()
{
    if (!leaveRow())
        return;
    catchUp();
    // From a deleted row, the next row is the one that took its place.
    setPosition(m_onDeleted ? qMin(m_position, m_rows->rowCount()) : qMin(m_position + 1, m_rows->rowCount()));
}

void RecordSet::movePrevious()
{
    if (!leaveRow())
        return;
    catchUp();
    // From row 0 this goes to -1, before the first row; from -1 it stays at -1.
    setPosition(qMax(m_position - 1, -1));
}

qint64 RecordSet::keyOf(int row) const
{
    const int column = m_rows->columnIndex(keyColumn);
    // Gives 0 when there is no ID column, the row is out of range, or the text is not a number.
    return column < 0 || row < 0 || row >= m_rows->rowCount() ? 0 : m_rows->text(row, column).toLongLong();
}

int RecordSet::rowOfKey(qint64 key) const
{
    // A key of 0 or less is never looked up; 0 means the record set has no key.
    return key > 0 ? m_rows->rowOfKey(m_rows->columnIndex(keyColumn), key) : -1;
}

qint64 RecordSet::currentKey() const
{
    return hasCurrentRow() ? keyOf(m_position) : 0;
}

void RecordSet::standOnKey(qint64 key)
{
    if (!leaveRow())
        return;
    catchUp();
    const int row = rowOfKey(key);
    if (row >= 0)
        setPosition(row);
}

void RecordSet::findKey(qint64 key)
{
    // Set first, so that when leaveRow() refuses, the find still reports no match.
    m_noMatch = true;
    if (!leaveRow())
        return;
    catchUp();
    const int row = rowOfKey(key);
    m_noMatch = row < 0;
    if (row >= 0)
        setPosition(row);
}

bool RecordSet::leaveRow()
{
    // This version never refuses. It only finishes a background read, so every move sees every
    // row.
    readAllRows();
    return true;
}

void RecordSet::showCurrentRow()
{
    // The previous row's edits are dropped before the viewers are told of the new row.
    forgetEdits();
    Q_EMIT currentRowChanged();
}

void RecordSet::setPosition(int position)
{
    m_position = position;
    m_onDeleted = false;
    m_adding = false;
    showCurrentRow();
}

QString RecordSet::fieldOfKey(qint64 key, const QString &column) const
{
    const int row = rowOfKey(key);
    const int index = m_rows->columnIndex(column);
    return row < 0 || index < 0 ? QString() : m_rows->text(row, index);
}

QString RecordSet::field(const QString &column) const
{
    if (!hasCurrentRow())
        return {};
    const int index = m_rows->columnIndex(column);
    return index < 0 ? QString() : m_rows->text(m_position, index);
}

QByteArray RecordSet::storedField(const QString &column) const
{
    if (!hasCurrentRow())
        return {};
    const int index = m_rows->columnIndex(column);
    if (index < 0)
        return {};
    // The cell's raw stored bytes, as against the text that field() gives.
    const std::string_view cell = m_rows->cell(m_position, index);
    return QByteArray(cell.data(), qsizetype(cell.size()));
}

} // namespace zorvatel::database
