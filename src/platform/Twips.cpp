#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace zorvatel::platform {

Twips::Twips(double logicalDpi)
    : m_perPixel(perInch / (logicalDpi > 0 ? logicalDpi : 96.0))
{
}

Twips Twips::forWidget(const QWidget *widget)
{
    if (widget)
        return Twips(widget->logicalDpiY());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return Twips(screen->logicalDotsPerInchY());
    return Twips();
}

int Twips::toPixels(double twips) const
{
    return static_cast<int>(std::lround(twips / m_perPixel));
}

QSize Twips::toPixels(double width, double height) const
{
    return {toPixels(width), toPixels(height)};
}

QRect Twips::toPixels(double left, double top, double width, double height) const
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

void Twips::place(QWidget *widget, double left, double top, double width, double height) const
{
    widget->setGeometry(toPixels(left, top, width, height));
}

} // namespace zorvatel::platform
