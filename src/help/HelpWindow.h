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

namespace zorvatel::platform {
class Launcher;
class Settings;
} // namespace zorvatel::platform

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
    // The index shows the keywords that begin with `keyword`.
    void open(const QString &helpFile, platform::HelpViewer::Command command, const QString &keyword = {});

    QLineEdit *indexFilter() const { return m_filter; }
    QListView *indexList() const { return m_index; }
    QTabWidget *tabs() const { return m_tabs; }
    QTextBrowser *topic() const { return m_topic; }
    // The keywords the index shows now, in order.
    QStringList shownKeywords() const;
    bool isOpen() const { return m_engine != nullptr; }

    void showTopic(const QUrl &url);
    void showKeyword(const QModelIndex &index);

Q_SIGNALS:
    // The window is about to hide (closed, or the program ending).
    void hiding();
    // A topic's link to a web page was followed.
    void webPageRequested(const QUrl &page);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool load(const QString &helpFile);
    void showContentsTopic();
    void showPendingKeyword();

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
    bool m_pendingKeyword = false;
};

// Where a window of `size` goes beside the window it was called from (its
// frame): to the right of it, else to the left, else centred on the screen's
// free area.
QRect placeBeside(const QRect &caller, const QSize &size, const QRect &screen);
// The help window's first geometry (its client area, as setGeometry takes
// it) for a window that would like `wanted`: with its frame, which the
// window manager gives it as it gave the caller's (`callerFrame` around
// `callerClient`), it fits the screen's free area and stands beside the
// caller, its title bar on the screen.
QRect firstHelpPlace(const QRect &callerFrame, const QRect &callerClient, const QSize &wanted, const QRect &screen);

// The program's help viewer behind the platform's seam: one HelpWindow,
// which opens where the user last had it (remembered in the settings), or
// beside the window that called it the first time.
class HelpBrowser final : public platform::HelpViewer
{
public:
    explicit HelpBrowser(platform::Settings *settings = nullptr, platform::Launcher *launcher = nullptr);
    ~HelpBrowser() override;
    void show(const QString &helpFile, QWidget *owner, Command command, const QString &keyword) override;
    HelpWindow *window() const { return m_window; }

    // The setting that keeps the viewer's size and place.
    static QString placeSetting();

private:
    void rememberPlace();

    platform::Settings *m_settings;
    platform::Launcher *m_launcher;
    QPointer<HelpWindow> m_window;
};

} // namespace zorvatel::help
