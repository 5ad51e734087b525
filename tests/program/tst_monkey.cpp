// The real program under Xvfb, driven by a seeded monkey from inside (a Qt
// plugin of the tests): random menu entries, clicks, typing and keys in all
// of its windows, printing to a CUPS server of the test's own and dialling
// through a recording tel: handler. It fails on a crash, a sanitizer
// report, a hang (ten seconds without a word), or a quiet moment with other
// than one directory window open; afterwards the notes file must be sound
// and hold every note the run stored.
//
//   ZORVATEL_MONKEY_SECONDS (default 60), ZORVATEL_MONKEY_SEED (default: random)

#include "CupsServer.h"
#include "PrivateDisplay.h"
#include "TestSupport.h"

#include "database/Database.h"
#include "database/RecordTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

void write(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

int noteCount(const QString &path, bool *sound)
{
    QString error;
    const auto db =
        zorvatel::database::Database::open(path, zorvatel::database::Database::Options().ownConnection(), &error);
    const auto check = db ? db->query(QStringLiteral("PRAGMA integrity_check"), &error) : nullptr;
    *sound = check && check->rowCount() == 1 && check->text(0, 0) == QStringLiteral("ok");
    const auto count = db ? db->query(QStringLiteral("SELECT COUNT(*) FROM POZNAMKY"), &error) : nullptr;
    return count && count->rowCount() == 1 ? count->text(0, 0).toInt() : -1;
}

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void monkeyRun();

private:
    QTemporaryDir m_dir;
    zorvatel::testing::PrivateDisplay m_display;
    zorvatel::testing::CupsServer m_cups;
};

void TestMonkey::initTestCase()
{
    QVERIFY2(m_display.start(90 + int(getpid() % 50)), qPrintable(m_display.error()));

    QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
    QVERIFY2(m_cups.addFileQueue(QStringLiteral("monkey"), m_cups.outputFolder() + QStringLiteral("/printed")),
             qPrintable(m_cups.error()));
}

void TestMonkey::cleanupTestCase()
{
    m_display.stop();
}

