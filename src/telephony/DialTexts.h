#pragma once

// What the dial dialogs say to the user, in one place. The telephony
// errors are in English, as the design has them.

#include <QString>

namespace zorvatel::telephony::texts {

inline QString dialCaption()
{
    return QStringLiteral("Zorvatel - telefon");
}
inline QString noDialler()
{
    return QStringLiteral("No Windows Telephony dialing application is running and none could be started.");
}
inline QString queueFull()
{
    return QStringLiteral("The queue of pending Windows Telephony dialing requests is full.");
}
inline QString badNumber()
{
    return QStringLiteral("The phone number is not valid.");
}
inline QString unknownError()
{
    return QStringLiteral("Unknown error.");
}
// Followed by one of the reasons above.
inline QString dialError()
{
    return QStringLiteral("Error dialing number : ");
}
inline QString heading()
{
    return QStringLiteral("Upozornění");
}
inline QString numberLabel()
{
    return QStringLiteral("Telefonní číslo :");
}
inline QString numberBox()
{
    return QStringLiteral("Telefonní číslo");
}
inline QString dialButton()
{
    return QStringLiteral("&Vytočit");
}
inline QString cancelButton()
{
    return QStringLiteral("&Storno");
}
// What the dial request carries as its comment.
inline QString callComment()
{
    return QStringLiteral("Test Dial");
}
inline QString messageTitle()
{
    return QStringLiteral("Zorvatel");
}

} // namespace zorvatel::telephony::texts
