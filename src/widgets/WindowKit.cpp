/*
 * Helpers for placing and sizing the widgets of the designed windows by hand. Centring runs twice:
 * at once, and again through a FrameWatch that polls the window after its first show until a
 * window manager's frame makes frameGeometry differ from geometry, then runs the callback and
 * deletes itself. The label helpers grow a label past its designed box only when its text needs
 * more room. The picture and heading helpers build labels whose twip boxes are handed to a Twips
 * converter to be placed.
 */
#include "widgets/WindowKit.h"

#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace zorvatel::widgets {

QString plainTip(const QString &text)
{
    // Empty text stays empty, so that no tooltip is shown; any other text is escaped and wrapped
    // as rich text that reads as the plain text did.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

namespace {

void centreNow(QWidget *window)
{
    // A window not yet on a screen falls back to the primary one; with no screen at all it stays
    // where it is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect placed = window->frameGeometry();
    // The frame rectangle is moved, not the client one, so a title bar is centred too; before
    // framing the two rectangles are equal.
    placed.moveCenter(screen->availableGeometry().center());
    window->move(placed.topLeft());
}

// Watches a window from its first show until its frame is known.
class FrameWatch : public QObject
{
public:
    // Parented to the window, so it is deleted with the window should the window go first.
    FrameWatch(QWidget *window, std::function<void()> framed)
        : QObject(window)
        , m_window(window)
        , m_framed(std::move(framed))
    {
        // 25 ms between polls and at most 40 polls give the one-second limit whenFramed promises.
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, &FrameWatch::look);
        // An already visible window is polled at once; a hidden one waits for its first Show
        // event.
        if (window->isVisible())
            m_timer.start();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The timer check keeps a later Show from restarting polling that is already under way.
        if (watched == m_window && event->type() == QEvent::Show && !m_timer.isActive()) {
            m_window->removeEventFilter(this);
            m_timer.start();
        }
        // The event always goes on: the window shows as usual.
        return false;
    }

private:
    void look()
    {
        // Framed once the frame rectangle differs from the client one, e.g. a title bar makes
        // frameGeometry taller than geometry.
        if (m_window->frameGeometry() != m_window->geometry()) {
            m_timer.stop();
            // Moved into a local so that it runs once, from a copy this object no longer holds;
            // deleteLater only deletes once control is back in the event loop.
            const auto framed = std::move(m_framed);
            deleteLater();
            framed();
        } else if (++m_looks >= 40) {
            m_timer.stop();
            deleteLater();
        }
    }

    QWidget *m_window;
    std::function<void()> m_framed;
    QTimer m_timer;
    int m_looks = 0;
};

} // namespace

void CaptionedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The top line runs through the middle of the text height, so the caption sits on it.
    const int line = metrics.height() / 2;
    const int captionLeft = metrics.averageCharWidth();
    // The gap left in the top line is the caption's width plus 4 pixels; a frame with no title has
    // no gap.
    const int captionWidth = title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 4;
    // The -1 keeps the right and bottom lines inside the widget.
    const QRect box = rect().adjusted(0, line, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    // The top line is drawn in two pieces, left and right of the caption's gap.
    painter.drawLine(box.topLeft(), QPoint(captionLeft, box.top()));
    painter.drawLine(QPoint(captionLeft + captionWidth, box.top()), box.topRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.drawLine(box.bottomRight(), box.bottomLeft());
    painter.drawLine(box.bottomLeft(), box.topLeft());
    // The caption uses the window text colour, dimmed while the frame is disabled.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(captionLeft + 2, 0, captionWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title());
}

void whenFramed(QWidget *window, std::function<void()> framed)
{
    // The watch is a child of the window and deletes itself when it has run the callback or given
    // up.
    new FrameWatch(window, std::move(framed));
}

void centreOnScreen(QWidget *window)
{
    centreNow(window);
    // Framed by a window manager after this: centred again, frame and all.
    whenFramed(window, [window] { centreNow(window); });
}

void fitToText(QLabel *label)
{
    // The size hint is the width the whole text needs in the label's font.
    const int needed = label->sizeHint().width();
    QRect box = label->geometry();
    // Never shrinks: a box already wide enough stays as designed.
    if (needed <= box.width())
        return;
    // A right-aligned label grows leftward and keeps its right edge, e.g. right 199 and needed 120
    // put the left at 80; any other label keeps its left edge and widens.
    if (label->alignment() & Qt::AlignRight)
        box.setLeft(box.right() - needed + 1);
    else
        box.setWidth(needed);
    label->setGeometry(box);
}

void fitWrappedText(QLabel *label, int bottom)
{
    // Grows the label down to the height its text needs at its width, unless that would pass
    // bottom; true when the text fits afterwards.
    const auto fits = [label, bottom] {
        const int needed = label->heightForWidth(label->width());
        if (needed <= label->height())
            return true;
        if (label->y() + needed > bottom)
            return false;
        label->resize(label->width(), needed);
        return true;
    };
    if (fits())
        return;
    // Second try in the narrow face, whose narrower glyphs may need fewer lines; its result is not
    // checked, so a label that still does not fit keeps its height.
    QFont narrow = label->font();
    narrow.setFamily(platform::narrowFace(narrow.family()));
    label->setFont(narrow);
    fits();
}

QLabel *addPicture(QWidget *parent, const PictureDesign &design, const platform::Twips &twips)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(design.name);
    picture->setPixmap(QPixmap(design.resource));
    // Stretched to the box rather than drawn at the picture's own size.
    picture->setScaledContents(true);
    // The design box is in twips; the converter turns it into the label's pixel geometry.
    twips.place(picture, design.box.x(), design.box.y(), design.box.width(), design.box.height());
    return picture;
}

ShadowedHeading addShadowedHeading(QWidget *parent, const ShadowedHeadingDesign &design, const platform::Twips &twips)
{
    const QSizeF size = design.size;
    // The shadow first, so that the heading is drawn over it.
    auto *shadow = new QLabel(design.caption, parent);
    shadow->setFont(design.font);
    QPalette grey = shadow->palette();
    grey.setColor(QPalette::WindowText, design.shadowColour);
    shadow->setPalette(grey);
    twips.place(shadow, design.shadowAt.x(), design.shadowAt.y(), size.width(), size.height());
    auto *text = new QLabel(design.caption, parent);
    text->setFont(design.font);
    // Transparent, so the grey copy shows through around the heading's glyphs.
    text->setAttribute(Qt::WA_TranslucentBackground);
    twips.place(text, design.textAt.x(), design.textAt.y(), size.width(), size.height());
    // Both are widened to their text the same way, so the shadow keeps its offset from the
    // heading.
    fitToText(shadow);
    fitToText(text);
    return {text, shadow};
}

} // namespace zorvatel::widgets
