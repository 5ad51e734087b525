#include "app/LogoWindow.h"

#include "app/AppTexts.h"
#include "platform/Twips.h"
#include "product/Maker.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

namespace zorvatel::app {

LogoWindow::Design LogoWindow::logoDesign()
{
    return {7710, 3585, true, Qt::WindowMinimized};
}

LogoWindow::Design LogoWindow::terminateDesign()
{
    return {7605, 3510, false, Qt::WindowNoState};
}

LogoWindow::LogoWindow(const Design &design, QWidget *parent)
    : QWidget(parent, widgets::borderlessWindow)
    , m_design(design)
    , m_timer(new QTimer(this))
{
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setWindowTitle(QString::fromUtf8(product::productName));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (design.hourglass)
        setCursor(Qt::WaitCursor);

    // The logo at its natural size: the window may show a strip beside it or
    // cut its edge off.
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/zorvatel/logo.png")));
    image->setAccessibleName(texts::makerLogo);
    twips.place(image, 0, 0, 7650, 3510);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    resize(twips.toPixels(design.widthTwips, design.heightTwips));
    widgets::centreOnScreen(this);
    // Under X the logo places itself: a window manager (weston's, for one)
    // may otherwise put the program's first window in a corner. It is shown
    // for a moment and takes no input, so nothing is lost by that.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setWindowFlag(Qt::X11BypassWindowManagerHint);

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &LogoWindow::timerFired);
    m_timer->start();
}

void LogoWindow::closeEvent(QCloseEvent *event)
{
    setWindowState(m_design.closingState);
    m_timer->stop();
    event->accept();
}

} // namespace zorvatel::app
