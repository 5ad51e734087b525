#include "NotesServer.h"
#include "StoreFixtures.h"

#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesBackup.h"
#include "notesdata/SavedRecords.h"
#include "notesdata/ServerNotesStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace zorvatel::notesdata;
using zorvatel::testing::PostgresServer;

namespace {

const QByteArray suffix = " (změněno jinde)";

QByteArrayList names(const QList<Note> &notes)
{
    QByteArrayList result;
    for (const Note &note : notes)
        result << note.name;
    return result;
}

} // namespace

// The notes' one writer on both engines, the user's own file and the
// office's server, held to the same rules by the same cases; then what
// only a server does: live changes, faults, its preparation.
class TestNotesEngines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void notesComeBackByteForByte_data() { engines(); }
    void notesComeBackByteForByte();
    void anEditOverwritesNothingItDidNotRead_data();
    void anEditOverwritesNothingItDidNotRead();
    void aRemovalOverwritesNothingItDidNotRead_data();
    void aRemovalOverwritesNothingItDidNotRead();
    void idsAreNeverGivenTwice_data() { engines(); }
    void idsAreNeverGivenTwice();
    void aCopyPutBackReplacesWhatItSaid_data() { engines(); }
    void aCopyPutBackReplacesWhatItSaid();
    void aRecordKeptAsANoteKeepsTheUsersWords_data() { engines(); }
    void aRecordKeptAsANoteKeepsTheUsersWords();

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
    void engines();
    // A store of the engine the row names, as one copy of the program has
    // it; each call is another copy.
    std::unique_ptr<NotesStore> open();
    std::unique_ptr<ServerNotesStore> openServer(const QString &connection = QString());
    // A statement written straight into the notes, as another program would.
    bool raw(const QString &statement);

    PostgresServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    bool m_onServer = false;
};

void TestNotesEngines::initTestCase()
{
    QString error;
    QVERIFY2(zorvatel::testing::startNotesServer(m_server, &error), qPrintable(error));
}

void TestNotesEngines::engines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestNotesEngines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = zorvatel::testing::makeNotesFile(m_dir->path(), {});
    QVERIFY(!m_file.isEmpty());
    QVERIFY2(
        m_server.sql({QStringLiteral("DELETE FROM \"POZNAMKY\""), QStringLiteral("DELETE FROM \"ULOZENE_ZAZNAMY\"")}),
        qPrintable(m_server.error()));
    m_onServer = false;
}

std::unique_ptr<ServerNotesStore> TestNotesEngines::openServer(const QString &connection)
{
    auto store = std::make_unique<ServerNotesStore>(connection.isEmpty() ? m_server.connection() : connection);
    store->setChangedElsewhereSuffix(suffix);
    return store;
}

std::unique_ptr<NotesStore> TestNotesEngines::open()
{
    if (m_onServer)
        return openServer();
    auto store = std::make_unique<FileNotesStore>(m_file);
    store->setChangedElsewhereSuffix(suffix);
    return store;
}

bool TestNotesEngines::raw(const QString &statement)
{
    return m_onServer ? m_server.sql({statement}) : zorvatel::testing::runSql(m_file, {statement});
}

void TestNotesEngines::notesComeBackByteForByte()
{
    QFETCH(bool, server);
    m_onServer = server;
    const std::unique_ptr<NotesStore> store = open();
    // What other programs put in notes: bytes that are not UTF-8, a NUL,
    // lone and paired line ends, nothing at all, a megabyte.
    const QList<Note> written{
        {0, "Nákup", "chléb\r\nmléko"},
        {0, QByteArray("\xff\xe9 cizí", 8), QByteArray("a\nb\rc\0d", 7)},
        {0, "", ""},
        {0, "velká", QByteArray(1 << 20, 'x')},
    };
    QList<qint64> ids;
    for (const Note &note : written) {
        ids << store->insert(note);
        QVERIFY2(ids.last() > 0, qPrintable(store->lastError()));
    }
    QVERIFY(std::is_sorted(ids.begin(), ids.end()) && ids.first() < ids.last());

    QList<Note> listed;
    QVERIFY2(open()->list(&listed), qPrintable(store->lastError()));
    QCOMPARE(listed.size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        QCOMPARE(listed.at(i), (Note{ids.at(i), written.at(i).name, written.at(i).text}));
        QCOMPARE(*store->read(ids.at(i)), listed.at(i));
    }
    QVERIFY(!store->read(ids.last() + 1).has_value());
    QVERIFY(store->lastError().isEmpty());
}

