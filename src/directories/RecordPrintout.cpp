#include "directories/RecordPrintout.h"

#include "directories/Catalogue.h"

namespace zorvatel::directories {

QList<platform::PrintedPage::Field> RecordPrintout::fields(const Directory &directory, const QStringList &boxTexts)
{
    QList<platform::PrintedPage::Field> lines;
    for (qsizetype i = 0; i < directory.fields.size(); ++i)
        lines.append({directory.fields.at(i).printedLabel, boxTexts.value(i), false});
    if (!lines.isEmpty())
        lines.last().leftOpen = directory.lastPrintedLineOpen;
    return lines;
}

bool RecordPrintout::print(platform::Printer &printer, const Directory &directory, const QStringList &boxTexts)
{
    return platform::PrintedPage::print(printer, directory.printHeading, fields(directory, boxTexts));
}

} // namespace zorvatel::directories
