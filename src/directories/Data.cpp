#include "directories/Data.h"

#include "directories/Database.h"
#include "directories/RecordTable.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace zorvatel::directories {

namespace {

// A record source is a query, or the bare name of a table that stands for
// all of its rows.
QString queryText(const QString &recordSource)
{
    static const QRegularExpression tableName(QStringLiteral("^[\\p{L}\\p{N}_]+$"));
    if (tableName.match(recordSource).hasMatch())
        return QStringLiteral("SELECT * FROM \"%1\"").arg(recordSource);
    return recordSource;
}

void show(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0); // long values show their beginning
}

} // namespace

Data::Data(QWidget *form)
    : QObject(form)
    , m_rows(RecordTable::empty())
{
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
    // The window has run its load step by the time it is first shown; that is
    // when its sources open, before anything is painted.
    if (event->type() == QEvent::Show && watched == parent()) {
        watched->removeEventFilter(this);
        if (!m_opened)
            refresh();
    }
    return QObject::eventFilter(watched, event);
}

bool Data::refresh()
{
    m_opened = true;
    m_error.clear();
    m_rows = RecordTable::empty();

    std::shared_ptr<const RecordTable> rows;
    if (!m_database || m_openedName != m_databaseName || m_database->isReadOnly() != m_readOnly) {
        m_openedName = m_databaseName;
        m_database = Database::open(m_databaseName, {m_readOnly, m_exclusive}, &m_error);
    }
    if (m_database)
        rows = m_database->query(queryText(m_recordSource), &m_error);
    if (rows)
        m_rows = std::move(rows);

    m_position = m_rows->rowCount() > 0 ? 0 : -1;
    showCurrentRow();
    Q_EMIT refreshed();
    Q_EMIT positionChanged();
    return m_error.isEmpty();
}

int Data::recordCount() const
{
    return m_rows->rowCount();
}

bool Data::bof() const
{
    return m_position < 0 || recordCount() == 0;
}

bool Data::eof() const
{
    return m_position >= recordCount() || recordCount() == 0;
}

void Data::moveFirst()
{
    setPosition(recordCount() > 0 ? 0 : -1);
}

void Data::moveLast()
{
    setPosition(recordCount() - 1);
}

void Data::moveNext()
{
    setPosition(qMin(m_position + 1, recordCount()));
}

void Data::movePrevious()
{
    setPosition(qMax(m_position - 1, -1));
}

void Data::setBookmark(int bookmark)
{
    if (bookmark >= 0 && bookmark < recordCount())
        setPosition(bookmark);
}

void Data::setPosition(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    showCurrentRow();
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
    m_bindings.append({box, dataField});
    if (m_opened)
        show(box, field(dataField));
}

void Data::showCurrentRow()
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.box)
            show(binding.box, field(binding.dataField));
    }
}

} // namespace zorvatel::directories
