#include "app/PauseWindow.h"

#include "app/AppTexts.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "widgets/WindowKit.h"

#include <QLabel>

namespace zorvatel::app {

PauseWindow::PauseWindow(QWidget *parent)
    : QWidget(parent, widgets::borderlessWindow)
{
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setWindowTitle(texts::pauseTitle);
    setCursor(Qt::WaitCursor);
    // While it is up, the other windows take no input: a directory is
    // being switched to.
    setWindowModality(Qt::ApplicationModal);
    resize(twips.toPixels(4680, 1860));

    widgets::PictureDesign picture;
    picture.name = QStringLiteral("Image1");
    picture.resource = QStringLiteral(":/zorvatel/information.png");
    picture.box = QRectF(240, 240, 480, 480);
    widgets::addPicture(this, picture, twips);

    const auto label = [&](const char *name, const QString &text, qreal points, bool bold, double left, double top,
                           double width, double height) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(platform::designedFont(platform::msSansSerif(), points, bold));
        twips.place(l, left, top, width, height);
        widgets::fitToText(l);
    };
    label("Label1", texts::pauseFirstLine, 12, true, 1320, 240, 1965, 300);
    label("Label2", texts::pauseSecondLine, 9.75, false, 360, 960, 3975, 240);
    label("Label3", texts::pauseThirdLine, 9.75, false, 1560, 1440, 1785, 240);

    widgets::centreOnScreen(this);
}

} // namespace zorvatel::app
