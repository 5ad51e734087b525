/*
 * Builds the combo as a line edit stacked over an always-open list view, with a DataListModel
 * feeding the list from a Data source. A click on a row copies that row's shown text into the edit
 * field and then emits clicked(). The bound value is read back from the model for whichever row is
 * current. resizeEvent keeps the edit at its preferred height across the top and gives the list
 * the rest.
 */
#include "directories/DataCombo.h"

#include "directories/DataListView.h"
#include "directories/DataModels.h"

#include <QLineEdit>
#include <QListView>
#include <QResizeEvent>

namespace zorvatel::directories {

DataCombo::DataCombo(QWidget *parent)
    : QFrame(parent)
    , m_edit(new QLineEdit(this))
    , m_list(new DataListView(this))
    , m_model(new DataListModel(this))
{
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusProxy(m_edit);
    connect(m_list, &QListView::clicked, this, &DataCombo::rowClicked);
}

void DataCombo::setRowSource(Data *source, const QString &listField, const QString &boundColumn)
{
    m_model->setSource(source, listField, boundColumn);
}

int DataCombo::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    // An invalid current index, whether because nothing is selected or the list is empty, reads as
    // -1.
    return current.isValid() ? current.row() : -1;
}

void DataCombo::setCurrentRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_list->setCurrentIndex(index);
    // A row outside the model gives an invalid index, which leaves no row current and skips the
    // scroll.
    if (index.isValid())
        m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
}

QString DataCombo::boundText() const
{
    const int row = currentRow();
    return row < 0 ? QString() : m_model->boundText(row);
}

QString DataCombo::text() const
{
    return m_edit->text();
}

void DataCombo::rowClicked(const QModelIndex &index)
{
    if (index.isValid())
        m_edit->setText(m_model->shownText(index.row()));
    Q_EMIT clicked();
}

void DataCombo::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int editHeight = m_edit->sizeHint().height();
    m_edit->setGeometry(0, 0, width(), editHeight);
    // qMax keeps the list height at zero rather than negative when the frame is shorter than the
    // edit.
    m_list->setGeometry(0, editHeight, width(), qMax(0, height() - editHeight));
}

} // namespace zorvatel::directories
