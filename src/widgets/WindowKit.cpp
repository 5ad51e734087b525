#include "widgets/WindowKit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace zorvatel::widgets {

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect placed = window->frameGeometry();
    placed.moveCenter(screen->availableGeometry().center());
    window->move(placed.topLeft());
}

void fitToText(QLabel *label)
{
    const int needed = label->sizeHint().width();
    QRect box = label->geometry();
    if (needed <= box.width())
        return;
    if (label->alignment() & Qt::AlignRight)
        box.setLeft(box.right() - needed + 1);
    else
        box.setWidth(needed);
    label->setGeometry(box);
}

} // namespace zorvatel::widgets
