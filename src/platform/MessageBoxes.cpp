#include "platform/MessageBoxes.h"

#include "platform/PlatformTexts.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace zorvatel::platform {

QString applicationTitle()
{
    return QStringLiteral("Zorvatel");
}

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageAnswer QtMessageBoxes::show(QWidget *parent, const Message &message)
{
    // Made on the heap and watched: the window it belongs to may go while
    // the box waits (its owner closed by something else meanwhile), and
    // takes the box with it. The box that went counts as cancelled.
    const QPointer<QMessageBox> box =
        new QMessageBox(toQt(message.icon), message.title.isEmpty() ? applicationTitle() : message.title, message.text,
                        QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton *ok = nullptr;
    QPushButton *discard = nullptr;
    if (message.buttons == MessageButtons::RetryDiscardCancel) {
        ok = box->addButton(texts::retryButton, QMessageBox::AcceptRole);
        discard = box->addButton(texts::discardButton, QMessageBox::DestructiveRole);
    } else {
        ok = box->addButton(texts::okButton, QMessageBox::AcceptRole);
    }
    if (message.buttons != MessageButtons::Ok)
        box->addButton(QStringLiteral("Storno"), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    box->exec();
    if (!box)
        return MessageAnswer::Cancel;
    MessageAnswer answer = MessageAnswer::Cancel;
    if (box->clickedButton() == ok)
        answer = message.buttons == MessageButtons::RetryDiscardCancel ? MessageAnswer::Retry : MessageAnswer::Ok;
    else if (discard && box->clickedButton() == discard)
        answer = MessageAnswer::Discard;
    delete box;
    return answer;
}

} // namespace zorvatel::platform
