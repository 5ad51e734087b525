/*
 * Shows a Data source's rows in a read-only table view whose columns are sized from widths kept in
 * twips. The model is a DataGridModel, and every reset of it (a new source or a re-run of the
 * source) re-applies the stored widths by column position. Widths set before the rows arrive
 * therefore take effect when the rows do. Cells paint with the palette's base colour through a
 * local delegate, while the stylesheet greys the area past the cells.
 */
#include "directories/DataGrid.h"

#include "directories/DataModels.h"
#include "platform/Fonts.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace zorvatel::directories {

namespace {

// Cells are drawn on the window colour; the area past the last cell keeps
// the grey of the view's background.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // This replaces whatever background the model or style gave the item, so each cell is
        // filled with the Base brush.
        option->backgroundBrush = option->palette.brush(QPalette::Base);
    }
};

} // namespace

DataGrid::DataGrid(platform::Twips twips, QWidget *parent)
    : QTableView(parent)
    , m_twips(twips)
    , m_model(new DataGridModel(this))
{
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide(); // no fixed column
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at one line of the font plus four pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of zero lets resizeSection shrink a column to nothing.
    horizontalHeader()->setMinimumSectionSize(0);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192);"
                                 " background-color: rgb(128, 128, 128); }"));
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnWidths);
}

void DataGrid::setDataSource(Data *source)
{
    m_model->setSource(source);
}

double DataGrid::colWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_colWidths.size()) ? m_colWidths[static_cast<size_t>(column)]
                                                                       : 0.0;
}

void DataGrid::setColWidths(const std::vector<int> &twips)
{
    m_colWidths = twips;
    applyColumnWidths();
}

void DataGrid::applyColumnWidths()
{
    QHeaderView *header = horizontalHeader();
    // Only columns that both exist and have a stored width are touched. Widths beyond the current
    // columns wait for a later reset, and columns without a width keep their size.
    const int sized = qMin(m_model->columnCount(), static_cast<int>(m_colWidths.size()));
    for (int c = 0; c < sized; ++c) {
        const int pixels = m_twips.toPixels(colWidth(c));
        header->resizeSection(c, pixels);
        // A zero width hides the column, as the key column at the end is.
        setColumnHidden(c, pixels == 0);
    }
}

} // namespace zorvatel::directories
