/*
 * Tests ServerNotesStore against one PostgresServer fixture, which is started once for the whole
 * class and has both of its tables emptied before every test. Each test opens its stores through
 * openServer, so two stores act as two separate clients of the same server. It then checks the
 * outcome through return values, lastServerFault, lastError and the changed signal. Some tests act
 * on the server itself: they stop, continue, kill and restart its processes, switch on TLS, add
 * roles and schemas, or run the external makedb tool against it.
 */
#include "NotesServer.h"
#include "StoreFixtures.h"

#include "notesdata/FileNotesStore.h"
#include "notesdata/ServerNotesStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace zorvatel::notesdata;
using zorvatel::testing::noteNames;
using zorvatel::testing::PostgresServer;

// What only the office's server does: colleagues' changes told live,
// faults (absent, stopped, killed), rights and passwords, TLS, and its
// preparation with a user's file brought onto it.
class TestServerStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void colleaguesChangesAreToldLive();
    void anAbsentServerIsToldAtOnce();
    void aStoppedServerHoldsNobodyLong();
    void aKilledServerIsConnectedAgain();
    void aRoleWithoutRightsWritesNothing();
    void aWrongPasswordIsRefused();
    void aServersCertificateIsCheckedAgainstItsName();
    void preparingAgainChangesNothingAndAnotherShapeIsRefused();
    void aUsersFileIsBroughtOntoTheServerOnce();

private:
    // An empty argument selects the fixture's own connection string. Each call builds a new store,
    // so callers that need two clients simply call it twice.
    std::unique_ptr<ServerNotesStore> openServer(const QString &connection = QString())
    {
        return std::make_unique<ServerNotesStore>(connection.isEmpty() ? m_server.connection() : connection);
    }

    // Shared by all tests. Only the two tables are cleared between them, so roles persist, which
    // is why tests drop a role before creating it again.
    PostgresServer m_server;
};

void TestServerStore::initTestCase()
{
    QString error;
    // If the server cannot be started, the whole class stops here with the fixture's reason.
    QVERIFY2(zorvatel::testing::startNotesServer(m_server, &error), qPrintable(error));
}

void TestServerStore::init()
{
    // QTest runs init before each test, so note counts and lists in one test never depend on what
    // an earlier test stored.
    QVERIFY2(
        m_server.sql({QStringLiteral("DELETE FROM \"POZNAMKY\""), QStringLiteral("DELETE FROM \"ULOZENE_ZAZNAMY\"")}),
        qPrintable(m_server.error()));
}

void TestServerStore::colleaguesChangesAreToldLive()
{
    const std::unique_ptr<ServerNotesStore> mine = openServer();
    // Only this store is made live and connected up front. The colleague store is never made live;
    // it only writes.
    mine->setLive(true);
    QVERIFY2(mine->connectNow(), qPrintable(mine->lastError()));
    const std::unique_ptr<ServerNotesStore> colleague = openServer();
    // The spy exists before the colleague's insert, so a notification arriving at once is still
    // counted.
    QSignalSpy told(mine.get(), &NotesStore::changed);

    const qint64 id = colleague->insert({0, "od kolegy", "ahoj"});
    QVERIFY(id > 0);
    // QTRY_* keeps the event loop running while it polls, which is what lets the notification be
    // delivered. The check is at least one, because a single change may be told more than once.
    QTRY_VERIFY_WITH_TIMEOUT(told.count() >= 1, 1000);
    told.clear();
    // update receives the new note together with the note as last read.
    QCOMPARE(colleague->update({id, "od kolegy", "změna"}, *colleague->read(id)).outcome, NotesStore::Update::Stored);
    QTRY_VERIFY_WITH_TIMEOUT(told.count() >= 1, 1000);
    told.clear();
    // Written by something other than the program, it is told as well.
    QVERIFY(m_server.sql({QStringLiteral("DELETE FROM \"POZNAMKY\"")}));
    QTRY_VERIFY_WITH_TIMEOUT(told.count() >= 1, 1000);
    QList<Note> notes;
    QVERIFY(mine->list(&notes));
    QVERIFY(notes.isEmpty());
}

void TestServerStore::anAbsentServerIsToldAtOnce()
{
    // A port where nothing listens, and a host that is not there.
    const QString nowhere = QStringLiteral("host=127.0.0.1 port=1 dbname=poznamky connect_timeout=2");
    const std::unique_ptr<ServerNotesStore> store = openServer(nowhere);
    QElapsedTimer clock;
    clock.start();
    QList<Note> notes;
    QVERIFY(!store->list(&notes));
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(store->lastServerFault(), ServerFault::Unreachable);
    // The name is the host and the dbname from the connection string, joined by a slash.
    QCOMPARE(store->serverName(), QStringLiteral("127.0.0.1/poznamky"));
    QVERIFY(!store->lastError().isEmpty());
}

