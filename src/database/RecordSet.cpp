#include "database/RecordSet.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "database/Sql.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <algorithm>

namespace zorvatel::database {

namespace {

const QString keyColumn = QStringLiteral("ID");

const QRegularExpression &tableName()
{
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

RecordSet::RecordSet(QObject *parent)
    : QObject(parent)
    , m_rows(RecordTable::empty())
{
}

RecordSet::~RecordSet()
{
    if (m_background.valid())
        m_background.wait();
}

bool RecordSet::openDatabase()
{
    m_error.clear();
    m_errorCode = 0;
    if (!m_database || m_openedName != m_databaseName || m_database->isReadOnly() != m_readOnly) {
        m_openedName = m_databaseName;
        m_database =
            Database::open(m_databaseName, Database::Options().writable(!m_readOnly).exclusiveLock(m_exclusive),
                           &m_error, &m_errorCode);
    }
    return m_database != nullptr;
}

bool RecordSet::run()
{
    std::shared_ptr<const RecordTable> rows;
    if (openDatabase()) {
        rows = m_database->query(queryText(m_recordSource), &m_error);
        if (!rows)
            m_errorCode = m_database->lastErrorCode();
    }
    m_rows = rows ? std::move(rows) : RecordTable::empty();
    return m_error.isEmpty();
}

bool RecordSet::runFirstRowFirst()
{
    if (!openDatabase()) {
        m_rows = RecordTable::empty();
        return false;
    }
    // The rows are read on a connection of the thread's own; the first one
    // is handed over while the others are still being read.
    auto first = std::make_shared<std::promise<ReadResult>>();
    std::future<ReadResult> firstRead = first->get_future();
    m_background =
        std::async(std::launch::async, [this, first, path = m_databaseName, sql = queryText(m_recordSource)] {
            ReadResult all;
            bool handedOver = false;
            if (auto db = Database::open(path, Database::Options().ownConnection(), &all.error, &all.errorCode)) {
                all.rows = db->query(sql, &all.error, [&](std::shared_ptr<const RecordTable> row) {
                    first->set_value({std::move(row), {}, 0, false});
                    handedOver = true;
                });
                if (!all.rows)
                    all.errorCode = db->lastErrorCode();
            }
            if (handedOver)
                QMetaObject::invokeMethod(
                    this, [this] { readAllRows(); }, Qt::QueuedConnection);
            else
                first->set_value(all);
            return all;
        });
    ReadResult result = firstRead.get();
    if (result.complete)
        m_background.get();
    m_error = result.error;
    m_errorCode = result.errorCode;
    m_rows = result.rows ? std::move(result.rows) : RecordTable::empty();
    return m_error.isEmpty();
}

void RecordSet::readAllRows()
{
    if (!m_background.valid())
        return;
    ReadResult all = m_background.get();
    m_error = all.error;
    m_errorCode = all.errorCode;
    if (all.rows) {
        // The first row stands where it stood: both came from one read.
        m_rows = std::move(all.rows);
        Q_EMIT refreshed();
    } else {
        m_rows = RecordTable::empty();
        standAfterRun(-1, false);
    }
}

void RecordSet::standAfterRun(int position, bool onDeleted)
{
    m_position = position;
    m_onDeleted = onDeleted;
    m_adding = false;
    Q_EMIT currentRowChanged();
    Q_EMIT refreshed();
}

bool RecordSet::refresh()
{
    if (m_opened && !storePendingEdits())
        return false;
    m_opened = true;
    const bool ok = m_rowsInBackground ? runFirstRowFirst() : run();
    standAfterRun(m_rows->rowCount() > 0 ? 0 : -1, false);
    return ok;
}

bool RecordSet::requery()
{
    if (!m_opened)
        return refresh();
    if (!storePendingEdits())
        return false;
    const qint64 key = bookmark();
    const bool ok = run();
    const int row = rowOfKey(key);
    standAfterRun(row >= 0 ? row : (m_rows->rowCount() > 0 ? 0 : -1), false);
    return ok;
}

void RecordSet::showRows(std::shared_ptr<const RecordTable> rows)
{
    readAllRows();
    m_opened = true;
    m_error.clear();
    m_errorCode = 0;
    m_rows = rows ? std::move(rows) : RecordTable::empty();
    standAfterRun(m_rows->rowCount() > 0 ? 0 : -1, false);
}

RecordSet::Failure RecordSet::lastFailure() const
{
    return failureOf(m_errorCode, m_error);
}

int RecordSet::recordCount()
{
    readAllRows();
    return m_rows->rowCount();
}

bool RecordSet::bof() const
{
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
    if (!storePendingEdits())
        return;
    setPosition(m_rows->rowCount() > 0 ? 0 : -1);
}

void RecordSet::moveLast()
{
    if (!storePendingEdits())
        return;
    setPosition(m_rows->rowCount() - 1);
}

void RecordSet::moveNext()
{
    if (!storePendingEdits())
        return;
    // From a deleted row, the next row is the one that took its place.
    setPosition(m_onDeleted ? qMin(m_position, m_rows->rowCount()) : qMin(m_position + 1, m_rows->rowCount()));
}

void RecordSet::movePrevious()
{
    if (!storePendingEdits())
        return;
    setPosition(qMax(m_position - 1, -1));
}

qint64 RecordSet::keyOf(int row) const
{
    const int column = m_rows->columnIndex(keyColumn);
    return column < 0 || row < 0 || row >= m_rows->rowCount() ? 0 : m_rows->text(row, column).toLongLong();
}

int RecordSet::rowOfKey(qint64 key) const
{
    return key > 0 ? m_rows->rowOfKey(m_rows->columnIndex(keyColumn), key) : -1;
}

qint64 RecordSet::bookmark() const
{
    return hasCurrentRow() ? keyOf(m_position) : 0;
}

void RecordSet::setBookmark(qint64 bookmark)
{
    if (!storePendingEdits())
        return;
    const int row = rowOfKey(bookmark);
    if (row >= 0)
        setPosition(row);
}

void RecordSet::findKey(qint64 key)
{
    m_noMatch = true;
    if (!storePendingEdits())
        return;
    const int row = rowOfKey(key);
    m_noMatch = row < 0;
    if (row >= 0)
        setPosition(row);
}

void RecordSet::addNew()
{
    if (!storePendingEdits())
        return;
    m_adding = true;
    m_onDeleted = false;
    Q_EMIT currentRowChanged();
}

QString RecordSet::writableTable() const
{
    return !m_readOnly && m_database && tableName().match(m_recordSource).hasMatch() ? m_recordSource : QString();
}

void RecordSet::cancelNew()
{
    if (m_adding)
        setPosition(m_position);
}

void RecordSet::discardEdits()
{
    if (m_adding)
        cancelNew();
    else
        Q_EMIT currentRowChanged(); // the editors show the row as stored
}

bool RecordSet::deleteCurrent()
{
    if (!storePendingEdits())
        return false;
    const QString table = writableTable();
    if (table.isEmpty() || !hasCurrentRow()) {
        m_error = QStringLiteral("no row to delete");
        return false;
    }
    if (!write(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedIdentifier(table), quotedIdentifier(keyColumn)),
               {keyOf(m_position)}, nullptr))
        return false;
    forgetDeletedRow();
    return true;
}

QList<FieldValue> RecordSet::storableValues() const
{
    QList<FieldValue> storable;
    for (const RowEditor *editor : m_editors) {
        for (const FieldValue &shown : editor->shownValues()) {
            if (m_rows->columnIndex(shown.column) >= 0 && shown.column != keyColumn)
                storable.append(shown);
        }
    }
    return storable;
}

QList<FieldValue> RecordSet::editedValues() const
{
    // What the user has changed in the editors and differs from the row:
    // on a new row, whatever is not empty.
    QList<FieldValue> edited = storableValues();
    edited.removeIf([this](const FieldValue &shown) {
        return m_adding ? shown.value.isEmpty() : !shown.edited || shown.value == field(shown.column);
    });
    return edited;
}

bool RecordSet::write(const QString &sql, const QVariantList &values, qint64 *insertedId)
{
    if (m_database->execute(sql, values, insertedId, &m_error))
        return true;
    m_errorCode = m_database->lastErrorCode();
    return false;
}

bool RecordSet::storePendingEdits()
{
    // Whatever leaves the row comes here first, and needs all the rows.
    readAllRows();
    const QString table = writableTable();
    if (table.isEmpty() || (!m_adding && !hasCurrentRow()))
        return true;

    const QList<FieldValue> edited = editedValues();
    if (edited.isEmpty()) {
        m_adding = false;
        return true;
    }

    const qint64 shownKey = m_adding ? 0 : keyOf(m_position);
    // Patched as the write goes; as they were when it does not commit.
    const std::shared_ptr<const RecordTable> rowsBefore = m_rows;
    Written written;
    if (!m_database->run(QStringLiteral("BEGIN IMMEDIATE"), &m_error)) {
        m_errorCode = m_database->lastErrorCode();
    } else {
        written = m_adding ? insertRow(table, edited) : updateRow(table, edited);
        if (written.outcome == Written::Failed || !m_database->run(QStringLiteral("COMMIT"), &m_error)) {
            if (written.outcome != Written::Failed)
                m_errorCode = m_database->lastErrorCode();
            m_database->run(QStringLiteral("ROLLBACK"), nullptr);
            written.outcome = Written::Failed;
        }
    }
    if (written.outcome == Written::Failed) {
        m_rows = rowsBefore;
        Q_EMIT storeFailed();
        return false;
    }
    m_adding = false;
    for (RowEditor *editor : std::as_const(m_editors))
        editor->valuesStored();
    // The rows in memory as the table holds them now: patched with what
    // was written, or read again when another program changed them.
    if (!written.rowsPatched)
        run();
    m_position = rowOfKey(written.key);
    if (m_position < 0)
        m_position = m_rows->rowCount() > 0 ? 0 : -1;
    Q_EMIT refreshed();
    if (written.outcome == Written::KeptAsNewRow) {
        Q_EMIT currentRowChanged();
        Q_EMIT editKeptAsNewRow(shownKey, written.key);
    }
    return true;
}

QString RecordSet::unchangedCondition(QVariantList *values) const
{
    // Every column as it was read: the text of its value, none for NULL.
    QStringList unchanged{quotedIdentifier(keyColumn) + QStringLiteral(" = ?")};
    values->append(keyOf(m_position));
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const QString &name = m_rows->columnNames().at(c);
        if (name == keyColumn)
            continue;
        unchanged << QStringLiteral("IFNULL(CAST(%1 AS TEXT), '') = ?").arg(quotedIdentifier(name));
        const std::string_view cell = m_rows->cell(m_position, c);
        values->append(QByteArray(cell.data(), qsizetype(cell.size())));
    }
    return unchanged.join(QStringLiteral(" AND "));
}

RecordSet::Written RecordSet::insertRow(const QString &table, const QList<FieldValue> &fields)
{
    QStringList columns;
    QVariantList values;
    for (const FieldValue &field : fields) {
        columns << field.column;
        values << field.value;
    }
    Written written;
    if (!write(insertStatement(table, columns), values, &written.key))
        return written;
    written.outcome = Written::Stored;
    // A new row has the highest key, and the table yields it last.
    const int last = m_rows->rowCount() - 1;
    if (last < 0 || keyOf(last) < written.key)
        written.rowsPatched = patchRow(m_rows->rowCount(), columns, values, written.key);
    return written;
}

RecordSet::Written RecordSet::updateRow(const QString &table, const QList<FieldValue> &edited)
{
    // Written only where the row is still what was read: a change another
    // program made meanwhile is never overwritten.
    const qint64 key = keyOf(m_position);
    QStringList columns;
    QStringList assignments;
    QVariantList values;
    for (const FieldValue &field : edited) {
        columns << field.column;
        assignments << quotedIdentifier(field.column) + QStringLiteral(" = ?");
        values << field.value;
    }
    const QString condition = unchangedCondition(&values);
    Written written;
    if (!write(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(quotedIdentifier(table), assignments.join(QStringLiteral(", ")), condition),
               values, nullptr))
        return written;
    if (m_database->changes() > 0) {
        written.outcome = Written::Stored;
        written.key = key;
        written.rowsPatched = patchRow(m_position, columns, QVariantList(values.mid(0, columns.size())), key);
        return written;
    }

    // Deleted or changed meanwhile: how is the row now?
    const auto now = m_database->query(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3")
                                           .arg(quotedIdentifier(table), quotedIdentifier(keyColumn))
                                           .arg(key),
                                       &m_error);
    if (!now) {
        m_errorCode = m_database->lastErrorCode();
        return written;
    }
    QList<FieldValue> kept = storableValues();
    if (now->rowCount() > 0) {
        const bool alreadySo = std::all_of(edited.begin(), edited.end(), [&](const FieldValue &field) {
            const int column = now->columnIndex(field.column);
            return column >= 0 && now->text(0, column) == field.value;
        });
        if (alreadySo) {
            // The other program wrote just what the user did.
            written.outcome = Written::Stored;
            written.key = key;
            return written;
        }
        if (m_keepChangedEdit)
            kept = m_keepChangedEdit(kept);
    }
    // What the user wrote is kept, as a new row beside the other's.
    written = insertRow(table, kept);
    if (written.outcome == Written::Stored)
        written.outcome = Written::KeptAsNewRow;
    written.rowsPatched = false;
    return written;
}

RecordSet::DeleteOutcome RecordSet::deleteCurrentIfUnchanged()
{
    if (!storePendingEdits())
        return DeleteOutcome::Failed;
    const QString table = writableTable();
    if (table.isEmpty() || !hasCurrentRow()) {
        m_error = QStringLiteral("no row to delete");
        return DeleteOutcome::Failed;
    }
    QVariantList values;
    const QString condition = unchangedCondition(&values);
    if (!write(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedIdentifier(table), condition), values, nullptr))
        return DeleteOutcome::Failed;
    if (m_database->changes() == 0) {
        const auto now = m_database->query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = %3")
                                               .arg(quotedIdentifier(keyColumn), quotedIdentifier(table))
                                               .arg(keyOf(m_position)),
                                           &m_error);
        if (!now) {
            m_errorCode = m_database->lastErrorCode();
            return DeleteOutcome::Failed;
        }
        if (now->rowCount() > 0)
            return DeleteOutcome::ChangedElsewhere;
    }
    forgetDeletedRow();
    return DeleteOutcome::Deleted;
}

