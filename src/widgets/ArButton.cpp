#include "widgets/ArButton.h"

#include "platform/Fonts.h"

#include <QEnterEvent>

namespace zorvatel::widgets {

ArButton::ArButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    setAutoDefault(false);
}

ArButton::ArButton(const QIcon &picture, QWidget *parent)
    : ArButton(QString(), parent)
{
    setIcon(picture);
}

void ArButton::enterEvent(QEnterEvent *event)
{
    setHot(true);
    QPushButton::enterEvent(event);
}

void ArButton::leaveEvent(QEvent *event)
{
    setHot(false);
    QPushButton::leaveEvent(event);
}

void ArButton::setHot(bool hot)
{
    QPalette pal = palette();
    const QPalette system = QPalette();
    pal.setColor(QPalette::ButtonText, hot ? system.color(QPalette::Highlight) : system.color(QPalette::ButtonText));
    setPalette(pal);
}

} // namespace zorvatel::widgets
