#pragma once

#include <QString>

namespace zorvatel::product {

// The product and its maker, as the windows name them; the version line
// is in English, as the design has it.
inline constexpr char productName[] = "Zorvatel";
inline constexpr char makerCompany[] = "K.R.T. veř. obch. spol.";
inline constexpr char versionPrefix[] = "Version ";

// The program's maker, K.R.T., is a made-up company, and so are its numbers
// and addresses: they must reach nobody.
//
// The telephone numbers, written as Czech numbers are at home: since 2002
// every Czech national number has nine digits and begins with 1 to 9 (1 for
// short codes); none begins with 0, so these cannot be any subscriber's.
inline constexpr char makerPhoneFax[] = "012 345 678";
inline constexpr char makerHotline[] = "012 345 679";
// No Czech postal code begins with 0, and no town bears this name.
inline constexpr char makerStreet[] = "Vymyšlená 1";
inline constexpr char makerTown[] = "012 34 Zorvatelov";
// Names reserved for examples: they lead to no one's site or mailbox.
inline constexpr char makerWeb[] = "www.example.org";
inline constexpr char makerMail[] = "zorvatel@example.org";
inline constexpr char makerAuthors[] = "© 2026 K.R.T. software";

// A number as the dial dialog takes it: digits alone.
inline QString dialString(const char *number)
{
    QString digits;
    for (const QChar c : QString::fromUtf8(number)) {
        if (c.isDigit() || c == QLatin1Char('+'))
            digits += c;
    }
    return digits;
}

} // namespace zorvatel::product
