#pragma once

#include "directories/Catalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

namespace zorvatel::directories {

// The record a directory window shows: its key (0 when it shows none) and
// its boxes' texts, in the order of the directory's fields.
struct ShownRecord
{
    const Directory *directory = nullptr;
    qint64 key = 0;
    QStringList texts;

    // The text of the field of a role, without surrounding blanks; empty
    // when the directory has no such field.
    QString value(FieldRole role) const;
};

// A record as the detail panel shows it, in the forms it leaves the
// program in: "label value" lines for a letter or a note, and a vCard for
// a contacts program. The box texts are given in the order of the
// directory's fields.
namespace RecordText {

// One line a field, its caption on screen followed by its value; a line
// break in a value is a space, other control characters are left out.
QStringList lines(const Directory &directory, const QStringList &boxTexts);

// The record's shown name followed by its directory in brackets, as the
// note of a saved record is called: "Ministerstvo zdravotnictví (Ministerstva)".
QString noteName(const Directory &directory, const QStringList &boxTexts);

// A vCard 3.0 of the record, lines ending in CR LF, long lines folded.
QByteArray vCard(const Directory &directory, const QStringList &boxTexts);

// Both forms for the clipboard: plain text and text/vcard.
QMimeData *mimeData(const Directory &directory, const QStringList &boxTexts);

} // namespace RecordText

} // namespace zorvatel::directories
