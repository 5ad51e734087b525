#pragma once

#include <QListView>

namespace zorvatel::widgets {

// A list view for very long lists of one-line rows. QListView lays out every
// row in advance, which costs time and memory in proportion to the list; here
// every row has the same height, so positions are plain arithmetic and only
// the visible rows are ever touched. It stays a QListView for accessibility
// and for everything else a list view offers.
class DataListView : public QListView
{
    Q_OBJECT

public:
    explicit DataListView(QWidget *parent = nullptr);

    int rowHeight() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    // Typing goes to the search field; the list's own type-ahead would walk
    // every row.
    void keyboardSearch(const QString &) override { }

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    int rowCount() const;
    int rowAt(int y) const;
};

} // namespace zorvatel::widgets
