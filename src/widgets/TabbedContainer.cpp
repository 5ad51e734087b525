/*
 * A tab bar over a stack of pages, kept in step: choosing a tab shows the page at the same index,
 * and addPage appends a page and its tab together so that the two indices match. resizeEvent
 * places both by hand, the bar in a strip of the fixed height given at construction and the stack
 * below it.
 */
#include "widgets/TabbedContainer.h"

#include <QStackedWidget>
#include <QTabBar>

namespace zorvatel::widgets {

TabbedContainer::TabbedContainer(int tabHeight, QWidget *parent)
    : QWidget(parent)
    , m_tabHeight(tabHeight)
    , m_tabs(new QTabBar(this))
    , m_pages(new QStackedWidget(this))
{
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(true);
    m_pages->setFrameShape(QFrame::StyledPanel);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

QWidget *TabbedContainer::addPage(const QString &caption)
{
    // Made without a parent; the stack takes it as its child when it is added.
    auto *page = new QWidget;
    m_pages->addWidget(page);
    m_tabs->addTab(caption);
    return page;
}

int TabbedContainer::currentIndex() const
{
    return m_tabs->currentIndex();
}

void TabbedContainer::setCurrentIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}

void TabbedContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tabs->setGeometry(0, 0, width(), m_tabHeight);
    // The pages cover the container below the tabs; a page is never negative.
    m_pages->setGeometry(0, m_tabHeight, width(), qMax(0, height() - m_tabHeight));
}

} // namespace zorvatel::widgets
