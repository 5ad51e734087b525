#pragma once

#include "platform/HelpViewer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QHelpEngine;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QTabWidget;
class QTemporaryDir;
class QTextBrowser;
class QUrl;

namespace zorvatel::help {

// The help viewer: the contents, the keyword index with a filter field (on
// which case and accents do not count), a full-text search, and the topic
// on the right. One window for the whole program, owned by none.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Opens the help file (again, when it is another one) and shows it as
    // the command asks; a file that cannot be read is said in the topic pane.
    void open(const QString &helpFile, platform::HelpViewer::Command command);

    QLineEdit *indexFilter() const { return m_filter; }
    QListView *indexList() const { return m_index; }
    QTabWidget *tabs() const { return m_tabs; }
    QTextBrowser *topic() const { return m_topic; }
    // The keywords the index shows now, in order.
    QStringList shownKeywords() const;
    bool isOpen() const { return m_engine != nullptr; }

    void showTopic(const QUrl &url);
    void showKeyword(const QModelIndex &index);

private:
    bool load(const QString &helpFile);
    void showContentsTopic();

    std::unique_ptr<QTemporaryDir> m_collection;
    QHelpEngine *m_engine = nullptr;
    QString m_helpFile;
    QString m_namespace;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_contentsPage = nullptr;
    QWidget *m_indexPage = nullptr;
    QWidget *m_searchPage = nullptr;
    QLineEdit *m_filter = nullptr;
    QListView *m_index = nullptr;
    QSortFilterProxyModel *m_keywords = nullptr;
    QTextBrowser *m_topic = nullptr;
};

// The program's help viewer behind the platform's seam: one HelpWindow.
class HelpBrowser final : public platform::HelpViewer
{
public:
    ~HelpBrowser() override;
    void show(const QString &helpFile, QWidget *owner, Command command) override;
    HelpWindow *window() const { return m_window; }

private:
    QPointer<HelpWindow> m_window;
};

} // namespace zorvatel::help
