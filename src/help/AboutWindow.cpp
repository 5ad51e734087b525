/*
 * Builds a fixed-size, borderless About dialog whose controls are laid out in twips from a design
 * and converted to pixels through a Twips helper. The whole design is shifted in by dialogFrame
 * pixels so that paintEvent can draw the window's own raised border round it. The maker's contacts
 * become actions: the two telephone buttons emit dialRequested, while the web and mail buttons,
 * and left clicks on the two link labels caught by eventFilter, go to openWeb and openMail. A
 * timer started in the constructor toggles the slogan every 800 ms until closeEvent stops it.
 */
#include "help/AboutWindow.h"

#include "help/HelpTexts.h"
#include "platform/Fonts.h"
#include "platform/Launcher.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "product/Maker.h"
#include "product/Version.h"
#include "widgets/ArButton.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

namespace zorvatel::help {

namespace {

using platform::designedFont;

// Gives each label an explicit font, so it does not take its parent's font, and gives it the
// design's control name as its object name.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    return l;
}

// A square button of 600 by 600 twips at (left, top) that shows only a picture, so `does` serves
// as both its accessible name and its tooltip. The icon size is taken from the placed pixel size,
// so it must be set after place; a 36-pixel button gets a 24-pixel icon.
widgets::ArButton *pictureButton(QWidget *parent, const char *name, const char *picture, const QString &does,
                                 const platform::Twips &twips, double left, double top)
{
    auto *button = new widgets::ArButton(QIcon(QString::fromLatin1(picture)), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(does);
    button->setToolTip(does);
    twips.place(button, left, top, 600, 600);
    button->setIconSize(button->size() * 2 / 3);
    return button;
}

// A link label: pure blue, underlined, with a hand over it.
void makeLink(QLabel *link)
{
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(pal);
    link->setFont(designedFont(platform::msSansSerif(), 8.25, false, true));
    link->setCursor(Qt::PointingHandCursor);
}

} // namespace

AboutWindow::AboutWindow(const platform::Services &services, const QDate &dataDate, QWidget *parent)
    : QWidget(parent, widgets::borderlessWindow | Qt::Dialog)
    , m_services(services)
{
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setWindowTitle(texts::aboutTitle);
    // A fixed dialog border of its own round the designed client area: the
    // window has no title bar for the desktop to frame.
    setContentsMargins(dialogFrame, dialogFrame, dialogFrame, dialogFrame);
    // The designed client area of 7095 by 6090 twips plus a dialogFrame on each side: with
    // dialogFrame 3, the window is 6 pixels wider and 6 taller than the converted design.
    setFixedSize(twips.toPixels(7095, 6090) + QSize(2 * dialogFrame, 2 * dialogFrame));
    const QFont sans = designedFont(platform::msSansSerif(), 8.25);
    setFont(sans);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    twips.place(frame, 0, 0, 7080, 6075);
    // Contents margins move only what a layout places, so the hand-placed frame has to be shifted
    // by the border itself.
    frame->move(frame->pos() + QPoint(dialogFrame, dialogFrame));

    widgets::PictureDesign picture;
    picture.name = QStringLiteral("Image1");
    picture.resource = QStringLiteral(":/zorvatel/icon-128.png");
    picture.box = QRectF(360, 360, 480, 480);
    widgets::addPicture(frame, picture, twips)->setAccessibleName(QString::fromUtf8(product::productName));

    QLabel *company = label(frame, "lblCompanyProduct", QString::fromUtf8(product::makerCompany),
                            designedFont(platform::msSansSerif(), 17.25, true));
    twips.place(company, 1440, 480, 3885, 435);
    widgets::fitToText(company);

    widgets::ShadowedHeadingDesign design;
    design.caption = QString::fromUtf8(product::productName);
    design.font = designedFont(platform::arial(), 32.25, true);
    design.textAt = {1750, 920};
    design.shadowAt = {1800, 960};
    design.size = {3075, 765};
    // The shadow follows the palette's disabled text colour, so it is not tied to a fixed grey.
    design.shadowColour = palette().color(QPalette::Disabled, QPalette::WindowText);
    const widgets::ShadowedHeading heading = widgets::addShadowedHeading(frame, design, twips);
    heading.text->setObjectName(QStringLiteral("Label6"));
    heading.shadow->setObjectName(QStringLiteral("lblProductName"));

    m_slogan = label(frame, "Label1", texts::slogan, designedFont(platform::msSansSerif(), 9.75, true));
    twips.place(m_slogan, 480, 1680, 6255, 375);

    QLabel *version =
        label(frame, "lblVersion", QString::fromUtf8(product::versionPrefix) + QLatin1String(product::version),
              designedFont(platform::arial(), 12, true));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips.place(version, 5040, 2160, 1470, 285);
    widgets::fitToText(version);

    // An invalid date gives an empty label, which is still placed but shows nothing. A valid date
    // is written after the prefix as day, month and year, with no leading zeros.
    QLabel *dataDateLabel = label(
        frame, "lblDataDate",
        dataDate.isValid() ? texts::dataDatePrefix + dataDate.toString(QStringLiteral("d. M. yyyy")) : QString(), sans);
    twips.place(dataDateLabel, 480, 2220, 3135, 255);

    QLabel *authors =
        label(frame, "lblAuthors", QString::fromUtf8(product::makerAuthors), designedFont(platform::arial(), 8.25));
    twips.place(authors, 3960, 2520, 2655, 255);

    auto *ok = new widgets::ArButton(texts::okButton, frame);
    ok->setObjectName(QStringLiteral("ARButton3"));
    twips.place(ok, 480, 2760, 3135, 375);
    // Closing goes through closeEvent, which stops the blink timer.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    // The maker's name again, with the design's trailing blank.
    QLabel *maker = label(frame, "lblCompany", QString::fromUtf8(product::makerCompany) + QLatin1Char(' '), sans);
    twips.place(maker, 4920, 2880, 1815, 255);

    auto *contacts = new QGroupBox(texts::contactsFrame, frame);
    contacts->setObjectName(QStringLiteral("Frame2"));
    contacts->setFont(designedFont(platform::msSansSerif(), 9.75, true));
    twips.place(contacts, 360, 3240, 6615, 2655);

    // One line of contact text in the contacts frame, 195 twips tall in the design and fitted to
    // its text. It is returned so that the two link lines can be kept.
    const auto line = [&](const char *name, const QString &text, double left, double top, double width) {
        QLabel *l = label(contacts, name, text, sans);
        twips.place(l, left, top, width, 195);
        widgets::fitToText(l);
        return l;
    };
    QLabel *name = label(contacts, "Label2", QString::fromUtf8(product::makerCompany),
                         designedFont(platform::msSansSerif(), 9.75, true));
    twips.place(name, 240, 480, 2295, 240);
    widgets::fitToText(name);
    line("Label3", QString::fromUtf8(product::makerStreet), 240, 840, 1530);
    line("Label4", QString::fromUtf8(product::makerTown), 240, 1080, 1800);
    line("Label5", texts::phoneFaxPrefix + QString::fromUtf8(product::makerPhoneFax), 240, 2040, 1755);
    line("Label7", texts::hotlinePrefix + QString::fromUtf8(product::makerHotline), 3360, 480, 1785);
    m_webLink = line("Label8", texts::webPrefix + QString::fromUtf8(product::makerWeb), 3360, 1320, 2130);
    m_mailLink = line("Label9", texts::mailPrefix + QString::fromUtf8(product::makerMail), 3360, 2040, 1980);
    // The link lines are fitted again after makeLink, because their underlined font can change
    // their size. This window watches them, so that a left click reaches eventFilter.
    for (QLabel *link : {m_webLink, m_mailLink}) {
        makeLink(link);
        widgets::fitToText(link);
        link->installEventFilter(this);
    }

    // Each telephone button emits only dialRequested with the number made into a dial string, so
    // dialling is left to whatever is connected to the signal.
    auto *dialPhone = pictureButton(contacts, "ARButton1", ":/zorvatel/dial.png", texts::dialMaker, twips, 2280, 1800);
    connect(dialPhone, &QPushButton::clicked, this,
            [this] { Q_EMIT dialRequested(product::dialString(product::makerPhoneFax)); });
    auto *dialHotline =
        pictureButton(contacts, "ARButton4", ":/zorvatel/dial.png", texts::dialHotline, twips, 5760, 240);
    connect(dialHotline, &QPushButton::clicked, this,
            [this] { Q_EMIT dialRequested(product::dialString(product::makerHotline)); });
    auto *web = pictureButton(contacts, "ARButton5", ":/zorvatel/web.png", texts::openMakerWeb, twips, 5760, 1080);
    connect(web, &QPushButton::clicked, this, &AboutWindow::openWeb);
    auto *mail = pictureButton(contacts, "ARButton6", ":/zorvatel/mail.png", texts::mailMaker, twips, 5760, 1920);
    connect(mail, &QPushButton::clicked, this, &AboutWindow::openMail);

    // The slogan blinks from the moment the window is made.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(800);
    // Each timeout flips the slogan's visibility, so it is shown for 800 ms and then hidden for
    // 800 ms.
    connect(m_timer, &QTimer::timeout, this, [this] { m_slogan->setVisible(!m_slogan->isVisible()); });
    m_timer->start();
    // Focus given to the window goes to OK.
    setFocusProxy(ok);
    // Centred after setFixedSize, so the final size is what gets centred.
    widgets::centreOnScreen(this);
}

void AboutWindow::openWeb()
{
    // Without a launcher the click does nothing; otherwise the maker's web address is first made
    // into a URL by platform::webPage.
    if (m_services.launcher)
        m_services.launcher->openWebPage(platform::webPage(QString::fromUtf8(product::makerWeb)));
}

void AboutWindow::openMail()
{
    if (m_services.launcher)
        m_services.launcher->openMail(QString::fromUtf8(product::makerMail));
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A click counts on release of the left button only, and it is counted on either link label.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_webLink)
            openWeb();
        else if (watched == m_mailLink)
            openMail();
    }
    // The base filter returns false, so the label still receives the event after the link has been
    // opened.
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    // Raised, as a dialog's frame is: light above and left, dark below and
    // right, the button face between.
    QPainter painter(this);
    // With sunken false, qDrawWinPanel draws the two-pixel raised panel round the whole window.
    // The rectangle drawn 2 pixels in fills the third ring with the button colour, which makes up
    // the 3-pixel dialogFrame that the design is shifted by.
    qDrawWinPanel(&painter, rect(), palette(), false);
    painter.setPen(palette().color(QPalette::Button));
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // As the program's small windows do: minimised while it closes.
    setWindowState(Qt::WindowMinimized);
    // The blink stops, so the slogan no longer toggles once the window is closing. Accepting the
    // event lets the close go on.
    m_timer->stop();
    event->accept();
}

} // namespace zorvatel::help
