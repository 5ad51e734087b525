#pragma once

#include "platform/Twips.h"

#include <QTableView>

#include <vector>

namespace zorvatel::directories {

class Data;
class DataGridModel;

// The data-bound grid: one header row with the column names, then every row
// of its data source. Column widths are kept in twips, by position, and
// survive a reload of the source.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(platform::Twips twips, QWidget *parent = nullptr);

    // The grid's rows are there from the start; the view takes them up the
    // first time it is shown (a header over a million rows is no small thing
    // to build for a tab nobody has opened yet).

    void setDataSource(Data *source);
    DataGridModel *gridModel() const { return m_model; }

    double colWidth(int column) const;
    void setColWidths(const std::vector<int> &twips);

    // The columns a click sorts by: those the selection spans, left to
    // right, or the current cell's column.
    std::vector<int> sortColumns() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyColumnWidths();
    void sortOnClick();

    platform::Twips m_twips;
    DataGridModel *m_model = nullptr;
    std::vector<int> m_colWidths;
};

} // namespace zorvatel::directories
