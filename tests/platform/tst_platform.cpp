#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/CzechTexts.h"
#include "platform/MessageBoxes.h"

// The platform's seams as the program uses them for real: Qt's texts in
// Czech and the message boxes.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtTextsAreCzech();
    void aMessageBoxWhoseWindowGoesMeanwhileIsCancelled();
};

void TestPlatform::qtTextsAreCzech()
{
    QVERIFY(zorvatel::platform::installCzechQtTexts());
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopírovat"));

    // The program's own confirmation boxes offer "Storno", never "Cancel".
    zorvatel::platform::QtMessageBoxes boxes;
    QStringList buttons;
    QTimer::singleShot(0, this, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        box->reject();
    });
    const auto answer =
        boxes.show(nullptr,
                   {QStringLiteral("Opravdu?"), QStringLiteral("Zorvatel"), zorvatel::platform::MessageIcon::None,
                    zorvatel::platform::MessageButtons::OkCancel});
    QCOMPARE(answer, zorvatel::platform::MessageAnswer::Cancel);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Storno")}));
}

// Found by the monkey: the window a box belongs to is deleted while the box
// waits (closed by something else, its deletion runs in the box's loop).
void TestPlatform::aMessageBoxWhoseWindowGoesMeanwhileIsCancelled()
{
    auto *owner = new QWidget;
    owner->show();
    QTimer::singleShot(0, owner, [owner] { owner->deleteLater(); });
    zorvatel::platform::QtMessageBoxes boxes;
    const auto answer =
        boxes.show(owner,
                   {QStringLiteral("Opravdu?"), QStringLiteral("Zorvatel"), zorvatel::platform::MessageIcon::None,
                    zorvatel::platform::MessageButtons::OkCancel});
    QCOMPARE(answer, zorvatel::platform::MessageAnswer::Cancel);
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
