#include "telephony/DialDialog.h"

#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Telephony.h"
#include "platform/Twips.h"
#include "telephony/DialTexts.h"
#include "widgets/ArButton.h"
#include "widgets/WindowKit.h"

#include <QLabel>
#include <QLineEdit>

namespace zorvatel::telephony {

const DialDesign &dialDesign(DialKind kind)
{
    static const DialDesign ministries{QStringLiteral("frmDialministerstva"), QSize(3975, 2820), true};
    static const DialDesign banks{QStringLiteral("frmDialbanky"), QSize(4035, 2820), true};
    static const DialDesign taxOffices{QStringLiteral("frmDialfu"), QSize(4020, 2805), true};
    static const DialDesign hotline{QStringLiteral("frmDialhotline"), QSize(4020, 2805), false};
    switch (kind) {
    case DialKind::Ministerstva:
        return ministries;
    case DialKind::Banky:
        return banks;
    case DialKind::Fu:
        return taxOffices;
    case DialKind::Hotline:
        break;
    }
    return hotline;
}

QString dialErrorMessage(int result)
{
    QString reason;
    switch (result) {
    case platform::Telephony::Accepted:
        return {};
    case platform::Telephony::NoRequestRecipient:
        reason = texts::noDialler;
        break;
    case platform::Telephony::RequestQueueFull:
        reason = texts::queueFull;
        break;
    case platform::Telephony::InvalidDestination:
        reason = texts::badNumber;
        break;
    default:
        reason = texts::unknownError;
        break;
    }
    return texts::dialError + reason;
}

QString withoutOuterSpaces(const QString &number)
{
    qsizetype begin = 0;
    qsizetype end = number.size();
    while (begin < end && number.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && number.at(end - 1) == QLatin1Char(' '))
        --end;
    return number.mid(begin, end - begin);
}

DialDialog::DialDialog(DialKind kind, platform::Telephony *telephony, platform::MessageBoxes *messages, QWidget *parent)
    : QWidget(parent,
              (dialDesign(kind).ownedDialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
    , m_telephony(telephony)
    , m_messages(messages)
{
    const DialDesign &design = dialDesign(kind);
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setObjectName(design.objectName);
    setWindowTitle(texts::dialCaption);
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    setFixedSize(twips.toPixels(design.clientTwips.width(), design.clientTwips.height()));

    widgets::PictureDesign picture;
    picture.name = QStringLiteral("Image1");
    picture.resource = QStringLiteral(":/zorvatel/information.png");
    picture.box = QRectF(240, 120, 480, 480);
    widgets::addPicture(this, picture, twips);

    auto *heading = new QLabel(texts::heading, this);
    heading->setObjectName(QStringLiteral("Label2"));
    heading->setFont(platform::designedFont(platform::msSansSerif(), 12, true));
    twips.place(heading, 1320, 240, 1440, 300);
    widgets::fitToText(heading);

    auto *advice = new QLabel(texts::advice, this);
    advice->setObjectName(QStringLiteral("Label3"));
    advice->setWordWrap(true);
    advice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    twips.place(advice, 120, 720, 3855, 615);
    // Down to the number's caption, if its lines need it.
    widgets::fitWrappedText(advice, twips.toPixels(1440));

    auto *numberLabel = new QLabel(texts::numberLabel, this);
    numberLabel->setObjectName(QStringLiteral("Label1"));
    twips.place(numberLabel, 120, 1440, 1335, 255);

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("txtNumber"));
    m_number->setAccessibleName(texts::numberBox);
    m_number->setAccessibleDescription(advice->text());
    twips.place(m_number, 120, 1800, 3735, 285);
    numberLabel->setBuddy(m_number);

    m_dial = new widgets::ArButton(texts::dialButton, this);
    m_dial->setObjectName(QStringLiteral("cmdDial"));
    twips.place(m_dial, 120, 2280, 1575, 375);
    auto *exit = new widgets::ArButton(texts::cancelButton, this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    twips.place(exit, 2280, 2280, 1575, 375);

    connect(m_number, &QLineEdit::textChanged, this, &DialDialog::kontrolaCisla);
    connect(m_dial, &QPushButton::clicked, this, &DialDialog::dial);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(m_number, m_dial);
    setTabOrder(m_dial, exit);
    setFocusProxy(m_number);
    kontrolaCisla();
    widgets::centreOnScreen(this);
    m_number->setFocus();
}

void DialDialog::setNumber(const QString &number)
{
    m_number->setText(number);
}

void DialDialog::kontrolaCisla()
{
    m_dial->setEnabled(!withoutOuterSpaces(m_number->text()).isEmpty());
}

void DialDialog::dial()
{
    const QString number = withoutOuterSpaces(m_number->text());
    if (number.isEmpty() || !m_telephony)
        return;
    const int result = m_telephony->requestMakeCall(number, texts::dialCaption, texts::callComment, QString());
    const QString message = dialErrorMessage(result);
    if (!message.isEmpty() && m_messages)
        m_messages->show(this,
                         {message, texts::messageTitle, platform::MessageIcon::None, platform::MessageButtons::Ok});
}

} // namespace zorvatel::telephony
