#include "widgets/SearchList.h"

#include "search/QuickSearch.h"
#include "widgets/DataListView.h"
#include "widgets/DataModels.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <QLineEdit>
#include <QListView>
#include <QResizeEvent>

namespace zorvatel::widgets {

SearchList::SearchList(QWidget *parent)
    : QFrame(parent)
    , m_edit(new QLineEdit(this))
    , m_list(new DataListView(this))
    , m_model(new DataListModel(this))
{
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, &SearchList::choose);
    connect(m_list, &QListView::doubleClicked, this, &SearchList::choose);
    connect(m_edit, &QLineEdit::textEdited, this, &SearchList::search);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchList::choose);
    // A new set of rows needs a new search over them.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_search.reset(); });
}

SearchList::~SearchList() = default;

bool SearchList::search(const QString &typed)
{
    if (!m_search)
        m_search = std::make_unique<search::QuickSearch>(m_model->rows(), m_model->listColumn());
    const search::QuickSearch::Result result = m_search->find(typed);
    if (result.row >= 0)
        setCurrentRow(result.row);
    showFound(result.row >= 0);
    return m_found;
}

void SearchList::showFound(bool found)
{
    // Nothing found: the list stays where it was and the typed text turns red.
    if (found == m_found)
        return;
    m_found = found;
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Text, found ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    m_edit->setPalette(pal);
}

void SearchList::choose()
{
    const int row = currentRow();
    if (row >= 0) {
        m_edit->setText(m_model->shownText(row));
        showFound(true);
    }
    Q_EMIT chosen();
}

bool SearchList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == m_list && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        choose();
        return true;
    }
    // The arrows in the edit field move in the list, as in any combo box.
    if (watched == m_edit
        && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        QCoreApplication::sendEvent(m_list, event);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void SearchList::setRowSource(database::RecordSet *source, const QString &listField, const QString &boundColumn)
{
    m_model->setSource(source, listField, boundColumn);
}

int SearchList::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SearchList::setCurrentRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_list->setCurrentIndex(index);
    if (index.isValid())
        m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
}

qint64 SearchList::boundKey() const
{
    const int row = currentRow();
    return row < 0 ? 0 : m_model->boundKey(row);
}

QString SearchList::text() const
{
    return m_edit->text();
}

void SearchList::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int editHeight = m_edit->sizeHint().height();
    m_edit->setGeometry(0, 0, width(), editHeight);
    m_list->setGeometry(0, editHeight, width(), qMax(0, height() - editHeight));
}

} // namespace zorvatel::widgets
