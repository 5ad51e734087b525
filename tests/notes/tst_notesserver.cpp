/*
 * Runs the notes window against a database server started once for the whole test case, with TLS
 * turned on and its certificate authority kept for the certificate row. Before each test, init
 * empties the notes table, stores two notes through a second store that plays a colleague, and
 * builds fresh service doubles whose message boxes record what the window says. The tests then
 * change things behind the window: colleague writes, a server stopped with SIGSTOP and resumed
 * with SIGCONT, a kill and restart, and connection strings it cannot use. Every check reads the
 * server through a new store, apart from the window and the colleague.
 */
#include "NotesServer.h"
#include "TestSupport.h"

#include "notes/NotesWindow.h"
#include "notesdata/ServerNotesStore.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

using namespace zorvatel;
using notesdata::Note;
using notesdata::NotesStore;
using notesdata::ServerNotesStore;

// The notes window on an office's server: what it shows and writes, a
// colleague's change seen live, and a server it cannot use told in Czech.
class TestNotesServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void theWindowShowsAndWritesTheServersNotes();
    void aColleaguesChangeShowsWithinASecond();
    void anEditMeetsAColleaguesChange();
    void aStoppedServerHoldsTheWindowOnlyMoments();
    void aKilledServerIsFollowedAgainOnceBack();
    void aServerItCannotUseLeavesTheWindowReadOnly_data();
    void aServerItCannotUseLeavesTheWindowReadOnly();

private:
    std::unique_ptr<notes::NotesWindow> openWindow(const QString &server);
    QList<Note> notesOnServer();

    // Started once in initTestCase and shared by every test; only the table contents are reset
    // between tests.
    testing::PostgresServer m_server;
    QTemporaryDir m_dir;
    // Rebuilt in init, so the recorded messages of each test start empty.
    std::unique_ptr<testing::TestServices> m_doubles;
    std::unique_ptr<ServerNotesStore> m_colleague;
    QString m_ca; // the test's own certificate authority
};

void TestNotesServer::initTestCase()
{
    QString error;
    QVERIFY2(zorvatel::testing::startNotesServer(m_server, &error), qPrintable(error));
    // The path returned is the CA file that the verify-full row passes as sslrootcert; an empty
    // path means TLS could not be set up.
    m_ca = m_server.enableTls();
    QVERIFY2(!m_ca.isEmpty(), qPrintable(m_server.error()));
}

void TestNotesServer::init()
{
    // With the table emptied, each test starts from exactly two notes, Ministerstvo before Banka,
    // which the later name checks rely on.
    QVERIFY(m_server.sql({QStringLiteral("DELETE FROM \"POZNAMKY\"")}));
    m_colleague = std::make_unique<ServerNotesStore>(m_server.connection());
    // ID 0 lets the store assign one; insert returns the new ID, so a value above zero means the
    // row went in.
    QVERIFY(m_colleague->insert({0, "Ministerstvo", "volat ráno"}) > 0);
    QVERIFY(m_colleague->insert({0, "Banka", "pobočka se stěhuje"}) > 0);
    m_doubles = std::make_unique<testing::TestServices>(m_dir.path());
}

std::unique_ptr<notes::NotesWindow> TestNotesServer::openWindow(const QString &server)
{
    // The server is set on the shared services before the window is built, so the window is made
    // on that connection string.
    m_doubles->services.notesServer = server;
    auto window = std::make_unique<notes::NotesWindow>(m_doubles->services);
    window->show();
    return window;
}

QList<Note> TestNotesServer::notesOnServer()
{
    QList<Note> notes;
    // A new store on each call reads what the server holds now, apart from any state of the window
    // or the colleague.
    ServerNotesStore(m_server.connection()).list(&notes);
    return notes;
}

void TestNotesServer::theWindowShowsAndWritesTheServersNotes()
{
    const auto window = openWindow(m_server.connection());
    QCOMPARE(window->windowTitle(), QStringLiteral("Poznámky kanceláře – localhost/poznamky"));
    QCOMPARE(window->nameBox()->text(), QStringLiteral("Ministerstvo"));
    QVERIFY(!window->nameBox()->isReadOnly());

    // Typing starts at the beginning of the text, so the note becomes "Dnes: volat ráno", as the
    // check after the move expects.
    QTest::keyClicks(window->textBox(), QStringLiteral("Dnes: "));
    window->next();
    QCOMPARE(window->nameBox()->text(), QStringLiteral("Banka"));
    QCOMPARE(notesOnServer().first().text, QByteArray("Dnes: volat ráno"));

    window->add();
    QTest::keyClicks(window->nameBox(), QStringLiteral("Nova"));
    // Stores the new note without a move; true means it was stored.
    QVERIFY(window->storePendingEdits());
    const QList<Note> notes = notesOnServer();
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.last().name, QByteArray("Nova"));
    QVERIFY(m_doubles->messageBoxes.shown.size() == 1); // only the prompt of "Přidat"
}

