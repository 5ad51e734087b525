#include "notes/NotePrintout.h"

#include "platform/PrintedPage.h"

namespace zorvatel::notes {

bool printNote(platform::Printer &printer, const QString &name, const QString &text)
{
    return platform::PrintedPage::print(
        printer, QStringLiteral("Zorvatel - poznámka"),
        {{QStringLiteral("Název : "), name, false}, {QStringLiteral("Text : "), text, false}});
}

QString dateStamp(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

} // namespace zorvatel::notes
