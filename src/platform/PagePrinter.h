#pragma once

#include "platform/Printer.h"

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <memory>

class QPdfWriter;

namespace zorvatel::platform {

// The real printer: the document is kept line by line and drawn with
// QPainter when it is ended, into a PDF file (A4). Lines wider than the page
// wrap at a space, continuing at their indent; a document longer than a
// page goes on over further pages.
//
// For the desktop's default printer, the PDF is handed to CUPS by a thread
// of the printer's own, one job after another, so the window never waits
// for the print server: at each step that thread waits at most
// `serverTimeoutMs` for the server. With no default printer, one that does
// not accept jobs, or a server that does not answer in time, nothing is
// printed and nothing is said.
class PagePrinter final : public Printer
{
public:
    static constexpr int serverTimeoutMs = 3000;
    // How long the program, ending, may still spend handing printouts over.
    static constexpr int leavingWaitMs = 4000;
    // The page's margins in millimetres: left, top, right, bottom.
    static const QMarginsF pageMargins;

    // Prints on the desktop's default printer.
    PagePrinter();
    ~PagePrinter() override;
    PagePrinter(PagePrinter &&other) noexcept;
    PagePrinter &operator=(PagePrinter &&other) noexcept;
    // Writes each document as a PDF file, for checking the real drawing.
    static PagePrinter toPdf(const QString &path);
    // Waits until every document handed over so far has reached the print
    // server or been given up.
    void waitForJobs();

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

    class JobQueue;

    bool startDocument();
    void finishLine();
    QFont currentFont() const;
    bool draw(QPdfWriter &printer) const;
    void clearDocument();

    QString m_pdfPath; // empty: the default printer
    std::unique_ptr<JobQueue> m_jobs;
    bool m_started = false;
    QString m_fontName;
    double m_fontSize = 12;
    bool m_underline = false;
    QList<Line> m_lines;
    Line m_open;
};

} // namespace zorvatel::platform
