#pragma once

#include "directories/Catalogue.h"
#include "search/TextSearch.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTreeView;

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::search {
class SearchRunner;
}

namespace zorvatel::searchwindow {

class HighlightDelegate;

// One search field over every directory and every column: the records whose
// words begin with the typed words appear as the user types, grouped by
// directory with their counts, the matched beginnings highlighted. Enter or
// a double click on a record asks for it to be shown in its directory's
// window.
class SearchWindow : public QWidget
{
    Q_OBJECT

public:
    // Records shown of each directory at most; all of them are counted.
    static constexpr int shownPerDirectory = 200;

    explicit SearchWindow(const platform::Services &services, QWidget *parent = nullptr);
    ~SearchWindow() override;

    QLineEdit *field() const { return m_field; }
    QTreeView *results() const { return m_results; }
    QLabel *statusLabel() const { return m_status; }
    // Whether the answer on screen is the whole one for what the field holds.
    bool isSettled() const { return m_settled; }

    // Asks for the record a result row stands for, if it stands for one.
    void open(const QModelIndex &index);

Q_SIGNALS:
    void recordChosen(zorvatel::directories::DirectoryId directory, qint64 key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &typed);
    void showAnswer(const search::TextSearch::Answer &answer);
    void tell(const QString &text);

    const platform::Services &m_services;
    QLineEdit *m_field = nullptr;
    QTreeView *m_results = nullptr;
    QLabel *m_status = nullptr;
    QStandardItemModel *m_model = nullptr;
    HighlightDelegate *m_delegate = nullptr;
    std::unique_ptr<search::SearchRunner> m_runner;
    bool m_settled = true;
};

} // namespace zorvatel::searchwindow
