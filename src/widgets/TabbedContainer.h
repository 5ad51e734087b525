#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace zorvatel::widgets {

// Two or more tabs side by side in one row at the top, each with a page under
// it. Pages have no layout: their children are placed by the window.
class TabbedContainer : public QWidget
{
    Q_OBJECT

public:
    TabbedContainer(int tabHeight, QWidget *parent = nullptr);

    QWidget *addPage(const QString &caption);
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar *tabBar() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_tabHeight;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
};

} // namespace zorvatel::widgets
