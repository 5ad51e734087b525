#pragma once

#include <QDate>
#include <QString>

namespace zorvatel::platform {
class Printer;
}

namespace zorvatel::notes {

// The page the notes window prints: the note's name and its whole text as
// the boxes show them. Stops at the first printer operation that fails.
bool printNote(platform::Printer &printer, const QString &name, const QString &text);

// The date stamp put at the head of a note's text: the date as mm-dd-yyyy,
// whatever the locale, on a line of its own.
QString dateStamp(const QDate &date);

} // namespace zorvatel::notes
