/*
 * Binds a window's text boxes to the rows of a record source and moves through them like a cursor.
 * run() reads every row of the source into one table; m_position is the current row, and m_adding
 * and m_onDeleted mark two states in which the boxes show no stored row. Leaving a row, by moving,
 * deleting, refreshing or closing the window, first writes the boxes that changed back to a bare
 * table source, then reads all the rows again and stands on the row written. The sources open when
 * the watched window is first shown.
 */
#include "directories/Data.h"

#include "directories/Database.h"
#include "directories/RecordTable.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWidget>

namespace zorvatel::directories {

namespace {

const QString keyColumn = QStringLiteral("ID");

const QRegularExpression &tableName()
{
    // Letters, digits and underscore only, in any script, so PSČ matches but anything with a
    // space, quote or punctuation does not.
    static const QRegularExpression name(QStringLiteral("^[\\p{L}\\p{N}_]+$"));
    return name;
}

// A record source is a query, or the bare name of a table that stands for
// all of its rows.
QString queryText(const QString &recordSource)
{
    // The pattern allows no quote, so the bare name goes between double quotes without doubling
    // any.
    if (tableName().match(recordSource).hasMatch())
        return QStringLiteral("SELECT * FROM \"%1\"").arg(recordSource);
    return recordSource;
}

QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->toPlainText();
    return {};
}

void showText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        line->setCursorPosition(0); // long values show their beginning
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        plain->setPlainText(text);
    }
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QStringLiteral("\""), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

} // namespace

Data::Data(QWidget *form)
    : QObject(form)
    , m_rows(RecordTable::empty())
{
    // Only this constructor watches a window; a Data made with the other one opens only when
    // refresh() is called.
    if (form)
        form->installEventFilter(this);
}

Data::Data(QObject *parent)
    : QObject(parent)
    , m_rows(RecordTable::empty())
{
}

Data::~Data() = default;

bool Data::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        // The window has run its load step by the time it is first shown;
        // that is when its sources open, before anything is painted.
        if (event->type() == QEvent::Show && !m_opened)
            refresh();
        // What the boxes show is kept when the window closes.
        else if (event->type() == QEvent::Close)
            leaveRow();
    }
    return QObject::eventFilter(watched, event);
}

bool Data::run()
{
    m_error.clear();
    std::shared_ptr<const RecordTable> rows;
    // The connection is reopened only when the database name or the read-only setting differs from
    // the open one; otherwise each run reuses it.
    if (!m_database || m_openedName != m_databaseName || m_database->isReadOnly() != m_readOnly) {
        m_openedName = m_databaseName;
        m_database = Database::open(m_databaseName, {m_readOnly, m_exclusive}, &m_error);
    }
    if (m_database)
        rows = m_database->query(queryText(m_recordSource), &m_error);
    // A failed read leaves an empty table, never null, so every other method uses m_rows without a
    // check.
    m_rows = rows ? std::move(rows) : RecordTable::empty();
    // Success is the absence of error text, which also covers a failed open.
    return m_error.isEmpty();
}

bool Data::refresh()
{
    if (m_opened)
        leaveRow();
    m_opened = true;
    const bool ok = run();
    // Stands on the first row, or on -1 when there are none.
    m_position = m_rows->rowCount() > 0 ? 0 : -1;
    m_onDeleted = false;
    m_adding = false;
    showCurrentRow();
    Q_EMIT refreshed();
    Q_EMIT positionChanged();
    return ok;
}

int Data::recordCount() const
{
    return m_rows->rowCount();
}

bool Data::bof() const
{
    // While adding or standing on a deleted row, the cursor is neither before the first nor after
    // the last row.
    return !m_adding && !m_onDeleted && (m_position < 0 || recordCount() == 0);
}

bool Data::eof() const
{
    return !m_adding && !m_onDeleted && (m_position >= recordCount() || recordCount() == 0);
}

bool Data::hasCurrentRow() const
{
    return !m_adding && !m_onDeleted && m_position >= 0 && m_position < recordCount();
}

void Data::moveFirst()
{
    leaveRow();
    setPosition(recordCount() > 0 ? 0 : -1);
}

void Data::moveLast()
{
    leaveRow();
    setPosition(recordCount() - 1);
}

// After row 3 of 10 is deleted, 9 rows remain and moveNext stays at 3, the former row 4; otherwise
// from row 3 it goes to 4. Either way it stops at recordCount(), which is eof.
void Data::moveNext()
{
    leaveRow();
    // From a deleted row, the next row is the one that took its place.
    setPosition(m_onDeleted ? qMin(m_position, recordCount()) : qMin(m_position + 1, recordCount()));
}

void Data::movePrevious()
{
    leaveRow();
    // Never below -1, which is bof.
    setPosition(qMax(m_position - 1, -1));
}

qint64 Data::keyOf(int row) const
{
    const int column = m_rows->columnIndex(keyColumn);
    // 0 stands for no key: no ID column, a row out of range, or ID text that is not a number.
    return column < 0 || row < 0 || row >= recordCount() ? 0 : m_rows->text(row, column).toLongLong();
}

int Data::rowOfKey(qint64 key) const
{
    const int column = m_rows->columnIndex(keyColumn);
    // A linear scan; a key of 0 or below is never looked for, so a bookmark of 0 matches no row.
    for (int row = 0; column >= 0 && key > 0 && row < recordCount(); ++row) {
        if (m_rows->text(row, column).toLongLong() == key)
            return row;
    }
    return -1;
}

