#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zorvatel::platform {
class MessageBoxes;
class Telephony;
} // namespace zorvatel::platform

namespace zorvatel::telephony {

// The four dial dialogs differ only in these.
enum class DialKind { Ministerstva, Banky, Fu, Hotline };

struct DialDesign
{
    QString objectName;
    QSize clientTwips;
    // A dialog that stays above the directory window it is opened from
    // (and out of the task bar), rather than a window of its own with its
    // icon, as the hotline's is: it belongs to no window.
    bool ownedDialog = false;
};

const DialDesign &dialDesign(DialKind kind);

// What the user is told when a request was not accepted; empty for 0.
QString dialErrorMessage(int result);

// A number with its leading and trailing blanks (spaces only) removed.
QString withoutOuterSpaces(const QString &number);

// "Zorvatel - telefon": the number to check, and "&Vytočit" hands it to the
// desktop's dialling application.
class DialDialog : public QWidget
{
    Q_OBJECT

public:
    DialDialog(DialKind kind, platform::Telephony *telephony, platform::MessageBoxes *messages,
               QWidget *parent = nullptr);

    QLineEdit *numberBox() const { return m_number; }
    QPushButton *dialButton() const { return m_dial; }

    void setNumber(const QString &number);
    // "&Vytočit": the request, and a message when it was not accepted.
    void dial();

private:
    void kontrolaCisla();

    platform::Telephony *m_telephony;
    platform::MessageBoxes *m_messages;
    QLineEdit *m_number = nullptr;
    QPushButton *m_dial = nullptr;
};

} // namespace zorvatel::telephony
