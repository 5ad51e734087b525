#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace zorvatel::platform {

// Window layouts are designed in twips (1/1440 inch). Every conversion between
// twips and device-independent pixels goes through here, so the whole program
// agrees on one scale: 15 twips to the pixel at 96 dpi.
class Twips
{
public:
    static constexpr double perInch = 1440.0;

    explicit Twips(double logicalDpi = 96.0);
    // The scale of the screen the widget is on (or the primary screen).
    static Twips forWidget(const QWidget *widget);

    double perPixel() const { return m_perPixel; }

    int toPixels(double twips) const;
    QSize toPixels(double width, double height) const;
    QRect toPixels(double left, double top, double width, double height) const;
    double fromPixels(int pixels) const { return pixels * m_perPixel; }

    // Places a child at a designed position and size, all in twips.
    void place(QWidget *widget, double left, double top, double width, double height) const;

private:
    double m_perPixel;
};

} // namespace zorvatel::platform