void TestNotesEngines::anEditOverwritesNothingItDidNotRead_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("other");        // what another copy does first
    QTest::addColumn<int>("outcome");          // NotesStore::Update::Outcome
    QTest::addColumn<QByteArrayList>("after"); // the notes' names then
    const struct
    {
        const char *tag;
        const char *other;
        NotesStore::Update::Outcome outcome;
        QByteArrayList after;
    } cases[] = {
        {"untouched", "", NotesStore::Update::Stored, {"mine"}},
        {"changed elsewhere", "theirs", NotesStore::Update::KeptAsNew, {"theirs", "mine" + suffix}},
        {"changed, marked before", "theirs", NotesStore::Update::KeptAsNew, {"theirs", "mine" + suffix}},
        {"the same written elsewhere", "mine", NotesStore::Update::Stored, {"mine"}},
        {"removed elsewhere", "-", NotesStore::Update::KeptAsNew, {"mine"}},
        {"a NULL stored as read", "NULL", NotesStore::Update::Stored, {"mine"}},
    };
    for (const bool server : {false, true}) {
        for (const auto &c : cases) {
            QTest::addRow("%s: %s", server ? "server" : "file", c.tag)
                << server << QString::fromLatin1(c.other) << int(c.outcome) << c.after;
        }
    }
}

void TestNotesEngines::anEditOverwritesNothingItDidNotRead()
{
    QFETCH(bool, server);
    QFETCH(QString, other);
    QFETCH(int, outcome);
    QFETCH(QByteArrayList, after);
    m_onServer = server;
    const std::unique_ptr<NotesStore> mine = open();
    const std::unique_ptr<NotesStore> theirs = open();
    const qint64 id = mine->insert({0, "původní", "text"});
    QVERIFY(id > 0);
    Note read = *mine->read(id);

    if (other == QLatin1String("-")) {
        QVERIFY(theirs->removeAnyway(id));
    } else if (other == QLatin1String("NULL")) {
        // Another program left the text NULL; read, it is empty.
        QVERIFY(raw(QStringLiteral("UPDATE \"POZNAMKY\" SET \"TEXT\" = NULL WHERE \"ID\" = %1").arg(id)));
        read = *mine->read(id);
        QCOMPARE(read.text, QByteArray());
    } else if (!other.isEmpty()) {
        const Note changed{id, other.toUtf8(), other == QLatin1String("mine") ? "můj text" : "jejich text"};
        QCOMPARE(theirs->update(changed, read).outcome, NotesStore::Update::Stored);
    }
    Note edit{id, "mine", "můj text"};
    if (QByteArray(QTest::currentDataTag()).contains("marked"))
        edit.name += suffix;

    QSignalSpy changed(mine.get(), &NotesStore::changed);
    const NotesStore::Update update = mine->update(edit, read);
    QCOMPARE(int(update.outcome), outcome);
    QCOMPARE(changed.count(), 1);
    QList<Note> notes;
    QVERIFY(theirs->list(&notes));
    QCOMPARE(names(notes), after);
    // The edit stands, whole, in the note the store named.
    const std::optional<Note> holder = theirs->read(update.id);
    QVERIFY(holder.has_value());
    QCOMPARE(holder->text, QByteArray("můj text"));
    QCOMPARE(update.id == id, outcome == NotesStore::Update::Stored);
}

