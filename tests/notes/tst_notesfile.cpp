/*
 * Sets up a notes file that is missing, damaged, locked, read-only, left behind by a killed writer
 * or out of IDs, opens the notes window on it through the fixture, and checks what the user is
 * told and what the file then holds. Another program's lock is played by a raw sqlite3 connection
 * that opens its own transaction and later rolls it back. Every test is skipped when the fixture
 * runs on a server. The bad-file test takes the folder listing and the file's bytes before the
 * window opens and compares them once the window is gone.
 */
#include "NotesFixture.h"

#include "database/EditableRecordSet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

#include <signal.h>
#include <sqlite3.h>

using zorvatel::notes::NotesWindow;
using zorvatel::testing::integrity;

// A notes file in trouble: bad, locked, keyless, its writer killed.
class TestNotesFile : public zorvatel::testing::NotesFixture
{
    Q_OBJECT

private Q_SLOTS:
    void badNotesFileIsReportedAndLeftAlone_data();
    void badNotesFileIsReportedAndLeftAlone();
    void lockedFileKeepsTheEditUntilItCanBeStored();
    void noteStoredByAMoveSurvivesAKill();
    void aFileWithNoKeyLeftSaysSo();
};

void TestNotesFile::badNotesFileIsReportedAndLeftAlone_data()
{
    // Each row pairs a kind of damage with a fragment of the message on opening, or, for kinds
    // that open normally, with a fragment of the message on the first store; exactly one of atOpen
    // and onStore is set.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("atOpen");  // what the message on opening says; empty: no message
    QTest::addColumn<QString>("onStore"); // what the message on storing an edit says; empty: not tried
    QTest::newRow("missing") << "missing" << QStringLiteral("neexistuje") << QString();
    QTest::newRow("empty file") << "empty" << QStringLiteral("chybí tabulka") << QString();
    QTest::newRow("random bytes") << "random" << QStringLiteral("není databáze") << QString();
    QTest::newRow("truncated") << "truncated" << QStringLiteral("Poznámky nelze otevřít") << QString();
    QTest::newRow("a folder") << "folder" << QStringLiteral("nelze otevřít") << QString();
    QTest::newRow("no notes table") << "other table" << QStringLiteral("chybí tabulka") << QString();
    QTest::newRow("other columns") << "other columns" << QStringLiteral("jiné sloupce") << QString();
    QTest::newRow("locked") << "locked" << QStringLiteral("jiný program") << QString();
    QTest::newRow("read-only file") << "read-only file" << QString() << QStringLiteral("jen pro čtení");
    QTest::newRow("read-only folder") << "read-only folder" << QString() << QStringLiteral("nepodařilo uložit");
}

