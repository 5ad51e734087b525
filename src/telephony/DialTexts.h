#pragma once

// What the dial dialogs say to the user, in one place. The telephony
// errors are in English, as the design has them.

#include <QString>

namespace zorvatel::telephony::texts {

inline const QString dialCaption = QStringLiteral("Zorvatel - telefon");
inline const QString noDialler =
    QStringLiteral("No Windows Telephony dialing application is running and none could be started.");
inline const QString queueFull = QStringLiteral("The queue of pending Windows Telephony dialing requests is full.");
inline const QString badNumber = QStringLiteral("The phone number is not valid.");
inline const QString unknownError = QStringLiteral("Unknown error.");
// Followed by one of the reasons above.
inline const QString dialError = QStringLiteral("Error dialing number : ");
inline const QString heading = QStringLiteral("Upozornění");
inline const QString numberLabel = QStringLiteral("Telefonní číslo :");
inline const QString numberBox = QStringLiteral("Telefonní číslo");
inline const QString advice = QStringLiteral("Zkontrolujte si prosím telefonní číslo, případně upravte a pak "
                                             "pokračujte ve vytáčení klepnutím na tlačítko Vytočit. Akci zrušíte "
                                             "stisknutím tlačítka Storno");
inline const QString dialButton = QStringLiteral("&Vytočit");
inline const QString cancelButton = QStringLiteral("&Storno");
// What the dial request carries as its comment.
inline const QString callComment = QStringLiteral("Test Dial");
inline const QString messageTitle = QStringLiteral("Zorvatel");

} // namespace zorvatel::telephony::texts
