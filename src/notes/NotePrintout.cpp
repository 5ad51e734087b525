#include "notes/NotePrintout.h"

#include "notes/NotesTexts.h"
#include "product/PrintedPage.h"

namespace zorvatel::notes {

bool printNote(platform::Printer &printer, const QString &name, const QString &text)
{
    return product::PrintedPage::print(printer, texts::printHeading,
                                       {{texts::printedName, name, false}, {texts::printedText, text, false}});
}

QString dateStamp(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

} // namespace zorvatel::notes
