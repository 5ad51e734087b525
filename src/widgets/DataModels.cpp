#include "widgets/DataModels.h"

#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "search/GridSort.h"
#include "widgets/WindowKit.h"

#include <algorithm>
#include <numeric>

namespace zorvatel::widgets {

using database::RecordTable;

namespace {

// A view shows at most this much of a value; the detail boxes show it all.
constexpr qsizetype shownLength = 1000;

} // namespace

void RowsFeed::follow(database::RecordSet *source, QObject *receiver, Reload reload, Patch patch)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    if (source) {
        using database::RecordSet;
        m_connections << QObject::connect(source, &RecordSet::refreshed, receiver,
                                          [source, reload] { reload(source->rows()); });
        const auto told = [source, reload, patch](int row, Change change) {
            if (patch)
                patch(source->rows(), row, change);
            else
                reload(source->rows());
        };
        m_connections << QObject::connect(source, &RecordSet::rowWritten, receiver,
                                          [told](int row) { told(row, Change::Written); });
        m_connections << QObject::connect(source, &RecordSet::rowRemoved, receiver,
                                          [told](int row) { told(row, Change::Removed); });
    }
    reload(source ? source->rows() : RecordTable::empty());
}

DataListModel::DataListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(RecordTable::empty())
{
}

void DataListModel::setSource(database::RecordSet *source, const QString &listField, const QString &boundColumn)
{
    m_listField = listField;
    m_boundColumn = boundColumn;
    m_feed.follow(
        source, this, [this](const auto &rows) { reload(rows); },
        [this](const auto &rows, int row, RowsFeed::Change change) { patch(rows, row, change); });
}

void DataListModel::reload(const std::shared_ptr<const RecordTable> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_listIndex = m_rows->columnIndex(m_listField);
    m_boundIndex = m_rows->columnIndex(m_boundColumn);
    endResetModel();
}

void DataListModel::patch(const std::shared_ptr<const RecordTable> &rows, int row, RowsFeed::Change change)
{
    // The views keep their place: one row changes, the rest only moves up
    // or down by one.
    const int before = m_rows->rowCount();
    const bool fits = rows->columnNames() == m_rows->columnNames()
        && (change == RowsFeed::Change::Removed
                ? row < before && rows->rowCount() == before - 1
                : row <= before && rows->rowCount() == before + (row == before ? 1 : 0));
    if (!fits || m_listIndex < 0) {
        reload(rows);
        return;
    }
    if (change == RowsFeed::Change::Removed) {
        beginRemoveRows({}, row, row);
        m_rows = rows;
        endRemoveRows();
    } else if (row == before) {
        beginInsertRows({}, row, row);
        m_rows = rows;
        endInsertRows();
    } else {
        m_rows = rows;
        Q_EMIT dataChanged(index(row), index(row));
    }
}

int DataListModel::rowCount(const QModelIndex &parent) const
{
    // Without the shown column there is nothing to list.
    return parent.isValid() || m_listIndex < 0 ? 0 : m_rows->rowCount();
}

QString DataListModel::shownText(int row) const
{
    return m_listIndex < 0 || row < 0 || row >= m_rows->rowCount() ? QString()
                                                                   : m_rows->shownText(row, m_listIndex, shownLength);
}

qint64 DataListModel::boundKey(int row) const
{
    return m_boundIndex < 0 || row < 0 || row >= m_rows->rowCount() ? 0 : m_rows->text(row, m_boundIndex).toLongLong();
}

QVariant DataListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: // what an editable combo box puts into its field
    case Qt::AccessibleTextRole:
        return shownText(index.row());
    case Qt::ToolTipRole: // a long name does not fit the narrow list
        return plainTip(shownText(index.row()));
    case BoundValueRole:
        return boundKey(index.row());
    default:
        return {};
    }
}

DataGridModel::DataGridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(RecordTable::empty())
{
}

void DataGridModel::setSource(database::RecordSet *source)
{
    m_feed.follow(source, this, [this](const auto &rows) { reload(rows); });
}

void DataGridModel::reload(const std::shared_ptr<const RecordTable> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_order.clear();
    endResetModel();
}

int DataGridModel::sourceRow(int row) const
{
    return m_order.empty() ? row : static_cast<int>(m_order[static_cast<size_t>(row)]);
}

void DataGridModel::sortBy(const std::vector<int> &columns)
{
    std::vector<int> valid;
    for (int column : columns) {
        if (column >= 0 && column < columnCount())
            valid.push_back(column);
    }
    if (valid.empty() || rowCount() < 2)
        return;
    std::vector<uint32_t> order = m_order;
    if (order.empty()) {
        order.resize(static_cast<size_t>(rowCount()));
        std::iota(order.begin(), order.end(), 0u);
    }
    // The rows move under the views' selections, which stay where they are.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_order = search::sortRows(*m_rows, order, valid);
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
        return m_rows->shownText(sourceRow(index.row()), index.column(), shownLength);
    return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_rows->columnCount())
        return m_rows->columnNames().at(section);
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    // Display only: selectable, never editable.
    return index.isValid() && index.model() == this ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zorvatel::widgets
