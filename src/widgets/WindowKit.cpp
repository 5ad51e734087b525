#include "widgets/WindowKit.h"

#include "platform/Twips.h"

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

QLabel *addPicture(QWidget *parent, const QString &name, const QString &resource, const platform::Twips &twips,
                   double left, double top, double width, double height)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setPixmap(QPixmap(resource));
    picture->setScaledContents(true);
    twips.place(picture, left, top, width, height);
    return picture;
}

ShadowedHeading addShadowedHeading(QWidget *parent, const QString &caption, const QFont &font,
                                   const platform::Twips &twips, double left, double top, double shadowLeft,
                                   double shadowTop, double width, double height, const QColor &shadowColour)
{
    // The shadow first, so that the heading is drawn over it.
    auto *shadow = new QLabel(caption, parent);
    shadow->setFont(font);
    QPalette grey = shadow->palette();
    grey.setColor(QPalette::WindowText, shadowColour);
    shadow->setPalette(grey);
    twips.place(shadow, shadowLeft, shadowTop, width, height);
    auto *text = new QLabel(caption, parent);
    text->setFont(font);
    text->setAttribute(Qt::WA_TranslucentBackground);
    twips.place(text, left, top, width, height);
    fitToText(shadow);
    fitToText(text);
    return {text, shadow};
}

} // namespace zorvatel::widgets
