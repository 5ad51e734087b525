/*
 * Adapts the rows of a Data source to Qt views. DataListModel lists one named column and carries
 * another as a bound value, while DataGridModel shows every column with a sortable row order. Each
 * model holds a shared pointer to the source's last RecordTable, falling back to an empty table so
 * it is never null. Each model reloads with a full reset whenever the source emits refreshed().
 * Grid sorting leaves the table untouched and keeps a permutation of row indices that data() reads
 * through.
 */
#include "directories/DataModels.h"

#include "directories/Data.h"
#include "directories/GridSort.h"
#include "directories/RecordTable.h"

#include <numeric>

namespace zorvatel::directories {

DataListModel::DataListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(RecordTable::empty())
{
}

void DataListModel::setSource(Data *source, const QString &listField, const QString &boundColumn)
{
    // Dropping every connection from the old source stops its refreshed() from reloading this
    // model after the switch.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_listField = listField;
    m_boundColumn = boundColumn;
    if (source)
        connect(source, &Data::refreshed, this, &DataListModel::reload);
    reload();
}

void DataListModel::reload()
{
    beginResetModel();
    m_rows = m_source ? m_source->rows() : RecordTable::empty();
    // A negative index is treated by rowCount and the text getters as an absent column, so a
    // missing list field empties the list.
    m_listIndex = m_rows->columnIndex(m_listField);
    m_boundIndex = m_rows->columnIndex(m_boundColumn);
    endResetModel();
}

int DataListModel::rowCount(const QModelIndex &parent) const
{
    // Without the shown column there is nothing to list.
    return parent.isValid() || m_listIndex < 0 ? 0 : m_rows->rowCount();
}

QString DataListModel::shownText(int row) const
{
    return m_listIndex < 0 ? QString() : m_rows->text(row, m_listIndex);
}

QString DataListModel::boundText(int row) const
{
    return m_boundIndex < 0 ? QString() : m_rows->text(row, m_boundIndex);
}

QVariant DataListModel::data(const QModelIndex &index, int role) const
{
    // The row check also rejects indices kept from before a reset that shrank the rows.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: // a long name does not fit the narrow list
        return shownText(index.row());
    case BoundValueRole:
        return boundText(index.row());
    default:
        return {};
    }
}

DataGridModel::DataGridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(RecordTable::empty())
{
}

void DataGridModel::setSource(Data *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &Data::refreshed, this, &DataGridModel::reload);
    reload();
}

void DataGridModel::reload()
{
    beginResetModel();
    m_rows = m_source ? m_source->rows() : RecordTable::empty();
    // A new table makes the old permutation meaningless, so rows go back to source order.
    m_order.clear();
    endResetModel();
}

int DataGridModel::sourceRow(int row) const
{
    // An empty order means unsorted: view row n is table row n.
    return m_order.empty() ? row : static_cast<int>(m_order[static_cast<size_t>(row)]);
}

void DataGridModel::sortBy(const std::vector<int> &columns)
{
    std::vector<int> valid;
    for (int column : columns) {
        if (column >= 0 && column < columnCount())
            valid.push_back(column);
    }
    // Fewer than two rows cannot change order, and no valid column gives nothing to sort by.
    // Either way the layout signals are skipped.
    if (valid.empty() || rowCount() < 2)
        return;
    // The current order is passed in, so a later sort starts from the earlier one's arrangement.
    // Unsorted, three rows start as {0, 1, 2}.
    std::vector<uint32_t> order = m_order;
    if (order.empty()) {
        order.resize(static_cast<size_t>(rowCount()));
        std::iota(order.begin(), order.end(), 0u);
    }
    // The rows move under the views' selections, which stay where they are.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_order = sortRows(*m_rows, order, valid);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows->rowCount();
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows->columnCount();
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows->text(sourceRow(index.row()), index.column());
    return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_rows->columnCount())
        return m_rows->columnNames().at(section);
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    // Display only: selectable, never editable.
    return index.isValid() && index.model() == this ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zorvatel::directories
