#pragma once

#include "platform/Printer.h"

#include <QFont>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace zorvatel::platform {

// The real printer: the document is kept line by line and drawn with
// QPainter when it is ended, on the desktop's default printer (through
// CUPS) or into a PDF file. Lines wider than the page wrap at a space,
// continuing at their indent; a document longer than a page goes on over
// further pages.
//
// A document that cannot be printed fails at once: with no default printer,
// or one that does not accept jobs, its first operation fails; and when the
// printer cannot be opened, ending it fails. Nothing of it is printed then.
class PagePrinter final : public Printer
{
public:
    // Prints on the desktop's default printer.
    PagePrinter();
    // Writes each document as a PDF file, for checking the real drawing.
    static PagePrinter toPdf(const QString &path);

    bool setFontName(const QString &name) override;
    bool setFontSize(double points) override;
    bool setUnderline(bool on) override;
    bool print(const QList<PrintItem> &items, LineEnd end) override;
    bool endLine() override;
    bool endDocument() override;

private:
    struct Run
    {
        QFont font;
        int indentColumn = 0; // 0: no indent step before the text
        QString text;
    };
    struct Line
    {
        QList<Run> runs;
        QFont endFont; // the font current when the line ended: an empty line's height
    };

    bool startDocument();
    void finishLine();
    QFont currentFont() const;
    bool draw(QPrinter &printer) const;
    void clearDocument();

    QString m_pdfPath; // empty: the default printer
    QString m_printerName;
    bool m_started = false;
    QString m_fontName;
    double m_fontSize = 12;
    bool m_underline = false;
    QList<Line> m_lines;
    Line m_open;
};

} // namespace zorvatel::platform
