#include "TestSupport.h"

#include "platform/Telephony.h"
#include "platform/Twips.h"
#include "telephony/DialDialog.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using zorvatel::platform::DesktopTelephony;
using zorvatel::telephony::DialDialog;
using zorvatel::telephony::DialKind;
using zorvatel::testing::TestServices;

class TestDialling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dialogHasItsControls_data();
    void dialogHasItsControls();
    void dialButtonFollowsTheNumber_data();
    void dialButtonFollowsTheNumber();
    void disabledButtonIgnoresTheMouse();
    void requestCarriesTheTrimmedNumber();
    void refusedRequestsAreTold_data();
    void refusedRequestsAreTold();
    void numbersBecomeTelLinks_data();
    void numbersBecomeTelLinks();

private:
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<DialDialog> m_dialog;
};

void TestDialling::init()
{
    m_services = std::make_unique<TestServices>(QString());
    m_dialog = std::make_unique<DialDialog>(DialKind::Ministerstva, &m_services->telephony, &m_services->messageBoxes);
    m_dialog->show();
}

void TestDialling::cleanup()
{
    m_dialog.reset();
    m_services.reset();
}

void TestDialling::dialogHasItsControls_data()
{
    QTest::addColumn<DialKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("client");
    QTest::newRow("ministries") << DialKind::Ministerstva << QStringLiteral("frmDialministerstva") << QSize(3975, 2820);
    QTest::newRow("banks") << DialKind::Banky << QStringLiteral("frmDialbanky") << QSize(4035, 2820);
    QTest::newRow("tax offices") << DialKind::Fu << QStringLiteral("frmDialfu") << QSize(4020, 2805);
    QTest::newRow("hotline") << DialKind::Hotline << QStringLiteral("frmDialhotline") << QSize(4020, 2805);
}

void TestDialling::dialogHasItsControls()
{
    QFETCH(DialKind, kind);
    QFETCH(QString, name);
    QFETCH(QSize, client);
    DialDialog dialog(kind, &m_services->telephony, &m_services->messageBoxes);
    QCOMPARE(dialog.objectName(), name);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Zorvatel - telefon"));
    QCOMPARE(dialog.size(), zorvatel::platform::Twips().toPixels(client.width(), client.height()));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A directory's dialog stays above the window it is opened from; the
    // hotline's belongs to no window and is a window of its own.
    QCOMPARE(dialog.windowType(), kind == DialKind::Hotline ? Qt::Window : Qt::Dialog);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Upozornění"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label3"))->text(),
             QStringLiteral("Zkontrolujte si prosím telefonní číslo, případně upravte a pak pokračujte ve vytáčení "
                            "klepnutím na tlačítko Vytočit. Akci zrušíte stisknutím tlačítka Storno"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Telefonní číslo :"));
    QCOMPARE(dialog.dialButton()->text(), QStringLiteral("&Vytočit"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("cmdExit"))->text(), QStringLiteral("&Storno"));
    QCOMPARE(dialog.numberBox()->accessibleName(), QStringLiteral("Telefonní číslo"));
    dialog.show();
    QCOMPARE(zorvatel::testing::unnamedControls(&dialog), QStringList());
    // Made with no number, the dial button waits for one.
    QVERIFY(!dialog.dialButton()->isEnabled());
}

void TestDialling::dialButtonFollowsTheNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces only") << QStringLiteral("    ") << false;
    QTest::newRow("a digit") << QStringLiteral("2") << true;
    QTest::newRow("inner spaces") << QStringLiteral(" 224 971 111 ") << true;
    QTest::newRow("letters") << QStringLiteral("info") << true;
    QTest::newRow("a tab is not a space") << QStringLiteral("\t") << true;
}

void TestDialling::dialButtonFollowsTheNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, enabled);
    m_dialog->setNumber(QStringLiteral("1"));
    QVERIFY(m_dialog->dialButton()->isEnabled());
    m_dialog->numberBox()->selectAll();
    m_dialog->numberBox()->insert(number); // as typed or pasted
    QCOMPARE(m_dialog->dialButton()->isEnabled(), enabled);
}

namespace {

void hover(QWidget *widget, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

} // namespace

// The caption turns to the highlight colour under the mouse only while the
// button can be used; a disabled one looks disabled whatever the mouse did.
void TestDialling::disabledButtonIgnoresTheMouse()
{
    QPushButton *dial = m_dialog->dialButton();
    QVERIFY(!dial->isEnabled());
    const QImage disabled = dial->grab().toImage();
    hover(dial, true);
    QCOMPARE(dial->grab().toImage(), disabled);
    hover(dial, false);
    QCOMPARE(dial->grab().toImage(), disabled);

    m_dialog->setNumber(QStringLiteral("112"));
    const QImage enabled = dial->grab().toImage();
    QVERIFY(enabled != disabled);
    hover(dial, true);
    const QImage hot = dial->grab().toImage();
    QVERIFY(hot != enabled);
    QCOMPARE(dial->palette().color(QPalette::Active, QPalette::ButtonText), QPalette().color(QPalette::Highlight));
    // Disabled under the mouse: the disabled look again, and it stays.
    m_dialog->setNumber(QString());
    QCOMPARE(dial->grab().toImage(), disabled);
    hover(dial, false);
    hover(dial, true);
    QCOMPARE(dial->grab().toImage(), disabled);
    QCOMPARE(dial->palette().color(QPalette::Disabled, QPalette::ButtonText),
             QPalette().color(QPalette::Disabled, QPalette::ButtonText));
}

void TestDialling::requestCarriesTheTrimmedNumber()
{
    m_dialog->setNumber(QStringLiteral("  224 971 111  "));
    m_dialog->dialButton()->click();
    m_dialog->dialButton()->click();
    const QString expected = QStringLiteral("224 971 111|Zorvatel - telefon|Test Dial|");
    QCOMPARE(m_services->telephony.requests, (QStringList{expected, expected}));
    // Accepted: nothing is said, and the dialog stays with its number.
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->numberBox()->text(), QStringLiteral("  224 971 111  "));
}

