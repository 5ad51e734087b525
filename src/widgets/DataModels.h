#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

namespace zorvatel::database {
class RecordSet;
class RecordTable;
} // namespace zorvatel::database

namespace zorvatel::widgets {

// Follows a record set for a model: hands over its rows now and after every
// run, and nothing once the record set is gone. A model that can take in one
// written or removed row is told of that row alone; any other is given all
// the rows again.
class RowsFeed
{
public:
    using Rows = std::shared_ptr<const database::RecordTable>;
    using Reload = std::function<void(const Rows &)>;
    enum class Change { Written, Removed };
    using Patch = std::function<void(const Rows &, int row, Change change)>;

    void follow(database::RecordSet *source, QObject *receiver, Reload reload, Patch patch = {});

private:
    QList<QMetaObject::Connection> m_connections;
};

// The rows of a data source as a list: each row shows one column and carries
// another as its bound value. A view on the source's rows, never a copy.
class DataListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int BoundValueRole = Qt::UserRole;

    explicit DataListModel(QObject *parent = nullptr);

    void setSource(database::RecordSet *source, const QString &listField, const QString &boundColumn);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QString shownText(int row) const;
    // The row's key in the bound column (a whole number); 0 when it has none.
    qint64 boundKey(int row) const;
    const std::shared_ptr<const database::RecordTable> &rows() const { return m_rows; }
    int listColumn() const { return m_listIndex; }

private:
    void reload(const std::shared_ptr<const database::RecordTable> &rows);
    void patch(const std::shared_ptr<const database::RecordTable> &rows, int row, RowsFeed::Change change);

    RowsFeed m_feed;
    QString m_listField;
    QString m_boundColumn;
    std::shared_ptr<const database::RecordTable> m_rows;
    int m_listIndex = -1;
    int m_boundIndex = -1;
};

// Every column of every row of a data source, with the column names as titles.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setSource(database::RecordSet *source);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Sorts the shown rows, ascending, by the columns (the first the first
    // key); rows that compare equal keep their order. The source is untouched.
    void sortBy(const std::vector<int> &columns);
    // The table row shown at a grid row.
    int sourceRow(int row) const;

private:
    void reload(const std::shared_ptr<const database::RecordTable> &rows);

    RowsFeed m_feed;
    std::shared_ptr<const database::RecordTable> m_rows;
    std::vector<uint32_t> m_order; // empty: the source's own order
};

} // namespace zorvatel::widgets