void RecordSet::forgetDeletedRow()
{
    // The row leaves the rows in memory as it left the table.
    const int row = m_position;
    if (auto rows = m_rows->withoutRow(row))
        m_rows = std::move(rows);
    else
        run();
    standAfterRun(row, true);
}

void RecordSet::setKeepChangedEdit(std::function<QList<FieldValue>(QList<FieldValue>)> asNewRow)
{
    m_keepChangedEdit = std::move(asNewRow);
}

bool RecordSet::patchRow(int row, const QStringList &columns, const QVariantList &values, qint64 key)
{
    QList<QByteArray> cells;
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const QString &name = m_rows->columnNames().at(c);
        const qsizetype edited = columns.indexOf(name);
        if (name == keyColumn)
            cells << QByteArray::number(key);
        else if (edited >= 0)
            cells << values.at(edited).toString().toUtf8();
        else if (row < m_rows->rowCount())
            cells << QByteArray(m_rows->cell(row, c).data(), qsizetype(m_rows->cell(row, c).size()));
        else
            cells << QByteArray();
    }
    auto rows = row < m_rows->rowCount() ? m_rows->withRowReplaced(row, cells) : m_rows->withRowAppended(cells);
    if (!rows)
        return false;
    m_rows = std::move(rows);
    return true;
}

void RecordSet::setPosition(int position)
{
    m_position = position;
    m_onDeleted = false;
    m_adding = false;
    Q_EMIT currentRowChanged();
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

void RecordSet::addEditor(RowEditor *editor)
{
    if (editor && !m_editors.contains(editor))
        m_editors.append(editor);
}

void RecordSet::removeEditor(RowEditor *editor)
{
    m_editors.removeAll(editor);
}

} // namespace zorvatel::database
