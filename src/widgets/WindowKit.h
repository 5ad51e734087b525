#pragma once

#include <QColor>
#include <Qt>

class QFont;
class QLabel;
class QString;
class QWidget;

namespace zorvatel::platform {
class Twips;
}

namespace zorvatel::widgets {

// The small undecorated windows (logo, splash, pause notice, chooser): no
// border, no title bar, not in the task bar.
constexpr Qt::WindowFlags borderlessWindow = Qt::SplashScreen | Qt::FramelessWindowHint;

void centreOnScreen(QWidget *window);

// A label "sized to its text" keeps at least its designed box and grows to
// show its whole text, away from the side it is aligned to.
void fitToText(QLabel *label);

// A picture stretched to its designed box, in twips.
QLabel *addPicture(QWidget *parent, const QString &name, const QString &resource, const platform::Twips &twips,
                   double left, double top, double width, double height);

struct ShadowedHeading
{
    QLabel *text;   // on top, in the normal text colour
    QLabel *shadow; // under it, grey, a little to the right and down
};

// A product-name heading drawn twice: a transparent label over a grey copy,
// which gives it a drop shadow. Positions are in twips.
ShadowedHeading addShadowedHeading(QWidget *parent, const QString &caption, const QFont &font,
                                   const platform::Twips &twips, double left, double top, double shadowLeft,
                                   double shadowTop, double width, double height, const QColor &shadowColour);

} // namespace zorvatel::widgets