void TestNotesEngines::aRemovalOverwritesNothingItDidNotRead_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("removal"); // NotesStore::Removal
    QTest::addColumn<int>("left");
    for (const bool server : {false, true}) {
        const char *engine = server ? "server" : "file";
        QTest::addRow("%s: untouched", engine) << server << QString() << int(NotesStore::Removal::Removed) << 0;
        QTest::addRow("%s: changed elsewhere", engine)
            << server << QStringLiteral("theirs") << int(NotesStore::Removal::ChangedElsewhere) << 1;
        QTest::addRow("%s: removed elsewhere", engine)
            << server << QStringLiteral("-") << int(NotesStore::Removal::Removed) << 0;
    }
}

void TestNotesEngines::aRemovalOverwritesNothingItDidNotRead()
{
    QFETCH(bool, server);
    QFETCH(QString, other);
    QFETCH(int, removal);
    QFETCH(int, left);
    m_onServer = server;
    const std::unique_ptr<NotesStore> mine = open();
    const std::unique_ptr<NotesStore> theirs = open();
    const qint64 id = mine->insert({0, "původní", "text"});
    const Note read = *mine->read(id);
    if (other == QLatin1String("-"))
        QVERIFY(theirs->removeAnyway(id));
    else if (!other.isEmpty())
        QCOMPARE(theirs->update({id, "theirs", "jejich"}, read).outcome, NotesStore::Update::Stored);

    QCOMPARE(int(mine->remove(read)), removal);
    QList<Note> notes;
    QVERIFY(theirs->list(&notes));
    QCOMPARE(notes.size(), left);
    if (left > 0) {
        // Seen anew, the user may still want it gone.
        QCOMPARE(notes.first().name, QByteArray("theirs"));
        QVERIFY(mine->removeAnyway(id));
        QVERIFY(theirs->list(&notes));
        QVERIFY(notes.isEmpty());
    }
}

void TestNotesEngines::idsAreNeverGivenTwice()
{
    QFETCH(bool, server);
    m_onServer = server;
    const std::unique_ptr<NotesStore> store = open();
    const qint64 first = store->insert({0, "a", ""});
    const qint64 second = store->insert({0, "b", ""});
    QVERIFY(first > 0 && second > first);
    QVERIFY(store->removeAnyway(second));
    // Another copy that saw the last note: its edit comes back as a new one.
    const qint64 third = open()->insert({0, "c", ""});
    QVERIFY2(third > second, qPrintable(QStringLiteral("%1 after %2").arg(third).arg(second)));
}

void TestNotesEngines::aRecordKeptAsANoteKeepsTheUsersWords()
{
    QFETCH(bool, server);
    m_onServer = server;
    const std::unique_ptr<NotesStore> store = open();
    const std::unique_ptr<NotesStore> user = open();
    SavedRecords saved(*store);
    const auto record = [](const char *lines) {
        return SavedRecord{QStringLiteral("Banky"), 7, QStringLiteral("Banka (Banky)"), QString::fromUtf8(lines)};
    };
    QCOMPARE(saved.lastSaved(), 0);
    qint64 id = 0;
    QCOMPARE(saved.save(record("01-01-2026\r\nKód : 0100"), &id), SavedRecords::Outcome::Added);
    QCOMPARE(saved.lastSaved(), id);
    QCOMPARE(saved.save(record("02-01-2026\r\nKód : 0100"), &id), SavedRecords::Outcome::Updated);

    // The user's remark stays when the record is kept again.
    const Note kept = *user->read(id);
    QCOMPARE(kept.text, QByteArray("02-01-2026\r\nKód : 0100"));
    QCOMPARE(user->update({id, kept.name, kept.text + "\r\nvolat ráno"}, kept).outcome, NotesStore::Update::Stored);
    qint64 again = 0;
    QCOMPARE(saved.save(record("03-01-2026\r\nKód : 0300"), &again), SavedRecords::Outcome::UpdatedKeepingUsersWords);
    QCOMPARE(again, id);
    QCOMPARE(user->read(id)->text, QByteArray("03-01-2026\r\nKód : 0300\r\nvolat ráno"));

    // The record's own line changed by the user: that note stays as it is.
    const Note now = *user->read(id);
    QCOMPARE(user->update({id, now.name, "03-01-2026\r\nKód : můj"}, now).outcome, NotesStore::Update::Stored);
    QCOMPARE(saved.save(record("04-01-2026\r\nKód : 0300"), &again), SavedRecords::Outcome::AddedBeside);
    QVERIFY(again > id);
    QCOMPARE(user->read(id)->text, QByteArray("03-01-2026\r\nKód : můj"));
    QCOMPARE(saved.lastSaved(), again);

    // Its note removed, the record gets a new one.
    QVERIFY(user->removeAnyway(again));
    QCOMPARE(saved.lastSaved(), 0);
    qint64 fresh = 0;
    QCOMPARE(saved.save(record("05-01-2026\r\nKód : 0300"), &fresh), SavedRecords::Outcome::Added);
    QVERIFY(fresh > again);
}

