#include "store/RecordSet.h"

#include "store/Database.h"
#include "store/RecordTable.h"
#include "store/Sql.h"

#include <QRegularExpression>

namespace zorvatel::store {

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

RecordSet::~RecordSet() = default;

bool RecordSet::run()
{
    m_error.clear();
    std::shared_ptr<const RecordTable> rows;
    if (!m_database || m_openedName != m_databaseName || m_database->isReadOnly() != m_readOnly) {
        m_openedName = m_databaseName;
        m_database = Database::open(m_databaseName, {m_readOnly, m_exclusive}, &m_error);
    }
    if (m_database)
        rows = m_database->query(queryText(m_recordSource), &m_error);
    m_rows = rows ? std::move(rows) : RecordTable::empty();
    return m_error.isEmpty();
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
    if (m_opened)
        storePendingEdits();
    m_opened = true;
    const bool ok = run();
    standAfterRun(m_rows->rowCount() > 0 ? 0 : -1, false);
    return ok;
}

int RecordSet::recordCount() const
{
    return m_rows->rowCount();
}

bool RecordSet::bof() const
{
    return !m_adding && !m_onDeleted && (m_position < 0 || recordCount() == 0);
}

bool RecordSet::eof() const
{
    return !m_adding && !m_onDeleted && (m_position >= recordCount() || recordCount() == 0);
}

bool RecordSet::hasCurrentRow() const
{
    return !m_adding && !m_onDeleted && m_position >= 0 && m_position < recordCount();
}

void RecordSet::moveFirst()
{
    storePendingEdits();
    setPosition(recordCount() > 0 ? 0 : -1);
}

void RecordSet::moveLast()
{
    storePendingEdits();
    setPosition(recordCount() - 1);
}

void RecordSet::moveNext()
{
    storePendingEdits();
    // From a deleted row, the next row is the one that took its place.
    setPosition(m_onDeleted ? qMin(m_position, recordCount()) : qMin(m_position + 1, recordCount()));
}

void RecordSet::movePrevious()
{
    storePendingEdits();
    setPosition(qMax(m_position - 1, -1));
}

qint64 RecordSet::keyOf(int row) const
{
    const int column = m_rows->columnIndex(keyColumn);
    return column < 0 || row < 0 || row >= recordCount() ? 0 : m_rows->text(row, column).toLongLong();
}

int RecordSet::rowOfKey(qint64 key) const
{
    const int column = m_rows->columnIndex(keyColumn);
    for (int row = 0; column >= 0 && key > 0 && row < recordCount(); ++row) {
        if (m_rows->text(row, column).toLongLong() == key)
            return row;
    }
    return -1;
}

qint64 RecordSet::bookmark() const
{
    return hasCurrentRow() ? keyOf(m_position) : 0;
}

void RecordSet::setBookmark(qint64 bookmark)
{
    storePendingEdits();
    const int row = rowOfKey(bookmark);
    if (row >= 0)
        setPosition(row);
}

void RecordSet::findFirst(const QString &condition)
{
    storePendingEdits();
    // Only a key is ever looked for; no condition text reaches the database.
    static const QRegularExpression byKey(QStringLiteral("^\\s*ID\\s*=\\s*([0-9]{1,18})\\s*$"));
    const QRegularExpressionMatch match = byKey.match(condition);
    const int row = match.hasMatch() ? rowOfKey(match.captured(1).toLongLong()) : -1;
    m_noMatch = row < 0;
    if (row >= 0)
        setPosition(row);
}

void RecordSet::addNew()
{
    storePendingEdits();
    m_adding = true;
    m_onDeleted = false;
    Q_EMIT currentRowChanged();
}

QString RecordSet::writableTable() const
{
    return !m_readOnly && m_database && tableName().match(m_recordSource).hasMatch() ? m_recordSource : QString();
}

bool RecordSet::deleteCurrent()
{
    storePendingEdits();
    const QString table = writableTable();
    if (table.isEmpty() || !hasCurrentRow()) {
        m_error = QStringLiteral("no row to delete");
        return false;
    }
    const int row = m_position;
    if (!m_database->execute(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedIdentifier(table), quotedIdentifier(keyColumn)),
            {keyOf(row)}, nullptr, &m_error))
        return false;
    run();
    standAfterRun(row, true);
    return true;
}

QList<FieldValue> RecordSet::editedValues() const
{
    // What the editors show that differs from the row: on a new row,
    // whatever is not empty.
    QList<FieldValue> edited;
    for (const RowEditor *editor : m_editors) {
        for (const FieldValue &shown : editor->shownValues()) {
            if (m_rows->columnIndex(shown.column) < 0 || shown.column == keyColumn)
                continue;
            if (m_adding ? !shown.value.isEmpty() : shown.value != field(shown.column))
                edited.append(shown);
        }
    }
    return edited;
}

void RecordSet::storePendingEdits()
{
    const QString table = writableTable();
    if (table.isEmpty() || (!m_adding && !hasCurrentRow()))
        return;

    const QList<FieldValue> edited = editedValues();
    const bool adding = m_adding;
    m_adding = false;
    if (edited.isEmpty())
        return;

    QStringList columns;
    QVariantList values;
    for (const FieldValue &value : edited) {
        columns << value.column;
        values << value.value;
    }
    qint64 key = adding ? 0 : keyOf(m_position);
    bool ok = false;
    if (adding) {
        ok = m_database->execute(insertStatement(table, columns), values, &key, &m_error);
    } else {
        QStringList assignments;
        for (const QString &column : std::as_const(columns))
            assignments << quotedIdentifier(column) + QStringLiteral(" = ?");
        values << key;
        ok = m_database->execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(quotedIdentifier(table), assignments.join(QStringLiteral(", ")), quotedIdentifier(keyColumn)),
            values, nullptr, &m_error);
    }
    if (!ok)
        return;
    // Read the rows again and stand on the row just written.
    run();
    m_position = rowOfKey(key);
    if (m_position < 0)
        m_position = recordCount() > 0 ? 0 : -1;
    Q_EMIT refreshed();
}

void RecordSet::setPosition(int position)
{
    m_position = position;
    m_onDeleted = false;
    m_adding = false;
    Q_EMIT currentRowChanged();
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

} // namespace zorvatel::store
