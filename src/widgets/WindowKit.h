#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <functional>

class QLabel;
class QPaintEvent;
class QWidget;

namespace zorvatel::platform {
class Twips;
}

namespace zorvatel::widgets {

// The small undecorated windows (logo, splash, pause notice, chooser): no
// border, no title bar, not in the task bar.
constexpr Qt::WindowFlags borderlessWindow = Qt::SplashScreen | Qt::FramelessWindowHint;

// Centres a window, frame and all, on its screen's free area; once a window
// manager has framed it (see whenFramed), again with that frame.
void centreOnScreen(QWidget *window);

// Runs `framed` once, when a window manager has put its frame around the
// window: it does so a moment after the window is shown, and tells the
// window nothing. Looked for at most a second after the window is shown;
// a window never framed (no window manager, a borderless window) never
// runs it.
void whenFramed(QWidget *window, std::function<void()> framed);

// A frame with its caption on its top line, as designed (the desktop's
// style may put the caption above the line).
class CaptionedFrame : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A tooltip that shows the text as it is written. A tooltip takes anything
// that looks like markup for markup, so a value of a record or a note's
// name would otherwise draw pictures, load files or lay out tables.
QString plainTip(const QString &text);

// A label "sized to its text" keeps at least its designed box and grows to
// show its whole text, away from the side it is aligned to.
void fitToText(QLabel *label);

// A word-wrapped label keeps its designed box, but may grow down to `bottom`
// (in pixels: the room the design leaves below it) when its text needs more
// lines; should that not be enough, it takes the narrow cut of its face,
// whose widths are closer to the classic faces the windows were designed in.
void fitWrappedText(QLabel *label, int bottom);

// A picture and where it is drawn.
struct PictureDesign
{
    QString name;     // the object name
    QString resource; // the picture
    QRectF box;       // in twips; the picture is stretched to it
};

QLabel *addPicture(QWidget *parent, const PictureDesign &design, const platform::Twips &twips);

struct ShadowedHeading
{
    QLabel *text;   // on top, in the normal text colour
    QLabel *shadow; // under it, grey, a little to the right and down
};

// Where and how a shadowed heading is drawn; positions and sizes in twips.
struct ShadowedHeadingDesign
{
    QString caption;
    QFont font;
    QPointF textAt;   // top left of the heading
    QPointF shadowAt; // top left of its grey copy
    QSizeF size;      // of each
    QColor shadowColour;
};

// A product-name heading drawn twice: a transparent label over a grey copy,
// which gives it a drop shadow.
ShadowedHeading addShadowedHeading(QWidget *parent, const ShadowedHeadingDesign &design, const platform::Twips &twips);

} // namespace zorvatel::widgets
