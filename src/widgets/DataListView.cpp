#include "widgets/DataListView.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace zorvatel::widgets {

DataListView::DataListView(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
}

int DataListView::rowHeight() const
{
    return fontMetrics().height() + 4;
}

int DataListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int DataListView::rowAt(int y) const
{
    const int row = (y + verticalOffset()) / rowHeight();
    return y + verticalOffset() >= 0 && row < rowCount() ? row : -1;
}

QRect DataListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    return {0, index.row() * rowHeight() - verticalOffset(), viewport()->width(), rowHeight()};
}

QModelIndex DataListView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    return row < 0 || !model() ? QModelIndex() : model()->index(row, modelColumn(), rootIndex());
}

void DataListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int top = index.row() * rowHeight();
    const int height = viewport()->height();
    const int offset = verticalOffset();
    int target = offset;
    switch (hint) {
    case PositionAtTop:
        target = top;
        break;
    case PositionAtBottom:
        target = top + rowHeight() - height;
        break;
    case PositionAtCenter:
        target = top - (height - rowHeight()) / 2;
        break;
    case EnsureVisible:
        if (top < offset)
            target = top;
        else if (top + rowHeight() > offset + height)
            target = top + rowHeight() - height;
        break;
    }
    verticalScrollBar()->setValue(target);
}

void DataListView::doItemsLayout()
{
    // Nothing to lay out in advance: skip the list view's own pass.
    QAbstractItemView::doItemsLayout();
}

void DataListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A screen reader is told the focused row by its place in the list; the
    // list view would look that up in the layout this view never builds.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void DataListView::updateGeometries()
{
    QAbstractItemView::updateGeometries();
    const qint64 content = qint64(rowCount()) * rowHeight();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(rowHeight());
    bar->setPageStep(viewport()->height());
    bar->setRange(0, int(qBound(qint64(0), content - viewport()->height(), qint64(INT_MAX))));
}

void DataListView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void DataListView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void DataListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int first = qMax(0, rowAt(event->rect().top()));
    const int height = rowHeight();
    const int count = rowCount();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    for (int row = first; row < count; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = QRect(0, row * height - verticalOffset(), viewport()->width(), height);
        if (option.rect.top() > event->rect().bottom())
            break;
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

QModelIndex DataListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    const int page = qMax(1, viewport()->height() / rowHeight());
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = current < 0 ? 0 : current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = current - page;
        break;
    case MovePageDown:
        row = current + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(qBound(0, row, count - 1), modelColumn(), rootIndex());
}

int DataListView::horizontalOffset() const
{
    return 0;
}

int DataListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void DataListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    if (!selectionModel() || rowCount() == 0)
        return;
    const QRect r = rect.normalized();
    const int top = qMax(0, rowAt(r.top()) < 0 ? 0 : rowAt(r.top()));
    int bottom = rowAt(r.bottom());
    if (bottom < 0)
        bottom = rowCount() - 1;
    if (top > bottom)
        return;
    const QItemSelection selection(model()->index(top, modelColumn(), rootIndex()),
                                   model()->index(bottom, modelColumn(), rootIndex()));
    selectionModel()->select(selection, flags);
}

QRegion DataListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect visible = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        const QRect top = visualRect(model()->index(range.top(), modelColumn(), rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), modelColumn(), rootIndex()));
        region += QRect(top.topLeft(), bottom.bottomRight()).intersected(visible);
    }
    return region;
}

} // namespace zorvatel::widgets
