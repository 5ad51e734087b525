// Dials the ministry of health's number through the program's windows and
// the desktop's real tel: handler, then says what the user was told.
//
//   dial_desktop FOLDER [twice]     (FOLDER holds Zorvatel.mdb)
//
// With "twice", "&Vytočit" is pressed again at once, while the first
// request is still being handed over.

#include "TestSupport.h"

#include "app/Shell.h"
#include "widgets/SearchList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    zorvatel::testing::TestServices services(QString::fromLocal8Bit(argv[1]));
    zorvatel::platform::DesktopTelephony telephony;
    services.services.telephony = &telephony;
    zorvatel::app::Shell shell(services.services);

    QWidget &ministries = shell.windows().show(zorvatel::app::WindowKind::Ministerstva);
    auto *list = ministries.findChild<zorvatel::widgets::SearchList *>(QStringLiteral("DBCombo1"));
    QTest::keyClicks(list->editor(), QStringLiteral("Ministerstvo zdrav"));
    QTest::keyClick(list->editor(), Qt::Key_Return);
    ministries.findChild<QPushButton *>(QStringLiteral("ARButton1"))->click();
    QWidget *dialog = shell.windows().find(zorvatel::app::WindowKind::DialMinisterstva);
    if (!dialog)
        return 3;
    std::printf("number %s\n", qPrintable(dialog->findChild<QLineEdit *>(QStringLiteral("txtNumber"))->text()));
    dialog->findChild<QPushButton *>(QStringLiteral("cmdDial"))->click();
    if (argc == 3)
        dialog->findChild<QPushButton *>(QStringLiteral("cmdDial"))->click();
    for (const zorvatel::platform::Message &message : std::as_const(services.messageBoxes.shown))
        std::printf("told %s\n", qPrintable(message.text));
    std::printf("done\n");
    std::fflush(stdout);
    // The launch is handed over in the background; let it finish.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return 0;
}
