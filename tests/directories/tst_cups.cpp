#include "CupsServer.h"
#include "TestSupport.h"

#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/PagePrinter.h"
#include "widgets/SearchList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <signal.h>

using namespace zorvatel::directories;
using zorvatel::testing::CupsServer;
using zorvatel::testing::TestServices;

namespace {

const QString queue = QStringLiteral("zorvatel-test");

} // namespace

// Printing through the program's real printer path, to a CUPS server of
// the test's own whose default queue writes each job to a file.
class TestCups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void printsOnTheDefaultQueue();
    void queueRejectingJobsPrintsNothingAndSaysNothing();
    void noPrinterAtAllPrintsNothingAndSaysNothing();
    void aServerThatStopsAnsweringNeverFreezesTheWindow();
    void theEndWaitsForThePrintQueueOnlyAMoment();

private:
    // Prints the record the tax offices window shows for Brno; returns what
    // the window showed.
    QStringList printBrno();
    QString page() const { return m_server.outputFolder() + QStringLiteral("/page.pdf"); }

    QTemporaryDir m_dir;
    CupsServer m_server;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<zorvatel::platform::PagePrinter> m_printer;
    std::unique_ptr<DirectoryWindow> m_window;
};

void TestCups::initTestCase()
{
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    QVERIFY2(m_server.addFileQueue(queue, page()), qPrintable(m_server.error()));
}

void TestCups::init()
{
    m_services = std::make_unique<TestServices>(m_dir.path());
    m_printer = std::make_unique<zorvatel::platform::PagePrinter>();
    m_services->services.printer = m_printer.get();
    QFile::remove(page());
}

void TestCups::cleanup()
{
    m_window.reset();
}

QStringList TestCups::printBrno()
{
    m_window = std::make_unique<DirectoryWindow>(directory(DirectoryId::Fu), m_services->services);
    m_window->show();
    QTest::keyClicks(m_window->searchList()->editor(), QStringLiteral("brno"));
    QTest::keyClick(m_window->searchList()->editor(), Qt::Key_Return);
    const QStringList shown = m_window->shownRecord().texts;
    m_window->tisk();
    return shown;
}

void TestCups::printsOnTheDefaultQueue()
{
    const QStringList shown = printBrno();
    QVERIFY(!shown.first().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(page()), 30000);

    QFile file(page());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    const QStringList text = zorvatel::testing::pdfText(page());
    QVERIFY2(text.size() > 4, qPrintable(text.join(QLatin1Char('\n'))));
    QCOMPARE(text.first(), QStringLiteral("Záznam z databáze Finanční úřady"));
    QCOMPARE(text.at(2), (QStringLiteral("Název FÚ : ") + shown.first()).trimmed());
    QVERIFY(text.contains((QString(QChar(0x0106)) + QStringLiteral("íslo FÚ : ") + shown.at(4)).trimmed()));
    QCOMPARE(text.last(), QStringLiteral("K.R.T. veř. obch. spol. Tel./FAX: 012 345 678"));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
}

void TestCups::queueRejectingJobsPrintsNothingAndSaysNothing()
{
    QVERIFY2(m_server.run(QStringLiteral("cupsreject"), {queue}), qPrintable(m_server.error()));
    const QStringList shown = printBrno();
    m_printer->waitForJobs();
    QTest::qWait(1000);
    QVERIFY(!QFile::exists(page()));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QCOMPARE(m_window->shownRecord().texts, shown);
    QVERIFY2(m_server.run(QStringLiteral("cupsaccept"), {queue}), qPrintable(m_server.error()));
}

void TestCups::noPrinterAtAllPrintsNothingAndSaysNothing()
{
    QVERIFY2(m_server.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}), qPrintable(m_server.error()));
    const QStringList shown = printBrno();
    QTest::qWait(2000);
    QVERIFY(!QFile::exists(page()));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QCOMPARE(m_window->shownRecord().texts, shown);
    QVERIFY(m_window->isVisible());
}

// The print server stops answering (stopped with SIGSTOP) while a record
// is printed: the window goes on at once, nothing is printed and nothing is
// said. The longest the screen thread went without running its event loop
// meanwhile is reported (the target is half a second).
void TestCups::aServerThatStopsAnsweringNeverFreezesTheWindow()
{
    // The queue comes back first: the test before took it away.
    QVERIFY2(m_server.addFileQueue(queue, page()), qPrintable(m_server.error()));
    const qint64 server = m_server.pid();
    QVERIFY(server > 0);
    QCOMPARE(::kill(pid_t(server), SIGSTOP), 0);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticks.start(10);
    clock.start();
    const QStringList shown = printBrno();
    // Long enough for every step the printer's thread waits on the server.
    QTest::qWait(3 * zorvatel::platform::PagePrinter::serverTimeoutMs + 1000);
    ticks.stop();
    longest = qMax(longest, clock.elapsed() - last);
    QCOMPARE(::kill(pid_t(server), SIGCONT), 0);
    m_printer->waitForJobs();
    QTest::qWait(1000);
    qInfo("longest stall of the screen thread with the server stopped: %lld ms (target 500 ms)", longest);

    QVERIFY(!QFile::exists(page()));
    QVERIFY(m_services->messageBoxes.shown.isEmpty());
    QCOMPARE(m_window->shownRecord().texts, shown);
    // The server answers again, and the next record prints.
    printBrno();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(page()), 30000);
}

// Printouts waiting for a server that does not answer when the program
// ends: they are handed over while the moment lasts, the rest are dropped
// with their files, and the program does not wait for each in turn (six
// would take 18 s).
void TestCups::theEndWaitsForThePrintQueueOnlyAMoment()
{
    QVERIFY2(m_server.addFileQueue(queue, page()), qPrintable(m_server.error()));
    const qint64 server = m_server.pid();
    QCOMPARE(::kill(pid_t(server), SIGSTOP), 0);
    const auto answerAgain = qScopeGuard([server] { ::kill(pid_t(server), SIGCONT); });
    const QStringList drawnBefore = QDir::temp().entryList({QStringLiteral("zorvatel-tisk-*.pdf")});
    printBrno();
    for (int i = 0; i < 5; ++i)
        m_window->tisk();

    QElapsedTimer clock;
    clock.start();
    m_window.reset();
    m_services->services.printer = nullptr;
    m_printer.reset(); // as the program's end lets it go
    const qint64 took = clock.elapsed();
    qInfo("six printouts for a stopped server: the end waited %lld ms (the queue is given %d ms after the one in hand)",
          took, zorvatel::platform::PagePrinter::leavingWaitMs);
    QVERIFY2(took < 2 * zorvatel::platform::PagePrinter::serverTimeoutMs + 1000, qPrintable(QString::number(took)));
    QCOMPARE(QDir::temp().entryList({QStringLiteral("zorvatel-tisk-*.pdf")}), drawnBefore);
}

QTEST_MAIN(TestCups)
#include "tst_cups.moc"
