#include "database/RecordSet.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "database/Sql.h"

#include <algorithm>

// The record set's writing: edits stored when the row is left, new rows,
// deletions, each written only where the row is still as it was read.

namespace zorvatel::database {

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
        return m_adding ? shown.value.isEmpty() : !shown.edited || shown.value == storedField(shown.column);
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
    const Written written = writeEdits(table, edited);
    if (written.outcome == Written::Failed) {
        m_rows = rowsBefore;
        Q_EMIT storeFailed();
        return false;
    }
    standOnWritten(written, shownKey);
    return true;
}

RecordSet::Written RecordSet::writeEdits(const QString &table, const QList<FieldValue> &edited)
{
    // One transaction, begun as a writer: nobody writes between reading
    // how the row is and writing it.
    Written written;
    if (!m_database->run(QStringLiteral("BEGIN IMMEDIATE"), &m_error)) {
        m_errorCode = m_database->lastErrorCode();
        return written;
    }
    written = m_adding ? insertRow(table, edited) : updateRow(table, edited);
    if (written.outcome == Written::Failed || !m_database->run(QStringLiteral("COMMIT"), &m_error)) {
        if (written.outcome != Written::Failed)
            m_errorCode = m_database->lastErrorCode();
        m_database->run(QStringLiteral("ROLLBACK"), nullptr);
        written.outcome = Written::Failed;
    }
    return written;
}

void RecordSet::standOnWritten(const Written &written, qint64 shownKey)
{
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
    return keepChangedEdit(table, edited, key);
}

RecordSet::Written RecordSet::keepChangedEdit(const QString &table, const QList<FieldValue> &edited, qint64 key)
{
    Written written;
    // How is the row now?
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
            return column >= 0 && now->cell(0, column) == std::string_view(field.value.constData(), field.value.size());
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

bool RecordSet::patchRow(int row, const QStringList &columns, const QVariantList &values, qint64 key)
{
    QList<QByteArray> cells;
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const QString &name = m_rows->columnNames().at(c);
        const qsizetype edited = columns.indexOf(name);
        if (name == keyColumn)
            cells << QByteArray::number(key);
        else if (edited >= 0)
            cells << values.at(edited).toByteArray();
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

} // namespace zorvatel::database