void TestNotesServer::aColleaguesChangeShowsWithinASecond()
{
    const auto window = openWindow(m_server.connection());
    // Waits until the window has loaded both notes before the colleague writes.
    QTRY_COMPARE(window->jumpList()->count(), 2);
    const Note first = notesOnServer().first();
    // The colleague's update passes the note as it was read; Stored means the change went in.
    QCOMPARE(m_colleague->update({first.id, first.name, "přesunuto na úterý"}, first).outcome,
             NotesStore::Update::Stored);
    // The window shows the colleague's text within a second without being touched.
    QTRY_COMPARE_WITH_TIMEOUT(window->textBox()->toPlainText(), QStringLiteral("přesunuto na úterý"), 1000);
    QVERIFY(m_colleague->insert({0, "Finanční úřad", "podat do 1. 4."}) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(window->jumpList()->count(), 3, 1000);
    // The added note only lengthens the jump list; the window stays on the note it was showing.
    QCOMPARE(window->nameBox()->text(), QStringLiteral("Ministerstvo"));
}

void TestNotesServer::anEditMeetsAColleaguesChange()
{
    const auto window = openWindow(m_server.connection());
    // The typing starts before the colleague's update, so the window holds an edit made over the
    // old text.
    QTest::keyClicks(window->textBox(), QStringLiteral("moje: "));
    const Note first = notesOnServer().first();
    QCOMPARE(m_colleague->update({first.id, first.name, "jejich"}, first).outcome, NotesStore::Update::Stored);
    // What is being typed stays on screen until it is stored.
    QTest::qWait(300);
    // After 300 ms the typed text is still on screen even though the server now holds a different
    // text.
    QCOMPARE(window->textBox()->toPlainText(), QStringLiteral("moje: volat ráno"));
    window->next();
    const QList<Note> notes = notesOnServer();
    // Storing over the colleague's change keeps their text under the old name and adds the
    // window's text as a third note named as changed elsewhere, with one message naming that note.
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.first().text, QByteArray("jejich"));
    QCOMPARE(notes.last().name, QByteArray("Ministerstvo (změněno jinde)"));
    QCOMPARE(notes.last().text, QByteArray("moje: volat ráno"));
    QCOMPARE(m_doubles->messageBoxes.shown.size(), 1);
    QVERIFY(m_doubles->messageBoxes.shown.first().text.contains(QStringLiteral("Ministerstvo (změněno jinde)")));
}

// The server stopped (SIGSTOP) while a note is edited: the move that would
// store it gives up and says so, the edit stays, the window keeps
// answering; the server back, the edit is stored. The longest time the
// screen thread was held is printed.
void TestNotesServer::aStoppedServerHoldsTheWindowOnlyMoments()
{
    const auto window = openWindow(m_server.connection());
    QTRY_COMPARE(window->jumpList()->count(), 2);
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    // The timer should fire every 10 ms; each tick records the gap since the last one, so the
    // largest gap is the longest time the event loop did not run.
    connect(&ticker, &QTimer::timeout, this, [&] { longest = std::max(longest, beat.restart()); });
    beat.start();
    ticker.start();

    // The stopped server processes accept no work but keep their connections, so the window waits
    // instead of failing at once.
    m_server.signalAll(SIGSTOP);
    QTest::keyClicks(window->textBox(), QStringLiteral("behem: "));
    window->next();
    QTest::qWait(3000); // the connection is tried again meanwhile
    // Read before SIGCONT, so only the stopped period counts.
    const qint64 stalled = longest;
    m_server.signalAll(SIGCONT);
    ticker.stop();
    qInfo("the screen thread was held at most %lld ms while the server was stopped", stalled);

    QCOMPARE(m_doubles->messageBoxes.shown.size(), 1);
    const QString told = m_doubles->messageBoxes.shown.first().text;
    // Stopped before or after the window's connection was made.
    QVERIFY2(told.contains(QStringLiteral("se přerušilo")) || told.contains(QStringLiteral("neodpovídá")),
             qPrintable(told));
    QCOMPARE(window->nameBox()->text(), QStringLiteral("Ministerstvo"));
    QCOMPARE(window->textBox()->toPlainText(), QStringLiteral("behem: volat ráno"));
    // Back: the next move stores the edit, once.
    QTRY_VERIFY_WITH_TIMEOUT((window->next(), window->nameBox()->text() == QStringLiteral("Banka")), 5000);
    const QList<Note> notes = notesOnServer();
    // Still two notes: the edit replaced Ministerstvo's text and no conflict copy was made.
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.first().text, QByteArray("behem: volat ráno"));
}

