#pragma once

#include "product/PrintedPage.h"

#include <QList>
#include <QStringList>

namespace zorvatel::platform {
class Printer;
}

namespace zorvatel::directories {

struct Directory;

// The page a directory window prints for the record its detail panel shows:
// the directory's heading, then each detail row's printed label with the
// text its box shows, as the user sees it.
class RecordPrintout
{
public:
    // boxTexts: the detail boxes' texts, in the order of the directory's fields.
    static QList<product::PrintedPage::Field> fields(const Directory &directory, const QStringList &boxTexts);
    // Stops at the first printer operation that fails; false then.
    static bool print(platform::Printer &printer, const Directory &directory, const QStringList &boxTexts);
};

} // namespace zorvatel::directories
