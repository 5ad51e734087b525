// How quickly the program comes up, against floors measured in the same run:
//
//  1. a fresh process until the logo window is painted, against a fresh
//     process that only shows and paints an empty window;
//  2. the splash window's start button until the ministries window is
//     painted, against loading and painting that window alone, in a process
//     brought to the same state (the splash window shown and painted).
//
// Every figure is the median over fresh processes, run in turns.
//
//   bench_startup [--runs N]

#include "BenchSupport.h"
#include "app/Shell.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/CzechTexts.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

using namespace zorvatel;

namespace {

void reportPainted()
{
    std::puts("painted");
    std::fflush(stdout);
}

// A process that only shows and paints an empty window.
int bareChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(514, 239);
    const bench::PaintWatch painted(&window);
    window.show();
    painted.wait();
    reportPainted();
    return 0;
}

// The program's start, up to its logo painted.
int logoChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvatel"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installCzechQtTexts();
    bench::RealServices real(QCoreApplication::applicationDirPath());
    app::Shell shell(real.services);
    const bench::PaintWatch painted(app::windowName(app::WindowKind::Logo));
    shell.start();
    painted.wait();
    reportPainted();
    return 0;
}

// The splash window shown and painted, then either its start button or the
// ministries window made directly; prints the milliseconds until painted.
int ministriesChild(int argc, char **argv, bool byStartButton)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installCzechQtTexts();
    bench::RealServices real(QCoreApplication::applicationDirPath());
    app::Shell shell(real.services);
    const bench::PaintWatch splashPainted(app::windowName(app::WindowKind::Splash));
    QWidget &splash = shell.windows().show(app::WindowKind::Splash);
    splashPainted.wait();
    auto *start = splash.findChild<QAbstractButton *>(QStringLiteral("ARButton1"));

    const QString ministries = app::windowName(app::WindowKind::Ministerstva);
    const bench::PaintWatch painted(ministries);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<directories::DirectoryWindow> alone;
    if (byStartButton) {
        start->click();
    } else {
        alone = std::make_unique<directories::DirectoryWindow>(
            directories::directory(directories::DirectoryId::Ministerstva), real.services);
        alone->show();
    }
    painted.wait();
    QTextStream(stdout) << clock.nsecsElapsed() / 1e6 << '\n';
    return 0;
}

// Milliseconds from starting a child until it says it has painted.
double timeToPainted(const QString &mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    QByteArray said;
    while (!said.contains("painted")) {
        if (!child.waitForReadyRead(60000))
            qFatal("the %s child never painted", qPrintable(mode));
        said += child.readAllStandardOutput();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // The same platform for every process, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "bare") == 0)
            return bareChild(argc, argv);
        if (qstrcmp(argv[2], "logo") == 0)
            return logoChild(argc, argv);
        return ministriesChild(argc, argv, qstrcmp(argv[2], "start") == 0);
    }

    QCoreApplication app(argc, argv);
    int runs = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = args.at(i + 1).toInt();
    }

    QList<double> bare, logo, start, alone;
    for (int r = 0; r < runs; ++r) {
        bare << timeToPainted(QStringLiteral("bare"));
        logo << timeToPainted(QStringLiteral("logo"));
        start << bench::runChild({QStringLiteral("--child"), QStringLiteral("start")}).toDouble();
        alone << bench::runChild({QStringLiteral("--child"), QStringLiteral("alone")}).toDouble();
    }
    const double bareMs = bench::median(bare);
    const double logoMs = bench::median(logo);
    const double startMs = bench::median(start);
    const double aloneMs = bench::median(alone);
    const double logoRatio = logoMs / bareMs;
    const double startRatio = startMs / aloneMs;

    QTextStream out(stdout);
    out << "Start-up, median of " << runs << " fresh processes each\n";
    out << QStringLiteral("  process to logo painted: %1 ms; bare window process: %2 ms; ratio %3\n")
               .arg(logoMs, 0, 'f', 1)
               .arg(bareMs, 0, 'f', 1)
               .arg(logoRatio, 0, 'f', 2);
    out << QStringLiteral("  start button to ministries painted: %1 ms; the window's load alone: %2 ms; ratio %3\n")
               .arg(startMs, 0, 'f', 1)
               .arg(aloneMs, 0, 'f', 1)
               .arg(startRatio, 0, 'f', 2);
    // Targets: both within 1.5× of their floors.
    out << (logoRatio <= 1.5 && startRatio <= 1.5 ? "targets met\n" : "targets MISSED\n");
    return 0;
}
