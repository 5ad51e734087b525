#pragma once

#include "platform/Twips.h"

#include <QTableView>

#include <vector>

namespace zorvatel::database {
class RecordSet;
}
namespace zorvatel::search {
class QuickSearch;
}

namespace zorvatel::widgets {

class DataGridModel;

// The data-bound grid: one header row with the column names, then every row
// of its data source. Column widths are kept in twips, by position, and
// survive a reload of the source.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(platform::Twips twips, QWidget *parent = nullptr);

    void setDataSource(database::RecordSet *source);
    DataGridModel *gridModel() const { return m_model; }

    double colWidth(int column) const;
    void setColWidths(const std::vector<int> &twips);

    // The columns a click sorts by: those the selection spans, left to
    // right, or the current cell's column.
    std::vector<int> sortColumns() const;

private:
    void applyColumnWidths();
    void sortOnClick();

    platform::Twips m_twips;
    DataGridModel *m_model = nullptr;
    std::vector<int> m_colWidths;
};

} // namespace zorvatel::widgets
