#pragma once

#include <QFrame>

class QLineEdit;
class QListView;

namespace zorvatel::directories {

class Data;
class DataListModel;

// The data-bound combo list: an edit field over a list that is always open.
// The list shows one column of its row source and carries another (the key)
// as each row's bound value.
class DataCombo : public QFrame
{
    Q_OBJECT

public:
    explicit DataCombo(QWidget *parent = nullptr);

    void setRowSource(Data *source, const QString &listField, const QString &boundColumn);

    QLineEdit *editor() const { return m_edit; }
    QListView *list() const { return m_list; }
    DataListModel *model() const { return m_model; }

    // The list's current row, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The bound value of the current row, as text; empty without one.
    QString boundText() const;
    QString text() const;

Q_SIGNALS:
    // A click on a row of the list.
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rowClicked(const QModelIndex &index);

    QLineEdit *m_edit = nullptr;
    QListView *m_list = nullptr;
    DataListModel *m_model = nullptr;
};

} // namespace zorvatel::directories