void TestNotesFile::badNotesFileIsReportedAndLeftAlone()
{
    if (onServer())
        QSKIP("a damaged or locked notes file");
    QFETCH(QString, kind);
    QFETCH(QString, atOpen);
    QFETCH(QString, onStore);
    // Permission bits do not stop root from writing, so the read-only cases would store without a
    // message.
    if (kind.startsWith(QLatin1String("read-only")) && geteuid() == 0)
        QSKIP("permissions do not hold for root");

    // Starting with no file lets each branch build only the damage it names; "missing" passes
    // every branch with nothing written.
    QFile::remove(m_path);
    const auto writeFile = [this](const QByteArray &bytes) {
        QFile file(m_path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    sqlite3 *other = nullptr;
    if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile({}));
    } else if (kind == QLatin1String("random")) {
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += char(QRandomGenerator::global()->bounded(256));
        // A random buffer that begins with the SQLite header text could pass as a database, so
        // those six bytes are dropped.
        QVERIFY(writeFile(bytes.startsWith("SQLite") ? bytes.mid(6) : bytes));
    } else if (kind == QLatin1String("truncated")) {
        QList<QPair<QString, QString>> many;
        for (int i = 0; i < 400; ++i)
            many.append({QStringLiteral("Poznámka %1").arg(i), QString(200, QLatin1Char('x'))});
        // 400 notes of 200 characters give a file large enough that halving it cuts off pages the
        // database still needs.
        QVERIFY(!zorvatel::testing::makeNotesFile(m_dir->path(), many).isEmpty());
        QFile file(m_path);
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(m_path));
    } else if (kind == QLatin1String("other table")) {
        QVERIFY(zorvatel::testing::runSql(m_path, {QStringLiteral("CREATE TABLE JINE (A TEXT)")}));
    } else if (kind == QLatin1String("other columns")) {
        QVERIFY(zorvatel::testing::runSql(m_path,
                                          {QStringLiteral("CREATE TABLE POZNAMKY (ID INTEGER PRIMARY KEY, A TEXT)"),
                                           QStringLiteral("INSERT INTO POZNAMKY (A) VALUES ('a')")}));
    } else if (kind != QLatin1String("missing")) {
        // The remaining kinds (locked, read-only file, read-only folder) start from a valid file
        // with one note.
        QVERIFY(!zorvatel::testing::makeNotesFile(m_dir->path(), {{QStringLiteral("Nákup"), QStringLiteral("chléb")}})
                     .isEmpty());
        if (kind == QLatin1String("locked")) {
            QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            // The exclusive transaction stays open on this separate connection until the ROLLBACK
            // further down, so the window meets a file another program holds.
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (kind == QLatin1String("read-only file")) {
            // Only read bits remain, so the file opens but a store must fail.
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (kind == QLatin1String("read-only folder")) {
            // A rollback journal cannot be made beside the file.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QFile before(m_path);
    // A missing file or a folder reads as an empty array here and again after the window has gone,
    // so those cases compare equal only if nothing was created.
    const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();

    NotesWindow &w = open();
    if (atOpen.isEmpty()) {
        QVERIFY(m_services->messageBoxes.shown.isEmpty());
    } else {
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
        QVERIFY2(m_services->messageBoxes.shown.first().text.contains(atOpen),
                 qPrintable(m_services->messageBoxes.shown.first().text));
        // After a failed open, both boxes are read-only and the add button is off; the add, move
        // and close that follow must neither raise a second message nor touch the file.
        QVERIFY(w.nameBox()->isReadOnly() && w.textBox()->isReadOnly());
        QVERIFY(!button("ARButton1")->isEnabled());
        w.add();
        w.next();
        w.close();
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    }
    // For the read-only kinds the opening is silent; the first store is what fails, and the typed
    // name must stay on screen.
    if (!onStore.isEmpty()) {
        w.nameBox()->setText(QStringLiteral("Nákup – upraveno"));
        w.next();
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
        QVERIFY2(m_services->messageBoxes.shown.first().text.contains(onStore),
                 qPrintable(m_services->messageBoxes.shown.first().text));
        QCOMPARE(w.nameBox()->text(), QStringLiteral("Nákup – upraveno"));
    }
    if (other) {
        // The lock is released and the window destroyed before the comparison, so whatever the
        // window writes on closing is caught too.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(other);
    }
    m_window.reset();
    // Gives back the write bit the read-only-folder case removed, so the temporary folder can be
    // cleaned up.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Nothing made, changed or cut short.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    QFile after(m_path);
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
}

void TestNotesFile::lockedFileKeepsTheEditUntilItCanBeStored()
{
    if (onServer())
        QSKIP("a locked notes file");
    NotesWindow &w = open();
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock but still lets other connections read, so the window
    // can show notes while its store is refused.
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    w.nameBox()->setText(QStringLiteral("Nákup – upraveno"));
    w.next();
    // Not stored: the edit stays on screen, on the same note, and the user is told.
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    QVERIFY(m_services->messageBoxes.shown.first().text.contains(QStringLiteral("jiný program")));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Nákup – upraveno"));
    // The refused store leaves the window on note 1 rather than moving on.
    QCOMPARE(w.notes()->currentKey(), 1);

    QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(other);
    // With the lock gone, the same move stores the edit and goes on to note 2 with no further
    // message.
    w.next();
    QCOMPARE(storedNotes().first(), QStringLiteral("1:Nákup – upraveno:chléb\r\nmléko"));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Porada"));
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
}

void TestNotesFile::noteStoredByAMoveSurvivesAKill()
{
    if (onServer())
        QSKIP("the notes file after a kill");
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the writer build its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    writer.setProcessEnvironment(environment);
    // The writer program, given the test folder, prints "stored" once a move has stored its note;
    // the loop reads until a newline or a 30-second wait goes unanswered.
    writer.start(QStringLiteral(ZORVATEL_NOTES_WRITER), {m_dir->path()});
    QVERIFY(writer.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && writer.waitForReadyRead(30000))
        said += writer.readAllStandardOutput();
    QCOMPARE(said.trimmed(), QByteArray("stored"));
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(10000));
    // CrashExit confirms that the writer was killed and did not exit on its own.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    // The three fixture notes plus the writer's note make ID 4.
    QCOMPARE(storedNotes().last(), QStringLiteral("4:Přežije:i konec bez rozloučení"));
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

// The notes file has given its largest ID: a new note cannot be stored, and
// the user is told that, not that the disk is full.
void TestNotesFile::aFileWithNoKeyLeftSaysSo()
{
    if (onServer())
        QSKIP("the notes file's key counter");
    // This ID is the largest signed 64-bit value, the highest key SQLite can hold, so the file has
    // no higher number left for a new note.
    QVERIFY(zorvatel::testing::runSql(
        m_path,
        {QStringLiteral("INSERT INTO POZNAMKY (ID, NAZEV, TEXT) VALUES (9223372036854775807, 'Poslední', '')")}));
    NotesWindow &w = open();
    w.add();
    w.nameBox()->setText(QStringLiteral("Nová"));
    // Moving away from the new note is what tries to store it.
    w.previous();
    const auto &told = m_services->messageBoxes.shown;
    QVERIFY(!told.isEmpty());
    QVERIFY2(told.last().text.startsWith(QStringLiteral("Poznámku se nepodařilo uložit: soubor poznámek už nemá volné "
                                                        "číslo pro novou poznámku (došla čísla poznámek).")),
             qPrintable(told.last().text));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Nová")); // the edit stays
    // The three fixture notes and the inserted one; the new note is not there.
    QCOMPARE(storedNotes().size(), 4);
}

QTEST_MAIN(TestNotesFile)
#include "tst_notesfile.moc"
