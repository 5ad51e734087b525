#include "platform/PagePrinter.h"

#include "platform/Fonts.h"

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThreadPool>

#include <atomic>
#include <cstring>

namespace zorvatel::platform {

namespace {

// Hands a PDF file to the desktop's default print queue, if it takes jobs,
// on a connection of its own whose every step waits at most the timeout:
// a server that does not answer costs this thread a few seconds and the
// job, nothing else.
void submitToDefaultQueue(const QByteArray &pdf, int timeoutMs)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr);
    if (!http)
        return;
    httpSetTimeout(http, timeoutMs / 1000.0, nullptr, nullptr);
    if (cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr)) {
        const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        if (!accepting || std::strcmp(accepting, "true") == 0)
            cupsPrintFile2(http, dest->name, pdf.constData(), "Zorvatel", 0, nullptr);
        cupsFreeDests(1, dest);
    }
    httpClose(http);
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

// The printer's own thread: a pool of one, which takes the drawn documents
// one after another and hands each to the print server, then removes its
// file. When the program ends, the documents already drawn are still handed
// over, for at most leavingWaitMs in all; those left then are dropped.
class PagePrinter::JobQueue
{
public:
    JobQueue() { m_pool.setMaxThreadCount(1); }
    ~JobQueue()
    {
        m_deadline.setRemainingTime(leavingWaitMs);
        m_leaving.store(true, std::memory_order_release);
        m_pool.waitForDone();
        if (const int dropped = m_dropped.load())
            qWarning("Zorvatel: %d printouts not handed to the print server before the end", dropped);
    }
    Q_DISABLE_COPY_MOVE(JobQueue)

    void hand(const QString &pdf)
    {
        m_pool.start([this, pdf] {
            int timeout = serverTimeoutMs;
            if (m_leaving.load(std::memory_order_acquire)) {
                timeout = int(qMin<qint64>(m_deadline.remainingTime(), serverTimeoutMs));
                if (timeout <= 0) {
                    ++m_dropped;
                    QFile::remove(pdf);
                    return;
                }
            }
            submitToDefaultQueue(QFile::encodeName(pdf), timeout);
            QFile::remove(pdf);
        });
    }
    void waitUntilIdle() { m_pool.waitForDone(); }

private:
    QDeadlineTimer m_deadline; // set before m_leaving, read after it
    std::atomic<bool> m_leaving = false;
    std::atomic<int> m_dropped = 0;
    QThreadPool m_pool; // last: its work uses the members above
};

PagePrinter::PagePrinter() = default;
PagePrinter::~PagePrinter() = default;
PagePrinter::PagePrinter(PagePrinter &&other) noexcept = default;
PagePrinter &PagePrinter::operator=(PagePrinter &&other) noexcept = default;

void PagePrinter::waitForJobs()
{
    if (m_jobs)
        m_jobs->waitUntilIdle();
}

PagePrinter PagePrinter::toPdf(const QString &path)
{
    PagePrinter printer;
    printer.m_pdfPath = path;
    return printer;
}

bool PagePrinter::startDocument()
{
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

    // Drawn here, without the print server; a file of its own for the
    // default printer, handed to the printer's thread.
    QString path = m_pdfPath;
    if (path.isEmpty()) {
        QTemporaryFile file(QDir::temp().filePath(QStringLiteral("zorvatel-tisk-XXXXXX.pdf")));
        file.setAutoRemove(false);
        if (!file.open()) {
            clearDocument();
            return false;
        }
        path = file.fileName();
    }
    // A PDF writer, not a QPrinter: making a QPrinter asks the print
    // server for its printers, on this thread.
    QPdfWriter page(path);
    page.setResolution(1200);
    page.setPageSize(QPageSize(QPageSize::A4));
    // Well inside what any printer can print (some cannot reach closer
    // than 6 mm to the edge): lines wrap, and pages break, inside these.
    page.setPageMargins(pageMargins, QPageLayout::Millimeter);
    page.setTitle(QStringLiteral("Zorvatel"));
    page.setCreator(QStringLiteral("Zorvatel"));
    const bool ok = draw(page);
    clearDocument();
    if (m_pdfPath.isEmpty()) {
        if (!ok) {
            QFile::remove(path);
            return false;
        }
        if (!m_jobs)
            m_jobs = std::make_unique<JobQueue>();
        m_jobs->hand(path);
    }
    return ok;
}

const QMarginsF PagePrinter::pageMargins(20, 15, 20, 15);

bool PagePrinter::draw(QPdfWriter &printer) const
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
