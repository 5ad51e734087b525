#include "widgets/ArButton.h"

#include "platform/Fonts.h"

#include <QEnterEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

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

void ArButton::changeEvent(QEvent *event)
{
    // A button disabled under the mouse loses its hover colour, and one
    // enabled under it gains it.
    if (event->type() == QEvent::EnabledChange)
        setHot(isEnabled() && underMouse());
    QPushButton::changeEvent(event);
}

void ArButton::setHot(bool hot)
{
    hot = hot && isEnabled();
    if (hot == m_hot)
        return;
    m_hot = hot;
    // Only the enabled colour groups change: a disabled caption keeps the
    // disabled colour.
    QPalette pal = palette();
    const QPalette system;
    const QColor caption = hot ? system.color(QPalette::Active, QPalette::Highlight)
                               : system.color(QPalette::Active, QPalette::ButtonText);
    pal.setColor(QPalette::Active, QPalette::ButtonText, caption);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, caption);
    setPalette(pal);
}

void ArButton::paintEvent(QPaintEvent *)
{
    // Flat: the face, a one-pixel frame, no bevel; pressed, the face darkens.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QPalette &pal = option.palette;
    const bool down = isDown() || isChecked();
    painter.fillRect(rect(), down ? pal.color(QPalette::Button).darker(115) : pal.color(QPalette::Button));
    painter.setPen(isEnabled() ? pal.color(QPalette::Dark) : pal.color(QPalette::Disabled, QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    option.rect = rect();
    if (down)
        option.rect.translate(1, 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

} // namespace zorvatel::widgets
