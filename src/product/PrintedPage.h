#pragma once

#include <QList>
#include <QString>

namespace zorvatel::platform {
class Printer;
}

namespace zorvatel::product {

// The page every printout of the program follows: an empty line and the
// underlined heading at 20 points, two empty lines, a separator, the field
// lines each followed by an empty line, a separator and the maker's two
// footer lines at 12 points, in "Times New Roman CE".
class PrintedPage
{
public:
    struct Field
    {
        QString label; // printed as it is, its own trailing space included
        QString text;
        // The line is left open, so the empty line after it only closes it.
        bool leftOpen = false;
    };

    static const QString &fontName();
    static const QString &separator();

    // Prints the page and ends the document. Stops at the first printer
    // operation that fails and returns false; the document is then not ended.
    static bool print(platform::Printer &printer, const QString &heading, const QList<Field> &fields);
};

} // namespace zorvatel::product