void TestDialling::refusedRequestsAreTold_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");
    QTest::newRow("-2") << -2
                        << QStringLiteral(
                               "No Windows Telephony dialing application is running and none could be started.");
    QTest::newRow("-3") << -3 << QStringLiteral("The queue of pending Windows Telephony dialing requests is full.");
    QTest::newRow("-4") << -4 << QStringLiteral("The phone number is not valid.");
    QTest::newRow("-1") << -1 << QStringLiteral("Unknown error.");
    QTest::newRow("-5") << -5 << QStringLiteral("Unknown error.");
}

void TestDialling::refusedRequestsAreTold()
{
    QFETCH(int, result);
    QFETCH(QString, reason);
    m_services->telephony.result = result;
    m_dialog->setNumber(QStringLiteral("224 971 111"));
    m_dialog->dial();
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    const zorvatel::platform::Message told = m_services->messageBoxes.shown.first();
    QCOMPARE(told.text, QStringLiteral("Error dialing number : ") + reason);
    QCOMPARE(told.title, QStringLiteral("Zorvatel"));
    QCOMPARE(told.icon, zorvatel::platform::MessageIcon::None);
    QCOMPARE(told.buttons, zorvatel::platform::MessageButtons::Ok);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->numberBox()->text(), QStringLiteral("224 971 111"));
}

void TestDialling::numbersBecomeTelLinks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("link"); // empty: not a number that can be dialled
    // As the shipped directories write them.
    QTest::newRow("ministry of health") << QStringLiteral("224 971 111") << QStringLiteral("tel:+420224971111");
    QTest::newRow("free line") << QStringLiteral("800 11 22 11") << QStringLiteral("tel:+420800112211");
    QTest::newRow("bank") << QStringLiteral("255 721 111") << QStringLiteral("tel:+420255721111");
    // As people type them.
    QTest::newRow("with country code") << QStringLiteral("+420 224 971 111") << QStringLiteral("tel:+420224971111");
    QTest::newRow("00 for +") << QStringLiteral("00420 224-971-111") << QStringLiteral("tel:+420224971111");
    QTest::newRow("dots and slash") << QStringLiteral("224.971/111") << QStringLiteral("tel:+420224971111");
    QTest::newRow("brackets") << QStringLiteral("(+420) 224 971 111") << QStringLiteral("tel:+420224971111");
    QTest::newRow("abroad") << QStringLiteral("+49 30 1234567") << QStringLiteral("tel:+49301234567");
    QTest::newRow("letters") << QStringLiteral("224 971 ABC") << QString();
    QTest::newRow("too few digits") << QStringLiteral("224 971") << QString();
    QTest::newRow("too many for Czech") << QStringLiteral("+420 224 971 1111") << QString();
    QTest::newRow("too many at all") << QStringLiteral("+1234567890123456") << QString();
    QTest::newRow("two numbers") << QStringLiteral("224 971 111, 224 972 111") << QString();
    QTest::newRow("plus inside") << QStringLiteral("224+971111") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Found by fuzzing: a line break kept inside once a separator went.
    QTest::newRow("line break") << QStringLiteral("005057281\n/") << QString();
    QTest::newRow("line break at the end") << QStringLiteral("224 971 111\n") << QStringLiteral("tel:+420224971111");
    // Short numbers are dialled inside the country as they are.
    for (const char *number : {"112", "150", "155", "156", "158", "1180", "1188", "116000", "116 111", "116123"}) {
        const QString digits = QString::fromLatin1(number).remove(QLatin1Char(' '));
        QTest::newRow(number) << QString::fromLatin1(number)
                              << QStringLiteral("tel:") + digits + QStringLiteral(";phone-context=+420");
    }
    QTest::newRow("not a short number") << QStringLiteral("151") << QString();
    QTest::newRow("short with a country code") << QStringLiteral("+420 112") << QString();
    QTest::newRow("short and more") << QStringLiteral("1120") << QString();
    QTest::newRow("a 116 line too long") << QStringLiteral("1161234") << QString();
}

void TestDialling::numbersBecomeTelLinks()
{
    QFETCH(QString, number);
    QFETCH(QString, link);
    QCOMPARE(DesktopTelephony::telUri(number), link);
    if (link.isEmpty()) {
        DesktopTelephony telephony;
        QCOMPARE(telephony.requestMakeCall(number, QStringLiteral("Zorvatel - telefon"), QStringLiteral("Test Dial"),
                                           QString()),
                 int(zorvatel::platform::Telephony::InvalidDestination));
    }
}

QTEST_MAIN(TestDialling)
#include "tst_dialling.moc"
