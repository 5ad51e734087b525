#include "widgets/DataGrid.h"

#include "platform/Fonts.h"
#include "widgets/DataModels.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace zorvatel::widgets {

namespace {

const QColor gridLineColour(192, 192, 192);
const QColor beyondCellsColour(128, 128, 128);

// Cells are drawn on the window colour with light grey lines at their right
// and bottom edges; the area past the last cell keeps the grey of the view.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, QApplication::palette().brush(QPalette::Base));
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(gridLineColour);
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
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
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(0);
    setShowGrid(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, beyondCellsColour);
    setPalette(pal);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnWidths);
    // Every click on the grid sorts it, on a cell or on a column's title.
    connect(this, &QTableView::clicked, this, &DataGrid::sortOnClick);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::sortOnClick);
}

std::vector<int> DataGrid::sortColumns() const
{
    std::vector<int> columns;
    if (selectionModel()) {
        for (const QItemSelectionRange &range : selectionModel()->selection()) {
            for (int c = range.left(); c <= range.right(); ++c)
                columns.push_back(c);
        }
    }
    if (columns.empty() && currentIndex().isValid())
        columns.push_back(currentIndex().column());
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

void DataGrid::sortOnClick()
{
    m_model->sortBy(sortColumns());
}

void DataGrid::setDataSource(database::RecordSet *source)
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
    const int sized = qMin(m_model->columnCount(), static_cast<int>(m_colWidths.size()));
    for (int c = 0; c < sized; ++c) {
        const int pixels = m_twips.toPixels(colWidth(c));
        header->resizeSection(c, pixels);
        // A zero width hides the column, as the key column at the end is.
        setColumnHidden(c, pixels == 0);
    }
}

} // namespace zorvatel::widgets