void TestNotesEngines::aCopyPutBackReplacesWhatItSaid()
{
    QFETCH(bool, server);
    m_onServer = server;
    const std::unique_ptr<NotesStore> store = open();
    const qint64 a = store->insert({0, "a", "první"});
    const qint64 b = store->insert({0, "b", QByteArray("\xff druhá", 9)});
    QList<Note> before;
    QVERIFY(store->list(&before));
    const QString folder = m_dir->filePath(QStringLiteral("zálohy"));
    NotesBackup backup(*store);
    const QString copy = backup.backUp(folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QVERIFY2(!copy.isEmpty(), qPrintable(backup.lastError()));
    // The copy is a notes file holding the notes as they were, IDs and all.
    QList<Note> copied;
    QVERIFY(FileNotesStore(copy).list(&copied));
    QCOMPARE(copied, before);

    // Meanwhile a colleague changes one note and adds another.
    const std::unique_ptr<NotesStore> colleague = open();
    QCOMPARE(colleague->update({b, "b", "změněná"}, before.at(1)).outcome, NotesStore::Update::Stored);
    const qint64 c = colleague->insert({0, "c", "třetí"});
    QVERIFY(c > b);
    int replaced = -1;
    QVERIFY(backup.replacedBy(copy, &replaced));
    QCOMPARE(replaced, 2);

    const QString kept = backup.restore(copy, folder, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    QVERIFY2(!kept.isEmpty(), qPrintable(backup.lastError()));
    QList<Note> now;
    QVERIFY(colleague->list(&now));
    QCOMPARE(now, before);
    // What it replaced is a copy of its own, listed with the others.
    QList<Note> replacedNotes;
    QVERIFY(FileNotesStore(kept).list(&replacedNotes));
    QCOMPARE(names(replacedNotes), (QByteArrayList{"a", "b", "c"}));
    QVERIFY(NotesBackup::keptBeforeRestore(kept));
    QCOMPARE(NotesBackup::copies(folder).size(), 2);
    // No ID is given twice: not a's, b's or c's.
    QVERIFY(colleague->insert({0, "d", ""}) > c);
    QVERIFY(a < b);
}

void TestNotesEngines::colleaguesChangesAreToldLive()
{
    const std::unique_ptr<ServerNotesStore> mine = openServer();
    mine->setLive(true);
    QVERIFY2(mine->connectNow(), qPrintable(mine->lastError()));
    const std::unique_ptr<ServerNotesStore> colleague = openServer();
    QSignalSpy told(mine.get(), &NotesStore::changed);

    const qint64 id = colleague->insert({0, "od kolegy", "ahoj"});
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(told.count() >= 1, 1000);
    told.clear();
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

void TestNotesEngines::anAbsentServerIsToldAtOnce()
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
    QCOMPARE(store->serverName(), QStringLiteral("127.0.0.1/poznamky"));
    QVERIFY(!store->lastError().isEmpty());
}

void TestNotesEngines::aStoppedServerHoldsNobodyLong()
{
    const std::unique_ptr<ServerNotesStore> store = openServer();
    store->setWaitLimit(std::chrono::milliseconds(300));
    const qint64 id = store->insert({0, "před", "zastavením"});
    QVERIFY(id > 0);
    const Note read = *store->read(id);

    m_server.signalAll(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    const NotesStore::Update update = store->update({id, "během", "zastavení"}, read);
    const qint64 held = clock.elapsed();
    m_server.signalAll(SIGCONT);
    QCOMPARE(update.outcome, NotesStore::Update::Failed);
    QCOMPARE(store->lastServerFault(), ServerFault::Lost);
    QVERIFY2(held < 1000, qPrintable(QStringLiteral("held %1 ms").arg(held)));

    // The same edit again once the server answers: stored, and only once
    // whether or not the first attempt reached the table.
    // (A connection broken a moment ago is tried again a second later.)
    store->setWaitLimit(std::chrono::milliseconds(10000));
    QTRY_COMPARE_WITH_TIMEOUT(store->update({id, "během", "zastavení"}, read).outcome, NotesStore::Update::Stored,
                              5000);
    QList<Note> notes;
    QVERIFY(store->list(&notes));
    QCOMPARE(names(notes), QByteArrayList{"během"});
}

void TestNotesEngines::aKilledServerIsConnectedAgain()
{
    const std::unique_ptr<ServerNotesStore> mine = openServer();
    mine->setLive(true);
    const qint64 id = mine->insert({0, "potvrzená", "zůstane"});
    QVERIFY(id > 0);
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

void TestNotesEngines::aRoleWithoutRightsWritesNothing()
{
    QVERIFY(m_server.sql({QStringLiteral("DROP ROLE IF EXISTS guest"), QStringLiteral("CREATE ROLE guest LOGIN")}));
    const std::unique_ptr<ServerNotesStore> guest = openServer(m_server.connection(QStringLiteral("guest")));
    QList<Note> notes;
    QVERIFY(!guest->list(&notes));
    QCOMPARE(guest->lastServerFault(), ServerFault::NoRights);
    QCOMPARE(guest->insert({0, "cizí", "nic"}), 0);
    QCOMPARE(guest->lastServerFault(), ServerFault::NoRights);
    QVERIFY(openServer()->list(&notes));
    QVERIFY(notes.isEmpty());
    // Granted the program's role, the same user may.
    QVERIFY(m_server.sql({QStringLiteral("GRANT zorvatel_poznamky TO guest")}));
    QVERIFY2(guest->insert({0, "host", "smí"}) > 0, qPrintable(guest->lastError()));
}

void TestNotesEngines::aWrongPasswordIsRefused()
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

void TestNotesEngines::aServersCertificateIsCheckedAgainstItsName()
{
    const QString ca = m_server.enableTls();
    QVERIFY2(!ca.isEmpty(), qPrintable(m_server.error()));
    QVERIFY(m_server.sql({QStringLiteral("DROP ROLE IF EXISTS alice"),
                          QStringLiteral("CREATE ROLE alice LOGIN PASSWORD 'správné'"),
                          QStringLiteral("GRANT zorvatel_poznamky TO alice")}));
    const QString tls = QStringLiteral("password=správné sslmode=verify-full sslrootcert=") + ca;
    // The name the certificate is for: in, encrypted.
    const QString good = m_server.tcpConnection(QStringLiteral("alice"), tls)
                             .replace(QStringLiteral("host=127.0.0.1"), QStringLiteral("host=localhost"));
    QTRY_VERIFY_WITH_TIMEOUT(openServer(good)->insert({0, "šifrovaně", "přes TLS"}) > 0, 5000);
    // The same server under another name: refused, and told why.
    const std::unique_ptr<ServerNotesStore> wrong = openServer(m_server.tcpConnection(QStringLiteral("alice"), tls));
    QList<Note> notes;
    QVERIFY(!wrong->list(&notes));
    QCOMPARE(wrong->lastServerFault(), ServerFault::Untrusted);
    QVERIFY2(wrong->lastError().contains(QLatin1String("does not match host name")), qPrintable(wrong->lastError()));
}

void TestNotesEngines::preparingAgainChangesNothingAndAnotherShapeIsRefused()
{
    const qint64 id = openServer()->insert({0, "zůstane", "i po přípravě"});
    QStringList report;
    QString error;
    QVERIFY2(ServerNotesStore::prepareServer(m_server.connection(), &report, &error), qPrintable(error));
    QVERIFY(report.first().contains(QLatin1String("is there")));
    QList<Note> notes;
    QVERIFY(openServer()->list(&notes));
    QCOMPARE(notes, (QList<Note>{{id, "zůstane", "i po přípravě"}}));

    QVERIFY(m_server.sql({QStringLiteral("CREATE SCHEMA jina"),
                          QStringLiteral("CREATE TABLE jina.\"POZNAMKY\" (\"ID\" integer, \"NAZEV\" text)")}));
    const QString other = m_server.connection() + QStringLiteral(" options='-c search_path=jina'");
    QVERIFY(!ServerNotesStore::prepareServer(other, &report, &error));
    QVERIFY2(error.contains(QLatin1String("ID is integer, not bigint"))
                 && error.contains(QLatin1String("NAZEV is text")) && error.contains(QLatin1String("TEXT is missing")),
             qPrintable(error));
    QVERIFY(m_server.sql({QStringLiteral("DROP SCHEMA jina CASCADE")}));
}

void TestNotesEngines::aUsersFileIsBroughtOntoTheServerOnce()
{
    // A user's file: a note twice, bytes that are not UTF-8; and the
    // server already holding one of the two copies.
    const QList<Note> own{{0, "Banka", "volat ráno"},
                          {0, "Banka", "volat ráno"},
                          {0, QByteArray("\xff\xfe", 2), QByteArray("a\rb\n\xe9", 5)}};
    FileNotesStore file(m_file);
    for (const Note &note : own)
        QVERIFY(file.insert(note) > 0);
    const QByteArray before = [this] {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(openServer()->insert(own.first()) > 0);

    const auto makedb = [this](const QStringList &arguments) {
        QProcess tool;
        tool.start(QStringLiteral(ZORVATEL_MAKEDB), arguments);
        tool.waitForFinished(60000);
        return qMakePair(tool.exitCode(),
                         QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()));
    };
    const QStringList import{QStringLiteral("notes-server"), QStringLiteral("import"), m_server.connection(), m_file};
    auto [code, said] = makedb(import);
    QVERIFY2(code == 0 && said.contains(QLatin1String("2 notes imported, 1 already on the server")), qPrintable(said));
    std::tie(code, said) = makedb(import);
    QVERIFY2(code == 0 && said.contains(QLatin1String("0 notes imported, 3 already")), qPrintable(said));

    QList<Note> notes;
    QVERIFY(openServer()->list(&notes));
    QCOMPARE(notes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(notes.at(i).name, own.at(i).name);
        QCOMPARE(notes.at(i).text, own.at(i).text);
    }
    // The user's file is read, not touched.
    QFile after(m_file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);

    std::tie(code, said) = makedb({QStringLiteral("notes-server"), QStringLiteral("import"), m_server.connection(),
                                   m_dir->filePath(QStringLiteral("není.mdb"))});
    QVERIFY2(code == 1 && said.contains(QLatin1String("no such notes file")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestNotesEngines)
#include "tst_notesengines.moc"
