/*
 * Drives the record printout of the directory windows, once through a recording printer and once
 * through real PDF output. The recording tests open a window on a record with openOn, then call
 * tisk or click the print button. They compare the recorded page lines with expectedPage and the
 * recorded printer calls with a fixed sequence; the failure test sets failAt before printing. The
 * PDF tests print through PagePrinter::toPdf and read the file back with the pdftotext and pdfinfo
 * tools, checking text, type size, line spacing, wrapping, page count and margins. initTestCase
 * builds one database that every test reads, and init gives each test newly constructed services.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"

#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "directories/RecordPrintout.h"
#include "platform/PagePrinter.h"
#include "widgets/SearchList.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zorvatel::directories;
using zorvatel::testing::RecordingPrinter;
using zorvatel::testing::TestServices;

namespace {

// The rule line printed above and below the field lines; tests look for it both in the recorded
// lines and in the text read back from the PDF.
const QString separator(58, QLatin1Char('*'));
// The two footer lines close the page body; longTextsWrapAndGoOnOverPages also expects footer2 as
// the very last text line of a multi-page PDF.
const QString footer1 = QStringLiteral("Podklady připraveny programem Zorvatel");
const QString footer2 = QStringLiteral("K.R.T. veř. obch. spol. Tel./FAX: 012 345 678");

// The page as it must come out: the heading, the printed labels (which are
// texts of their own, not the captions on screen) with the boxes' texts.
QStringList expectedPage(const QString &heading, const QStringList &labels, const QStringList &texts, bool lastLineOpen)
{
    // Every expected line carries this prefix, as the recorded printed lines do, including the
    // separator and footer lines.
    const QString step = QStringLiteral("[5]");
    // Heading block: a blank line, the heading, two blanks, then the separator, so the first field
    // line always sits at index 5.
    QStringList page{QString(), step + heading, QString(), QString(), step + separator};
    for (int i = 0; i < labels.size(); ++i) {
        page << step + labels.at(i) + texts.value(i);
        // Each field line is followed by a blank line, except the final one when lastLineOpen is
        // set. Worked count: seven labels give 5 + 14 + 3 = 22 lines; the five PSČ labels with the
        // last line open give 5 + 9 + 3 = 17, matching the lines column of the data rows.
        if (!(lastLineOpen && i == labels.size() - 1))
            page << QString();
    }
    page << step + separator << step + footer1 << step + footer2;
    return page;
}

// Where a word first stands on the PDF's page: its top and bottom, in points.
QPair<double, double> wordBox(const QString &pdf, const QString &word)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // On timeout the pair is value-initialised to 0,0, the same result as a word that is not
    // found, so callers see a zero height rather than an error.
    if (!extract.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(extract.readAllStandardOutput());
    // pdftotext -bbox writes one word element per word with its box coordinates; the searched word
    // is escaped so any regex characters in it match literally, and only its first occurrence is
    // used.
    const QRegularExpression box(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                                "yMax=\"([0-9.]+)\">%1</word>")
                                     .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = box.match(html);
    return match.hasMatch() ? qMakePair(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : qMakePair(0.0, 0.0);
}

double wordHeight(const QString &pdf, const QString &word)
{
    // Bottom minus top; 0 when the word was not found or extraction timed out.
    const auto [top, bottom] = wordBox(pdf, word);
    return bottom - top;
}

} // namespace

class TestPrintout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void printsTheRecordAsShown_data();
    void printsTheRecordAsShown();
    void callsFollowThePagePattern();
    void failingPrinterEndsThePrintoutSilently_data();
    void failingPrinterEndsThePrintoutSilently();
    void buttonPrints();
    void pdfPageCarriesTheCzechText();
    void longTextsWrapAndGoOnOverPages();
    void theTextKeepsAMarginOnThePaper();

private:
    std::unique_ptr<DirectoryWindow> openOn(DirectoryId id, const QString &typed);

    // Holds the database built once for the whole run and the PDFs the PDF tests write; the folder
    // is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Recreated in init before every test, so the printer calls, documents and message boxes one
    // test inspects are not those of an earlier test.
    std::unique_ptr<TestServices> m_services;
};

void TestPrintout::initTestCase()
{
    // An empty returned path counts as a failed build; failing in initTestCase stops the run
    // before any test opens a window.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
}

void TestPrintout::init()
{
    m_services = std::make_unique<TestServices>(m_dir.path());
}

// A directory window with the first record that begins with the typed text
// in its detail panel.
std::unique_ptr<DirectoryWindow> TestPrintout::openOn(DirectoryId id, const QString &typed)
{
    // The window is given the current test's services, which is how its tisk reaches the recording
    // printer checked afterwards.
    auto window = std::make_unique<DirectoryWindow>(directory(id), m_services->services);
    window->show();
    // Typing into the search editor and pressing Return is what brings a record into the detail
    // boxes that the tests then read.
    QTest::keyClicks(window->searchList()->editor(), typed);
    QTest::keyClick(window->searchList()->editor(), Qt::Key_Return);
    return window;
}

void TestPrintout::printsTheRecordAsShown_data()
{
    // Each row pairs a directory with a search text, the expected heading, the printed labels and
    // the total number of page lines, derived as in expectedPage.
    QTest::addColumn<DirectoryId>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("lines");
    QTest::newRow("frmMinisterstva") << DirectoryId::Ministerstva << QStringLiteral("Ministerstvo zdrav")
                                     << QStringLiteral("Záznam z databáze Ministerstva")
                                     << QStringList{QStringLiteral("Název : "),   QStringLiteral("Adresa : "),
                                                    QStringLiteral("Město : "),   QStringLiteral("PSČ : "),
                                                    QStringLiteral("Telefon : "), QStringLiteral("FAX : "),
                                                    QStringLiteral("Internet : ")}
                                     << 22;
    QTest::newRow("frmBanky") << DirectoryId::Banky << QStringLiteral("fio")
                              << QStringLiteral("Záznam z databáze Banky")
                              << QStringList{QStringLiteral("Název : "),   QStringLiteral("Adresa : "),
                                             QStringLiteral("Město : "),   QStringLiteral("PSČ : "),
                                             QStringLiteral("Telefon : "), QStringLiteral("FAX : "),
                                             QStringLiteral("SKP : ")}
                              << 22;
    QTest::newRow("frmPsc") << DirectoryId::Psc << QStringLiteral("olomouc")
                            << QStringLiteral("Záznam z databáze Obce a PSČ")
                            << QStringList{QStringLiteral("Název obce : "), QStringLiteral("Okres : "),
                                           QStringLiteral("Pošta : "), QStringLiteral("PSČ : "),
                                           QStringLiteral("UTO : ")}
                            << 17;
    // The tax office number label starts with the character U+0106, the same character
    // pdfPageCarriesTheCzechText later expects as "Ćíslo".
    QTest::newRow("frmFu") << DirectoryId::Fu << QStringLiteral("brno")
                           << QStringLiteral("Záznam z databáze Finanční úřady")
                           << QStringList{QStringLiteral("Název FÚ : "),
                                          QStringLiteral("Adresa : "),
                                          QStringLiteral("Město : "),
                                          QStringLiteral("PSČ : "),
                                          QString(QChar(0x0106)) + QStringLiteral("íslo FÚ : "),
                                          QStringLiteral("Telefon : "),
                                          QStringLiteral("FAX : ")}
                           << 22;
}

void TestPrintout::printsTheRecordAsShown()
{
    QFETCH(DirectoryId, id);
    QFETCH(QString, typed);
    QFETCH(QString, heading);
    QFETCH(QStringList, labels);
    QFETCH(int, lines);
    const auto window = openOn(id, typed);
    // Guards the precondition that the search really filled the detail panel; otherwise the page
    // comparison could pass on empty boxes.
    QVERIFY(!zorvatel::testing::boxNamed(window.get(), QStringLiteral("txtNazev"))->text().isEmpty());

    // What the user typed is printed as typed; an empty box prints its label alone.
    QLineEdit *street = zorvatel::testing::boxNamed(window.get(), QStringLiteral("txtUlice"));
    street->setText(street->text() + QStringLiteral(" (opraveno)"));
    zorvatel::testing::boxNamed(window.get(), QStringLiteral("txtPsc"))->clear();
    // The edits are made before shownRecord is read, so the expected texts already include the
    // appended suffix and the cleared postal code.
    const QStringList shown = window->shownRecord().texts;
    // shownRecord holds one text per printed label, in label order; index 1 is the street box
    // edited above.
    QCOMPARE(shown.size(), labels.size());
    QVERIFY(shown.at(1).endsWith(QStringLiteral(" (opraveno)")));

    window->tisk();
    RecordingPrinter &printer = m_services->printer;
    QCOMPARE(printer.documents(), 1);
    const QStringList page = printer.printedLines();
    QCOMPARE(page.size(), lines);
    // Only the PSČ directory expects its last field line left open, without a blank line after it.
    QCOMPARE(page, expectedPage(heading, labels, shown, id == DirectoryId::Psc));
    // Index 11 is the fourth field line (five heading lines, then field and blank pairs at 5–6,
    // 7–8, 9–10), which in every data row is the PSČ label whose box was cleared.
    QCOMPARE(page.at(11), QStringLiteral("[5]PSČ : ")); // the label alone

    // The same record again: the same page.
    window->tisk();
    QCOMPARE(printer.documents(), 2);
    // Printed lines accumulate across documents, so the second document's lines start at index
    // lines; mid(lines) takes just those.
    QCOMPARE(printer.printedLines().mid(lines), page);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestPrintout::callsFollowThePagePattern()
{
    const auto window = openOn(DirectoryId::Banky, QStringLiteral("fio"));
    window->tisk();
    const QStringList calls = m_services->printer.calls;
    // The heading is set in 20 point underlined type and printed as an open item; the type returns
    // to 12 point without underline before three line ends.
    QCOMPARE(calls.mid(0, 10),
             (QStringList{QStringLiteral("font Times New Roman CE"), QStringLiteral("size 20"),
                          QStringLiteral("underline on"), QStringLiteral("endline"),
                          QStringLiteral("print [5]|Záznam z databáze Banky open"), QStringLiteral("size 12"),
                          QStringLiteral("underline off"), QStringLiteral("endline"), QStringLiteral("endline"),
                          QStringLiteral("endline")}));
    QCOMPARE(calls.at(10), QStringLiteral("print [5]|") + separator + QStringLiteral(" end"));
    // Label and value are two items of one print call, ended with end and followed by an endline.
    QCOMPARE(calls.at(11), QStringLiteral("print [5]|Název : |Fio banka, a.s. end"));
    QCOMPARE(calls.at(12), QStringLiteral("endline"));
    // Worked count: 10 heading calls, 1 separator print, 7 fields of print plus endline, 3 closing
    // prints and enddoc make 29 calls.
    QCOMPARE(calls.last(), QStringLiteral("enddoc"));
    // Labels and texts are separate items: nothing is put between them.
    QCOMPARE(calls.size(), 10 + 1 + 7 * 2 + 3 + 1);
}

void TestPrintout::failingPrinterEndsThePrintoutSilently_data()
{
    // failAt is the 1-based position of the printer call that fails. By the 29-call pattern: 1 is
    // the font call, 5 the heading print, 14 the second field's print (12 and 13 being the first
    // field's print and endline), 29 the enddoc.
    QTest::addColumn<int>("failAt");
    QTest::newRow("no printer: the first step") << 1;
    QTest::newRow("while printing the heading") << 5;
    QTest::newRow("on a field line") << 14;
    QTest::newRow("ending the document") << 29;
}

void TestPrintout::failingPrinterEndsThePrintoutSilently()
{
    QFETCH(int, failAt);
    const auto window = openOn(DirectoryId::Ministerstva, QStringLiteral("Ministerstvo zdrav"));
    const QStringList before = window->shownRecord().texts;
    m_services->printer.failAt = failAt;
    window->tisk();
    // The failing step is the last one tried; nothing is printed or said.
    QCOMPARE(m_services->printer.calls.size(), failAt);
    QCOMPARE(m_services->printer.documents(), 0);
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    // The failure leaves the shown record unchanged and the window open.
    QCOMPARE(window->shownRecord().texts, before);
    QVERIFY(window->isVisible());
}

void TestPrintout::buttonPrints()
{
    const auto window = openOn(DirectoryId::Fu, QStringLiteral("brno"));
    // The print button is looked up by object name; the & in its caption makes T its keyboard
    // mnemonic.
    auto *button = window->findChild<QPushButton *>(QStringLiteral("ARButton2"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("&Tisk"));
    button->click();
    QCOMPARE(m_services->printer.documents(), 1);
}

void TestPrintout::pdfPageCarriesTheCzechText()
{
    const auto window = openOn(DirectoryId::Fu, QStringLiteral("brno"));
    const QStringList shown = window->shownRecord().texts;
    const QString pdf = m_dir.filePath(QStringLiteral("zaznam.pdf"));
    // Writes a real PDF into the temporary folder, printing the same texts the window shows.
    zorvatel::platform::PagePrinter printer = zorvatel::platform::PagePrinter::toPdf(pdf);
    QVERIFY(RecordPrintout::print(printer, window->directory(), shown));

    // Expected lines are trimmed, since a label with an empty value ends in a space that the text
    // read back from the PDF is not expected to keep.
    QStringList expected{QStringLiteral("Záznam z databáze Finanční úřady"), separator};
    const QList<DetailField> &fields = window->directory().fields;
    for (int i = 0; i < fields.size(); ++i)
        expected << (fields.at(i).printedLabel + shown.at(i)).trimmed();
    expected << separator << footer1 << footer2;
    QCOMPARE(zorvatel::testing::pdfText(pdf), expected);
    // Index 6 is the fifth field line, after the heading and separator; it checks that the U+0106
    // character survives into the PDF.
    QVERIFY(expected.at(6).startsWith(QStringLiteral("Ćíslo FÚ : ")));

    // The heading is set larger than the lines under it.
    const double heading = wordHeight(pdf, QStringLiteral("Záznam"));
    const double footer = wordHeight(pdf, QStringLiteral("Podklady"));
    // The heading is set at 20 points and the other lines at 12, a ratio near 1.67, so 1.4 leaves
    // room for font metrics; footer > 0 rules out a word that was not found.
    QVERIFY2(footer > 0 && heading > footer * 1.4, qPrintable(QStringLiteral("%1 / %2").arg(heading).arg(footer)));

    // The field lines stand at equal steps, empty values or not (this record
    // has no telephone number).
    QVERIFY(shown.contains(QString()));
    QList<double> tops;
    for (const QString &label :
         {QStringLiteral("Název"), QStringLiteral("Adresa"), QStringLiteral("Město"), QStringLiteral("PSČ"),
          QStringLiteral("Ćíslo"), QStringLiteral("Telefon"), QStringLiteral("FAX")})
        tops << wordBox(pdf, label).first;
    // Every step between consecutive label tops must equal the first step within half a point, so
    // the empty Telefon line must take the same step as the filled ones.
    for (int i = 2; i < tops.size(); ++i)
        QVERIFY2(qAbs((tops.at(i) - tops.at(i - 1)) - (tops.at(1) - tops.at(0))) < 0.5,
                 qPrintable(QStringLiteral("line %1").arg(i + 1)));
}

void TestPrintout::longTextsWrapAndGoOnOverPages()
{
    // A value far wider than the page, and more lines than a page holds.
    QStringList words;
    // 1500 words form one value far wider than a line and, once wrapped, longer than one page.
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("slovo%1").arg(i);
    const QString pdf = m_dir.filePath(QStringLiteral("dlouhy.pdf"));
    zorvatel::platform::PagePrinter printer = zorvatel::platform::PagePrinter::toPdf(pdf);
    // The second value mixes CRLF and LF breaks; both kinds must start new lines.
    QVERIFY(zorvatel::product::PrintedPage::print(
        printer, QStringLiteral("Dlouhý záznam"),
        {{QStringLiteral("Text : "), words.join(QLatin1Char(' ')), false},
         {QStringLiteral("Řádky : "), QStringLiteral("první\r\ndruhý\nžluťoučký kůň"), false}}));
    const QStringList text = zorvatel::testing::pdfText(pdf);
    // Every word is there, in order, and none is cut in two.
    const QStringList printedWords = text.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype first = printedWords.indexOf(QStringLiteral("slovo1"));
    // first > 0 because the heading and label words come before the value.
    QVERIFY(first > 0);
    QCOMPARE(printedWords.mid(first, words.size()), words);
    // Line breaks in a text start new lines; the footer ends the last page.
    QVERIFY(text.contains(QStringLiteral("Řádky : první")));
    QVERIFY(text.contains(QStringLiteral("druhý")));
    QVERIFY(text.contains(QStringLiteral("žluťoučký kůň")));
    QCOMPARE(text.last(), footer2);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    // pdfinfo reports the page count on a Pages line; at least two pages show the text went on
    // over a page break.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(pages.hasMatch());
    QVERIFY2(pages.captured(1).toInt() >= 2, qPrintable(pages.captured(1)));
}

// A note's long lines wrap inside the page's margins, as a printer can
// print them: every word, on every page, at least a centimetre inside the
// paper's edges.
void TestPrintout::theTextKeepsAMarginOnThePaper()
{
    // Forty copies of a six-word phrase make one line far wider than the page; six such lines,
    // each ended by CRLF, give 1440 words.
    const QString longLine = QStringLiteral("Dlouhý řádek poznámky bez jediného zalomení ").repeated(40);
    const QString pdf = m_dir.filePath(QStringLiteral("okraje.pdf"));
    zorvatel::platform::PagePrinter printer = zorvatel::platform::PagePrinter::toPdf(pdf);
    QVERIFY(zorvatel::product::PrintedPage::print(
        printer, QStringLiteral("Poznámka"),
        {{QStringLiteral("Název : "), QStringLiteral("Okraje"), false},
         {QStringLiteral("Text : "), (longLine + QStringLiteral("\r\n")).repeated(6), false}}));
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(extract.waitForFinished(30000));
    const QString html = QString::fromUtf8(extract.readAllStandardOutput());
    const QRegularExpressionMatch paper =
        QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">")).match(html);
    QVERIFY(paper.hasMatch());
    const double width = paper.captured(1).toDouble();
    const double height = paper.captured(2).toDouble();
    // 72 points to the inch over 2.54 centimetres to the inch: about 28.35 points.
    const double centimetre = 72 / 2.54;
    QRegularExpressionMatchIterator words =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                          "yMax=\"([0-9.]+)\">([^<]*)</word>"))
            .globalMatch(html);
    int count = 0;
    double right = 0;
    while (words.hasNext()) {
        const QRegularExpressionMatch word = words.next();
        ++count;
        // right tracks the furthest right edge of any word; after the loop it shows the lines
        // reach within three centimetres of the right margin, not merely inside it.
        right = qMax(right, word.captured(3).toDouble());
        // Each word box must lie at least a centimetre inside every edge: left and top at least
        // that, right and bottom at most the page size minus it.
        QVERIFY2(word.captured(1).toDouble() >= centimetre && word.captured(2).toDouble() >= centimetre
                     && word.captured(3).toDouble() <= width - centimetre
                     && word.captured(4).toDouble() <= height - centimetre,
                 qPrintable(word.captured(0)));
    }
    // Far below the 1440 words printed, but enough to show that word boxes were found at all, so
    // the margin loop did not pass vacuously.
    QVERIFY(count > 300);
    // The lines do fill the width between the margins.
    QVERIFY2(right > width - 4 * centimetre, qPrintable(QString::number(right)));
}

// Creates the application object the windows need and runs every slot of TestPrintout.
QTEST_MAIN(TestPrintout)
#include "tst_printout.moc"