void TestServerStore::aStoppedServerHoldsNobodyLong()
{
    const std::unique_ptr<ServerNotesStore> store = openServer();
    // With 300 ms to wait, the update below must give up well inside the 1000 ms that are checked.
    store->setWaitLimit(std::chrono::milliseconds(300));
    const qint64 id = store->insert({0, "před", "zastavením"});
    QVERIFY(id > 0);
    const Note read = *store->read(id);

    m_server.signalAll(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    const NotesStore::Update update = store->update({id, "během", "zastavení"}, read);
    const qint64 held = clock.elapsed();
    // The server is continued before any assertion, because a failing QCOMPARE returns from the
    // test and would otherwise leave the server stopped for every later test.
    m_server.signalAll(SIGCONT);
    QCOMPARE(update.outcome, NotesStore::Update::Failed);
    QCOMPARE(store->lastServerFault(), ServerFault::Lost);
    QVERIFY2(held < 1000, qPrintable(QStringLiteral("held %1 ms").arg(held)));

    // The same edit again once the server answers: stored, and only once
    // whether or not the first attempt reached the table.
    // (A connection broken a moment ago is tried again a second later.)
    store->setWaitLimit(std::chrono::milliseconds(10000));
    // The same edit against the same earlier read is retried for up to five seconds. The list must
    // then show exactly one note, named "během".
    QTRY_COMPARE_WITH_TIMEOUT(store->update({id, "během", "zastavení"}, read).outcome, NotesStore::Update::Stored,
                              5000);
    QList<Note> notes;
    QVERIFY(store->list(&notes));
    QCOMPARE(noteNames(notes), QByteArrayList{"během"});
}

void TestServerStore::aKilledServerIsConnectedAgain()
{
    const std::unique_ptr<ServerNotesStore> mine = openServer();
    mine->setLive(true);
    const qint64 id = mine->insert({0, "potvrzená", "zůstane"});
    QVERIFY(id > 0);
    // The note was inserted before the kill, so the restarted server must still return it
    // unchanged.
    QVERIFY(m_server.kill());
    QList<Note> notes;
    QVERIFY(!mine->list(&notes));
    QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
    // Back by itself, and tells that it is: changes may have been missed.
    QSignalSpy told(mine.get(), &NotesStore::changed);
    QTRY_VERIFY_WITH_TIMEOUT(told.count() >= 1, 5000);
    QVERIFY2(mine->list(&notes), qPrintable(mine->lastError()));
    QCOMPARE(notes, (QList<Note>{{id, "potvrzená", "zůstane"}}));
}

void TestServerStore::aRoleWithoutRightsWritesNothing()
{
    // guest may log in but has no grants, so both reading and writing must fail with NoRights. A
    // failed insert returns 0.
    QVERIFY(m_server.sql({QStringLiteral("DROP ROLE IF EXISTS guest"), QStringLiteral("CREATE ROLE guest LOGIN")}));
    const std::unique_ptr<ServerNotesStore> guest = openServer(m_server.connection(QStringLiteral("guest")));
    QList<Note> notes;
    QVERIFY(!guest->list(&notes));
    QCOMPARE(guest->lastServerFault(), ServerFault::NoRights);
    QCOMPARE(guest->insert({0, "cizí", "nic"}), 0);
    QCOMPARE(guest->lastServerFault(), ServerFault::NoRights);
    // A fresh default store confirms that the refused insert left the table empty.
    QVERIFY(openServer()->list(&notes));
    QVERIFY(notes.isEmpty());
    // Granted the program's role, the same user may.
    QVERIFY(m_server.sql({QStringLiteral("GRANT zorvatel_poznamky TO guest")}));
    // The same guest store is used without reopening it, so the granted role must take effect on
    // its next call.
    QVERIFY2(guest->insert({0, "host", "smí"}) > 0, qPrintable(guest->lastError()));
}

void TestServerStore::aWrongPasswordIsRefused()
{
    QVERIFY(m_server.sql(
        {QStringLiteral("DROP ROLE IF EXISTS alice"), QStringLiteral("CREATE ROLE alice LOGIN PASSWORD 'správné'")}));
    const std::unique_ptr<ServerNotesStore> store =
        openServer(m_server.tcpConnection(QStringLiteral("alice"), QStringLiteral("password=špatné")));
    QList<Note> notes;
    QVERIFY(!store->list(&notes));
    QCOMPARE(store->lastServerFault(), ServerFault::Refused);
    QVERIFY(store->lastError().contains(QLatin1String("alice")));
}

void TestServerStore::aServersCertificateIsCheckedAgainstItsName()
{
    // enableTls returns the CA file path, or an empty string on failure.
    const QString ca = m_server.enableTls();
    QVERIFY2(!ca.isEmpty(), qPrintable(m_server.error()));
    QVERIFY(m_server.sql({QStringLiteral("DROP ROLE IF EXISTS alice"),
                          QStringLiteral("CREATE ROLE alice LOGIN PASSWORD 'správné'"),
                          QStringLiteral("GRANT zorvatel_poznamky TO alice")}));
    const QString tls = QStringLiteral("password=správné sslmode=verify-full sslrootcert=") + ca;
    // The name the certificate is for: in, encrypted.
    const QString good = m_server.tcpConnection(QStringLiteral("alice"), tls)
                             .replace(QStringLiteral("host=127.0.0.1"), QStringLiteral("host=localhost"));
    // The insert is retried for up to five seconds before it counts as failed.
    QTRY_VERIFY_WITH_TIMEOUT(openServer(good)->insert({0, "šifrovaně", "přes TLS"}) > 0, 5000);
    // The same server under another name: refused, and told why.
    const std::unique_ptr<ServerNotesStore> wrong = openServer(m_server.tcpConnection(QStringLiteral("alice"), tls));
    QList<Note> notes;
    QVERIFY(!wrong->list(&notes));
    QCOMPARE(wrong->lastServerFault(), ServerFault::Untrusted);
    QVERIFY2(wrong->lastError().contains(QLatin1String("does not match host name")), qPrintable(wrong->lastError()));
}

void TestServerStore::preparingAgainChangesNothingAndAnotherShapeIsRefused()
{
    const qint64 id = openServer()->insert({0, "zůstane", "i po přípravě"});
    QStringList report;
    QString error;
    // The server is already prepared, so this run must succeed, report first that the table is
    // there, and leave the existing note as it was.
    QVERIFY2(ServerNotesStore::prepareServer(m_server.connection(), &report, &error), qPrintable(error));
    QVERIFY(report.first().contains(QLatin1String("is there")));
    QList<Note> notes;
    QVERIFY(openServer()->list(&notes));
    QCOMPARE(notes, (QList<Note>{{id, "zůstane", "i po přípravě"}}));

    QVERIFY(m_server.sql({QStringLiteral("CREATE SCHEMA jina"),
                          QStringLiteral("CREATE TABLE jina.\"POZNAMKY\" (\"ID\" integer, \"NAZEV\" text)")}));
    // search_path points the preparation at schema jina, where POZNAMKY has a different shape.
    const QString other = m_server.connection() + QStringLiteral(" options='-c search_path=jina'");
    QVERIFY(!ServerNotesStore::prepareServer(other, &report, &error));
    // The single error must list all three mismatches together: the wrong type of ID, the wrong
    // type of NAZEV, and the missing TEXT column.
    QVERIFY2(error.contains(QLatin1String("ID is integer, not bigint"))
                 && error.contains(QLatin1String("NAZEV is text")) && error.contains(QLatin1String("TEXT is missing")),
             qPrintable(error));
    QVERIFY(m_server.sql({QStringLiteral("DROP SCHEMA jina CASCADE")}));
}

void TestServerStore::aUsersFileIsBroughtOntoTheServerOnce()
{
    // A user's file: a note twice, bytes that are not UTF-8; and the
    // server already holding one of the two copies.
    const QTemporaryDir dir;
    const QString path = zorvatel::testing::makeNotesFile(dir.path(), {});
    QVERIFY(!path.isEmpty());
    // Two identical notes and one whose name and text are not UTF-8 and contain a carriage return.
    const QList<Note> own{{0, "Banka", "volat ráno"},
                          {0, "Banka", "volat ráno"},
                          {0, QByteArray("\xff\xfe", 2), QByteArray("a\rb\n\xe9", 5)}};
    FileNotesStore file(path);
    for (const Note &note : own)
        QVERIFY(file.insert(note) > 0);
    // A byte copy of the file taken before the import, compared with the file afterwards.
    const QByteArray before = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The server already holds one copy of the duplicated note.
    QVERIFY(openServer()->insert(own.first()) > 0);

    // Runs makedb for up to 60 seconds and returns its exit code with stdout and stderr joined.
    const auto makedb = [this](const QStringList &arguments) {
        QProcess tool;
        tool.start(QStringLiteral(ZORVATEL_MAKEDB), arguments);
        tool.waitForFinished(60000);
        return qMakePair(tool.exitCode(),
                         QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()));
    };
    const QStringList import{QStringLiteral("notes-server"), QStringLiteral("import"), m_server.connection(), path};
    auto [code, said] = makedb(import);
    // Of the three notes in the file, one matches the copy already on the server, so two are
    // imported. A second run finds all three there and imports none.
    QVERIFY2(code == 0 && said.contains(QLatin1String("2 notes imported, 1 already on the server")), qPrintable(said));
    std::tie(code, said) = makedb(import);
    QVERIFY2(code == 0 && said.contains(QLatin1String("0 notes imported, 3 already")), qPrintable(said));

    QList<Note> notes;
    QVERIFY(openServer()->list(&notes));
    // The notes come back in the file's order with their bytes unchanged, including the non-UTF-8
    // note.
    QCOMPARE(notes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(notes.at(i).name, own.at(i).name);
        QCOMPARE(notes.at(i).text, own.at(i).text);
    }
    // The user's file is read, not touched.
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);

    std::tie(code, said) = makedb({QStringLiteral("notes-server"), QStringLiteral("import"), m_server.connection(),
                                   dir.filePath(QStringLiteral("není.mdb"))});
    // A path that does not exist makes makedb exit with 1 and name the missing file.
    QVERIFY2(code == 1 && said.contains(QLatin1String("no such notes file")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
