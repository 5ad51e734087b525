#pragma once

#include <QList>
#include <QString>

namespace zorvatel::platform {

// One item of a printed line: the indent step, which moves to a column of
// the line (counted in average character widths of the font current on the
// line, the first column at the left margin), or a text.
struct PrintItem
{
    enum class Kind { Indent, Text };

    static PrintItem indentTo(int column)
    {
        PrintItem item;
        item.kind = Kind::Indent;
        item.column = column;
        return item;
    }
    static PrintItem textOf(const QString &text)
    {
        PrintItem item;
        item.text = text;
        return item;
    }

    Kind kind = Kind::Text;
    int column = 0;
    QString text;
};

enum class LineEnd { End, Open };

// The printer as the printouts use it: a page built line by line. Every
// operation says whether it succeeded; a printout stops at the first that
// fails, and a document that is never ended is never printed.
class Printer
{
public:
    virtual ~Printer() = default;

    virtual bool setFontName(const QString &name) = 0;
    virtual bool setFontSize(double points) = 0;
    virtual bool setUnderline(bool on) = 0;
    // Prints the items one directly after another, then ends the line or
    // leaves it open for the next items.
    virtual bool print(const QList<PrintItem> &items, LineEnd end) = 0;
    // Ends the open line; with nothing on it, an empty line.
    virtual bool endLine() = 0;
    // Hands the document to the printer.
    virtual bool endDocument() = 0;
};

} // namespace zorvatel::platform
