#include "app/SplashWindow.h"

#include "app/AppTexts.h"
#include "help/HelpTexts.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "product/Maker.h"
#include "product/Version.h"
#include "widgets/ArButton.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace zorvatel::app {

namespace {

QLabel *label(const QString &name, const QString &text, const QFont &font, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    return l;
}

} // namespace

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, widgets::borderlessWindow)
    , m_timer(new QTimer(this))
{
    using platform::designedFont;
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setWindowTitle(QString::fromUtf8(product::productName));
    resize(twips.toPixels(6630, 3990));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    twips.place(frame, 150, 60, 6345, 3795);

    widgets::PictureDesign picture;
    picture.name = QStringLiteral("imgLogo");
    picture.resource = QStringLiteral(":/zorvatel/icon-128.png");
    picture.box = QRectF(240, 240, 1095, 945);
    widgets::addPicture(frame, picture, twips)->setAccessibleName(QString::fromUtf8(product::productName));

    const QFont sans = designedFont(platform::msSansSerif(), 8.25);
    const QString product = QString::fromUtf8(product::productName);
    QLabel *company = label(QStringLiteral("lblCompanyProduct"), QString::fromUtf8(product::makerCompany),
                            designedFont(platform::msSansSerif(), 17.25, true), frame);
    twips.place(company, 1440, 480, 3885, 435);

    widgets::ShadowedHeadingDesign design;
    design.caption = product;
    design.font = designedFont(platform::arial(), 32.25, true);
    design.textAt = {1740, 910};
    design.shadowAt = {1800, 960};
    design.size = {3075, 765};
    design.shadowColour = frame->palette().color(QPalette::Disabled, QPalette::WindowText);
    const widgets::ShadowedHeading heading = widgets::addShadowedHeading(frame, design, twips);
    heading.text->setObjectName(QStringLiteral("Label6"));
    heading.shadow->setObjectName(QStringLiteral("lblProductName"));

    m_slogan =
        label(QStringLiteral("Label1"), help::texts::slogan, designedFont(platform::msSansSerif(), 9.75, true), frame);
    twips.place(m_slogan, 120, 1800, 6075, 240);

    QLabel *version =
        label(QStringLiteral("lblVersion"), QString::fromUtf8(product::versionPrefix) + QLatin1String(product::version),
              designedFont(platform::arial(), 12, true), frame);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips.place(version, 4680, 2280, 1470, 285);

    QLabel *authors = label(QStringLiteral("lblAuthors"), QString::fromUtf8(product::makerAuthors),
                            designedFont(platform::arial(), 8.25), frame);
    twips.place(authors, 3600, 2640, 2655, 255);

    // The maker's name again, with the design's trailing blank.
    QLabel *maker =
        label(QStringLiteral("lblCompany"), QString::fromUtf8(product::makerCompany) + QLatin1Char(' '), sans, frame);
    twips.place(maker, 4560, 2880, 1665, 195);

    for (QLabel *l : {company, m_slogan, version, authors, maker})
        widgets::fitToText(l);

    auto *start = new widgets::ArButton(texts::startButton, frame);
    start->setObjectName(QStringLiteral("ARButton1"));
    twips.place(start, 120, 2280, 3255, 375);
    connect(start, &QPushButton::clicked, this, &SplashWindow::startClicked);

    auto *exit = new widgets::ArButton(texts::exitButton, frame);
    exit->setObjectName(QStringLiteral("ARButton3"));
    twips.place(exit, 120, 3240, 3255, 375);
    connect(exit, &QPushButton::clicked, this, &SplashWindow::exitClicked);

    widgets::centreOnScreen(this);
    start->setFocus();

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(800);
    connect(m_timer, &QTimer::timeout, this, [this] { m_slogan->setVisible(m_slogan->isHidden()); });
    m_timer->start();
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    setWindowState(Qt::WindowMinimized);
    m_timer->stop();
    event->accept();
}

} // namespace zorvatel::app
