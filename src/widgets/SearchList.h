#pragma once

#include <QFrame>

#include <memory>

class QLineEdit;
class QListView;

namespace zorvatel::database {
class RecordSet;
}
namespace zorvatel::search {
class QuickSearch;
}

namespace zorvatel::widgets {

class DataListModel;

// The quick search list (the design's data-bound combo list): an edit field
// over a list that is always open. The list shows one column of its row
// source and carries another (the key) as each row's bound value.
class SearchList : public QFrame
{
    Q_OBJECT

public:
    explicit SearchList(QWidget *parent = nullptr);
    ~SearchList() override;

    void setRowSource(database::RecordSet *source, const QString &listField, const QString &boundColumn);

    QLineEdit *editor() const { return m_edit; }
    QListView *list() const { return m_list; }
    DataListModel *model() const { return m_model; }

    // The list's current row, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The key of the current row; 0 without one.
    qint64 boundKey() const;
    QString text() const;

    // Moves the list to the first row that begins with the text, as typing
    // does; false, and the list stays, when no row does.
    bool search(const QString &typed);

Q_SIGNALS:
    // The user chose the list's current row: a click on the list, a double
    // click, or Enter in the list or the edit field.
    void chosen();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();
    void showFound(bool found);

    QLineEdit *m_edit = nullptr;
    QListView *m_list = nullptr;
    DataListModel *m_model = nullptr;
    mutable std::unique_ptr<search::QuickSearch> m_search;
    bool m_found = true;
};

} // namespace zorvatel::widgets