void TestMonkey::monkeyRun()
{
    // The program in a folder of its own, with the shipped data and three notes.
    const QString program = m_dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(program));
    for (const char *name : {"zorvatel", "Zorvatel.mdb", "ZORVATEL.hlp"}) {
        QVERIFY(QFile::copy(QStringLiteral(ZORVATEL_BIN_DIR "/") + QLatin1String(name),
                            QDir(program).filePath(QLatin1String(name))));
    }
    const QString notes = zorvatel::testing::makeNotesFile(program,
                                                           {{QStringLiteral("Nákup"), QStringLiteral("chléb")},
                                                            {QStringLiteral("Porada"), QStringLiteral("v úterý")},
                                                            {QStringLiteral("Řemeslník"), QStringLiteral("zavolat")}});
    QVERIFY(!notes.isEmpty());

    // A desktop of its own: a tel: handler that only writes the link down,
    // nothing of the machine's own set-up, and a folder for backups.
    const QString home = m_dir.filePath(QStringLiteral("home"));
    write(home + QStringLiteral("/dialer.sh"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/dialled\"\n", true);
    write(home + QStringLiteral("/data/applications/monkey-dialer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Dialer\nExec=" + home.toUtf8()
              + "/dialer.sh %u\nMimeType=x-scheme-handler/tel;\nNoDisplay=true\n");
    write(home + QStringLiteral("/config/mimeapps.list"),
          "[Default Applications]\nx-scheme-handler/tel=monkey-dialer.desktop\n");
    write(home + QStringLiteral("/config/Zorvatel/Zorvatel.conf"), "[zalohy]\nslozka=" + home.toUtf8() + "/zalohy\n");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/runtime")));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray seconds =
        qgetenv("ZORVATEL_MONKEY_SECONDS").isEmpty() ? QByteArray("60") : qgetenv("ZORVATEL_MONKEY_SECONDS");
    const QByteArray seed = qgetenv("ZORVATEL_MONKEY_SEED").isEmpty()
        ? QByteArray::number(QRandomGenerator::global()->bounded(1000000))
        : qgetenv("ZORVATEL_MONKEY_SEED");
    qInfo("monkey seed %s for %s s", seed.constData(), seconds.constData());

    QProcessEnvironment environment = zorvatel::testing::privateDesktop(home);
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZORVATEL_MONKEY_DIR));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zorvatelmonkey"));
    environment.insert(QStringLiteral("ZORVATEL_MONKEY_SECONDS"), QString::fromLatin1(seconds));
    environment.insert(QStringLiteral("ZORVATEL_MONKEY_SEED"), QString::fromLatin1(seed));

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(home);
    run.start(QDir(program).filePath(QStringLiteral("zorvatel")), {});
    QVERIFY(run.waitForStarted());
    QByteArray said;
    QByteArray errors;
    QElapsedTimer quiet;
    quiet.start();
    bool hung = false;
    while (run.state() != QProcess::NotRunning) {
        run.waitForReadyRead(200);
        const QByteArray out = run.readAllStandardOutput();
        errors += run.readAllStandardError();
        if (!out.isEmpty()) {
            said += out;
            quiet.restart();
        } else if (quiet.elapsed() > 10000) {
            hung = true;
            run.kill();
            run.waitForFinished();
        }
    }
    said += run.readAllStandardOutput();
    errors += run.readAllStandardError();
    // What it said, kept whole beside the test; in the message (which is
    // cut short) the start of a report, or else the end of its errors.
    QFile log(QStringLiteral(ZORVATEL_MONKEY_SUMMARY) + QStringLiteral(".log"));
    if (log.open(QIODevice::WriteOnly))
        log.write(said + "\n--- stderr ---\n" + errors);
    qsizetype report = -1;
    for (const char *start : {"==ERROR", "runtime error:", "munmap", "free()", "double free"}) {
        const qsizetype at = errors.indexOf(start);
        if (at >= 0 && (report < 0 || at < report))
            report = at;
    }
    const QByteArray tail = "exit " + QByteArray::number(run.exitCode()) + "\n--- stderr ---\n"
        + (report >= 0 ? errors.mid(report, 2500) : errors.right(2500)) + "\n--- stdout ---\n" + said.right(300);
    QVERIFY2(!hung, "no word for ten seconds:\n" + tail);
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, tail.constData());
    for (const char *sanitizer : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        QVERIFY2(!errors.contains(sanitizer), tail.constData());

    QByteArray summary;
    int stored = 0;
    for (const QByteArray &line : said.split('\n')) {
        if (line.startsWith("monkey "))
            summary = line;
        if (line.startsWith("stored "))
            ++stored;
    }
    QVERIFY2(!summary.isEmpty(), tail.constData());
    // What reached the outside: pages printed and numbers dialled.
    QProcess jobs;
    jobs.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")});
    jobs.waitForFinished(10000);
    const int printed = int(jobs.readAllStandardOutput().count('\n'));
    QFile dialled(home + QStringLiteral("/dialled"));
    const int calls = dialled.open(QIODevice::ReadOnly) ? dialled.readAll().count('\n') : 0;
    summary += QStringLiteral("; %1 print jobs, %2 calls handed over").arg(printed).arg(calls).toUtf8();
    qInfo("%s", summary.constData());
    QFile record(QStringLiteral(ZORVATEL_MONKEY_SUMMARY));
    if (record.open(QIODevice::WriteOnly))
        record.write(summary + '\n');

    // Notes are never deleted by the monkey: all it stored is there.
    bool sound = false;
    const int count = noteCount(notes, &sound);
    QVERIFY(sound);
    QVERIFY2(count >= 3 + stored, qPrintable(QStringLiteral("%1 notes, %2 stored").arg(count).arg(stored)));
}

QTEST_GUILESS_MAIN(TestMonkey)
#include "tst_monkey.moc"
