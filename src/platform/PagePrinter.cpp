#include "platform/PagePrinter.h"

#include "platform/Fonts.h"

#include <cups/cups.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <cstring>

namespace zorvatel::platform {

namespace {

// The name of the desktop's default print queue, if it takes jobs now.
QString acceptingDefaultQueue()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const QString name = !accepting || std::strcmp(accepting, "true") == 0 ? QString::fromUtf8(dest->name) : QString();
    cupsFreeDests(1, dest);
    return name;
}

// One row of the page as drawn: pieces of text at their places.
struct Piece
{
    QFont font;
    double x = 0;
    QString text;
};
struct Row
{
    QList<Piece> pieces;
    double ascent = 0;
    double height = 0;
};

// How much of the text fits into the width: up to its last space that fits,
// or as many characters as fit when no space does (at least one on an empty
// row, so that every row takes something).
qsizetype fittingLength(const QString &text, const QFontMetricsF &metrics, double width, bool rowIsEmpty)
{
    // No character is narrower than a tenth of the average: what lies past
    // that many is never measured, however long the text.
    const double narrowest = metrics.averageCharWidth() / 10;
    const qsizetype candidates =
        narrowest > 0 ? qMin<qsizetype>(text.size(), qsizetype(qMax(0.0, width) / narrowest) + 2) : text.size();
    qsizetype low = 0;               // fits
    qsizetype high = candidates + 1; // does not fit, or past the candidates
    if (candidates == text.size() && metrics.horizontalAdvance(text) <= width)
        return text.size();
    while (high - low > 1) {
        const qsizetype middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            low = middle;
        else
            high = middle;
    }
    qsizetype fits = low;
    if (fits > 0 && fits < text.size()) {
        for (qsizetype i = fits; i > 0; --i) {
            if (text.at(i - 1).isSpace())
                return i;
        }
        if (text.at(fits - 1).isHighSurrogate())
            --fits;
    }
    if (fits > 0 || !rowIsEmpty)
        return fits;
    return qMin<qsizetype>(text.size(), text.at(0).isHighSurrogate() ? 2 : 1);
}

} // namespace

PagePrinter::PagePrinter() = default;

PagePrinter PagePrinter::toPdf(const QString &path)
{
    PagePrinter printer;
    printer.m_pdfPath = path;
    return printer;
}

bool PagePrinter::startDocument()
{
    if (m_started)
        return true;
    if (m_pdfPath.isEmpty()) {
        m_printerName = acceptingDefaultQueue();
        if (m_printerName.isEmpty())
            return false;
    }
    m_started = true;
    return true;
}

QFont PagePrinter::currentFont() const
{
    return designedFont(m_fontName, m_fontSize, false, m_underline);
}

bool PagePrinter::setFontName(const QString &name)
{
    if (!startDocument())
        return false;
    m_fontName = name;
    return true;
}

bool PagePrinter::setFontSize(double points)
{
    if (!startDocument() || points <= 0)
        return false;
    m_fontSize = points;
    return true;
}

bool PagePrinter::setUnderline(bool on)
{
    if (!startDocument())
        return false;
    m_underline = on;
    return true;
}

bool PagePrinter::print(const QList<PrintItem> &items, LineEnd end)
{
    if (!startDocument())
        return false;
    int indent = 0;
    for (const PrintItem &item : items) {
        if (item.kind == PrintItem::Kind::Indent) {
            indent = qMax(1, item.column);
            continue;
        }
        m_open.runs.append(Run{currentFont(), indent, item.text});
        indent = 0;
    }
    if (indent > 0) // a step with nothing after it still moves along the line
        m_open.runs.append(Run{currentFont(), indent, QString()});
    if (end == LineEnd::End)
        finishLine();
    return true;
}

bool PagePrinter::endLine()
{
    if (!startDocument())
        return false;
    finishLine();
    return true;
}

void PagePrinter::finishLine()
{
    m_open.endFont = currentFont();
    m_lines.append(m_open);
    m_open = {};
}

void PagePrinter::clearDocument()
{
    m_lines.clear();
    m_open = {};
    m_started = false;
}

bool PagePrinter::endDocument()
{
    if (!startDocument())
        return false;
    if (!m_open.runs.isEmpty())
        finishLine();

    // The queue may have stopped taking jobs since the document began.
    if (m_pdfPath.isEmpty() && acceptingDefaultQueue() != m_printerName) {
        clearDocument();
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (m_pdfPath.isEmpty()) {
        printer.setPrinterName(m_printerName);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdfPath);
    }
    printer.setDocName(QStringLiteral("Zorvatel"));
    printer.setCreator(QStringLiteral("Zorvatel"));
    const bool ok = draw(printer);
    clearDocument();
    return ok;
}

bool PagePrinter::draw(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double pageWidth = printer.width();
    const double pageHeight = printer.height();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));

    // Lay every line out in rows: a line wider than the page, or a text
    // with line breaks, takes several, each continuing at the line's indent.
    QList<Row> rows;
    for (const Line &line : m_lines) {
        Row row;
        double x = 0;
        double rowStart = 0;
        const auto closeRow = [&] {
            if (row.pieces.isEmpty()) {
                const QFontMetricsF metrics(line.endFont, &printer);
                row.ascent = metrics.ascent();
                row.height = metrics.lineSpacing();
            }
            rows.append(row);
            row = {};
            x = rowStart;
        };
        for (const Run &run : line.runs) {
            const QFontMetricsF metrics(run.font, &printer);
            if (run.indentColumn > 0)
                x = rowStart = (run.indentColumn - 1) * metrics.averageCharWidth();
            const QStringList parts = run.text.split(lineBreak);
            for (qsizetype p = 0; p < parts.size(); ++p) {
                if (p > 0)
                    closeRow();
                QString rest = parts.at(p);
                while (!rest.isEmpty()) {
                    const qsizetype length = fittingLength(rest, metrics, pageWidth - x, row.pieces.isEmpty());
                    if (length == 0) {
                        closeRow();
                        continue;
                    }
                    const QString piece = rest.left(length);
                    row.pieces.append({run.font, x, piece});
                    row.ascent = qMax(row.ascent, metrics.ascent());
                    row.height = qMax(row.height, metrics.lineSpacing());
                    x += metrics.horizontalAdvance(piece);
                    rest.remove(0, length);
                    if (!rest.isEmpty())
                        closeRow();
                }
            }
        }
        closeRow();
    }

    double y = 0;
    for (const Row &row : std::as_const(rows)) {
        if (y > 0 && y + row.height > pageHeight) {
            if (!printer.newPage())
                return false;
            y = 0;
        }
        for (const Piece &piece : row.pieces) {
            painter.setFont(piece.font);
            painter.drawText(QPointF(piece.x, y + row.ascent), piece.text);
        }
        y += row.height;
    }
    return painter.end();
}

} // namespace zorvatel::platform
