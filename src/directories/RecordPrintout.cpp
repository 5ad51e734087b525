/*
 * Prints one record: each field's printed label is paired by index with its box text, with a
 * missing text counted as empty. The last line's leftOpen comes from the directory, and print
 * returns PrintedPage::print's result.
 */
#include "directories/RecordPrintout.h"

#include "directories/Catalogue.h"

namespace zorvatel::directories {

QList<product::PrintedPage::Field> RecordPrintout::fields(const Directory &directory, const QStringList &boxTexts)
{
    QList<product::PrintedPage::Field> lines;
    for (qsizetype i = 0; i < directory.fields.size(); ++i)
        lines.append({directory.fields.at(i).printedLabel, boxTexts.value(i), false});
    // A directory without fields gives no lines, so no leftOpen is set.
    if (!lines.isEmpty())
        lines.last().leftOpen = directory.lastPrintedLineOpen;
    return lines;
}

bool RecordPrintout::print(platform::Printer &printer, const Directory &directory, const QStringList &boxTexts)
{
    return product::PrintedPage::print(printer, directory.printHeading, fields(directory, boxTexts));
}

} // namespace zorvatel::directories