qint64 Data::bookmark() const
{
    return hasCurrentRow() ? keyOf(m_position) : 0;
}

void Data::setBookmark(qint64 bookmark)
{
    leaveRow();
    const int row = rowOfKey(bookmark);
    // An unknown key leaves the position where it was.
    if (row >= 0)
        setPosition(row);
}

void Data::findFirst(const QString &condition)
{
    leaveRow();
    // Only a key is ever looked for; no condition text reaches the database.
    static const QRegularExpression byKey(QStringLiteral("^\\s*ID\\s*=\\s*([0-9]{1,18})\\s*$"));
    const QRegularExpressionMatch match = byKey.match(condition);
    // ID = 42 looks up key 42; any other condition, such as one on a name, matches no row, so
    // m_noMatch is set and the position stays.
    const int row = match.hasMatch() ? rowOfKey(match.captured(1).toLongLong()) : -1;
    m_noMatch = row < 0;
    if (row >= 0)
        setPosition(row);
}

void Data::addNew()
{
    leaveRow();
    m_adding = true;
    m_onDeleted = false;
    // The boxes show empty text, since hasCurrentRow() is false while adding.
    showCurrentRow();
    Q_EMIT positionChanged();
}

QString Data::writableTable() const
{
    // Writes go only to a bare table source on an open, writable database; a query source gives an
    // empty name, which stops every write.
    return !m_readOnly && m_database && tableName().match(m_recordSource).hasMatch() ? m_recordSource : QString();
}

bool Data::deleteCurrent()
{
    // Pending edits are written first, which may read the rows again and move the position before
    // the row to delete is taken.
    leaveRow();
    const QString table = writableTable();
    if (table.isEmpty() || !hasCurrentRow()) {
        m_error = QStringLiteral("no row to delete");
        return false;
    }
    const int row = m_position;
    if (!m_database->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table), quoted(keyColumn)),
                             {QString::number(keyOf(row))}, nullptr, &m_error))
        return false;
    run();
    // The position keeps the deleted row's index, now held by the row after it; m_onDeleted keeps
    // the boxes empty until the next move.
    m_position = row;
    m_onDeleted = true;
    showCurrentRow();
    Q_EMIT refreshed();
    Q_EMIT positionChanged();
    return true;
}

void Data::leaveRow()
{
    const QString table = writableTable();
    // Nothing to write for a read-only or query source, or when standing on no row and not adding.
    if (table.isEmpty() || (!m_adding && !hasCurrentRow()))
        return;

    QStringList columns;
    QStringList values;
    for (const Binding &binding : std::as_const(m_bindings)) {
        // Boxes that are gone, columns the table lacks and the key column are never written.
        if (!binding.box || m_rows->columnIndex(binding.dataField) < 0 || binding.dataField == keyColumn)
            continue;
        const QString shown = boxText(binding.box);
        // A new row takes only boxes with text; an existing row only boxes whose text differs from
        // its stored cell.
        if (m_adding ? !shown.isEmpty() : shown != field(binding.dataField)) {
            columns << binding.dataField;
            values << shown;
        }
    }
    const bool adding = m_adding;
    // Adding ends here even when nothing is written, so a new row with every box empty is dropped.
    m_adding = false;
    if (columns.isEmpty())
        return;

    qint64 key = adding ? 0 : keyOf(m_position);
    bool ok = false;
    if (adding) {
        QStringList marks;
        for (QString &column : columns) {
            column = quoted(column);
            marks << QStringLiteral("?");
        }
        // key goes to execute with the INSERT; after the re-read below, the position follows it.
        ok = m_database->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(quoted(table), columns.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))),
                                 values, &key, &m_error);
    } else {
        QStringList assignments;
        for (const QString &column : std::as_const(columns))
            assignments << quoted(column) + QStringLiteral(" = ?");
        // The key is bound last, for the WHERE clause that follows the SET values.
        values << QString::number(key);
        ok = m_database->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                     .arg(quoted(table), assignments.join(QStringLiteral(", ")), quoted(keyColumn)),
                                 values, nullptr, &m_error);
    }
    // A failed write keeps its error text and leaves the rows and position as they were.
    if (!ok)
        return;
    // Read the rows again and stand on the row just written.
    run();
    // When the written row is not found by its key, the first row is taken instead.
    m_position = rowOfKey(key);
    if (m_position < 0)
        m_position = recordCount() > 0 ? 0 : -1;
    Q_EMIT refreshed();
}

void Data::setPosition(int position)
{
    // Leaving the adding or deleted state counts as a move even at the same index, so
    // positionChanged is still emitted.
    const bool changed = position != m_position || m_onDeleted || m_adding;
    m_position = position;
    m_onDeleted = false;
    m_adding = false;
    showCurrentRow();
    if (changed)
        Q_EMIT positionChanged();
}

QString Data::field(const QString &column) const
{
    if (!hasCurrentRow())
        return {};
    const int index = m_rows->columnIndex(column);
    return index < 0 ? QString() : m_rows->text(m_position, index);
}

void Data::bind(QLineEdit *box, const QString &dataField)
{
    bindBox(box, dataField);
}

void Data::bind(QPlainTextEdit *box, const QString &dataField)
{
    bindBox(box, dataField);
}

void Data::bindBox(QWidget *box, const QString &dataField)
{
    m_bindings.append({box, dataField});
    // Before the sources open, the box is filled at the first refresh instead.
    if (m_opened)
        showText(box, field(dataField));
}

void Data::showCurrentRow()
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.box)
            showText(binding.box, field(binding.dataField));
    }
}

} // namespace zorvatel::directories