// The server killed outright during an edit and started again: the edit
// is stored once it is back, and colleagues' changes show again without
// the window being touched.
void TestNotesServer::aKilledServerIsFollowedAgainOnceBack()
{
    const auto window = openWindow(m_server.connection());
    QTRY_COMPARE(window->jumpList()->count(), 2);
    QTest::keyClicks(window->textBox(), QStringLiteral("po padu: "));
    // Killed before the move, so that move cannot store and the window stays on Ministerstvo.
    QVERIFY(m_server.kill());
    window->next();
    QCOMPARE(window->nameBox()->text(), QStringLiteral("Ministerstvo"));
    QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
    // Stored as soon as the server is back, without a move.
    QTRY_COMPARE_WITH_TIMEOUT(notesOnServer().value(0).text, QByteArray("po padu: volat ráno"), 15000);
    QCOMPARE(window->nameBox()->text(), QStringLiteral("Ministerstvo"));
    QCOMPARE(m_doubles->messageBoxes.shown.size(), 1);
    QVERIFY(m_doubles->messageBoxes.shown.first().text.contains(
        QStringLiteral("uloží se, jakmile bude server znovu dostupný")));

    // A store built after the restart, on a new connection to the server that is back.
    ServerNotesStore colleague(m_server.connection());
    const Note shown = notesOnServer().first();
    QCOMPARE(colleague.update({shown.id, shown.name, "znovu živé"}, shown).outcome, NotesStore::Update::Stored);
    // A colleague's change that shows within 3 s proves the window follows the server again with
    // nothing done in it.
    QTRY_COMPARE_WITH_TIMEOUT(window->textBox()->toPlainText(), QStringLiteral("znovu živé"), 3000);
}

void TestNotesServer::aServerItCannotUseLeavesTheWindowReadOnly_data()
{
    // The role row is run before the window opens; the server string is a connection string with
    // placeholders, and said is the fragment the message must contain.
    QTest::addColumn<QString>("role");   // made before the window opens; empty: none
    QTest::addColumn<QString>("server"); // with %1 for the port
    QTest::addColumn<QString>("said");
    // Port 1 has no server listening, so the connection is refused.
    QTest::newRow("nobody there") << QString() << QStringLiteral("host=127.0.0.1 port=1 dbname=poznamky")
                                  << QStringLiteral("server poznámek 127.0.0.1/poznamky není dostupný");
    QTest::newRow("a wrong password") << QStringLiteral("CREATE ROLE alice LOGIN PASSWORD 'správné'")
                                      << QStringLiteral(
                                             "host=127.0.0.1 port=%1 dbname=poznamky user=alice password=špatné")
                                      << QStringLiteral("nepřijal přihlášení");
    QTest::newRow("a certificate for another name")
        << QStringLiteral("CREATE ROLE alice LOGIN PASSWORD 'správné'")
        << QStringLiteral("host=127.0.0.1 port=%1 dbname=poznamky user=alice password=správné sslmode=verify-full "
                          "sslrootcert=")
            + m_ca
        << QStringLiteral("certifikát serveru poznámek 127.0.0.1/poznamky nepatří k tomuto jménu");
    // %2 becomes the server's data folder, so this connection goes through the local socket and
    // logs in as guest with no password; guest has no rights on the notes table.
    QTest::newRow("no rights") << QStringLiteral("CREATE ROLE guest LOGIN")
                               << QStringLiteral("host=%2 port=%1 dbname=poznamky user=guest")
                               << QStringLiteral("nemáte právo poznámky číst nebo zapisovat");
}

void TestNotesServer::aServerItCannotUseLeavesTheWindowReadOnly()
{
    QFETCH(QString, role);
    QFETCH(QString, server);
    QFETCH(QString, said);
    // Both roles are dropped first, so a CREATE ROLE left over from an earlier row does not fail.
    QVERIFY(m_server.sql({QStringLiteral("DROP ROLE IF EXISTS alice"), QStringLiteral("DROP ROLE IF EXISTS guest")}));
    if (!role.isEmpty())
        QVERIFY(m_server.sql({role}));
    // %1 becomes the server's port and %2 its data folder; the copy leaves the fetched string as
    // it was.
    const auto window = openWindow(QString(server)
                                       .replace(QStringLiteral("%1"), QString::number(m_server.port()))
                                       .replace(QStringLiteral("%2"), m_server.dataFolder()));
    // Waits for the message, which may come only after the window is shown.
    QTRY_COMPARE(m_doubles->messageBoxes.shown.size(), 1);
    const QString text = m_doubles->messageBoxes.shown.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Poznámky nelze otevřít: ")) && text.contains(said), qPrintable(text));
    QVERIFY(window->nameBox()->isReadOnly());
    QVERIFY(window->textBox()->isReadOnly());
    const auto *add = window->findChild<QPushButton *>(QStringLiteral("ARButton1"));
    QVERIFY(add && !add->isEnabled());
    // The server still holds the two notes from init, so the window wrote nothing.
    QCOMPARE(notesOnServer().size(), 2);
}

QTEST_MAIN(TestNotesServer)
#include "tst_notesserver.moc"
