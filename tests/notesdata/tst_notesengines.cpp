/*
 * Runs each case twice, once on a FileNotesStore over a temporary notes file and once on a
 * ServerNotesStore over a PostgreSQL server started once for the whole run. The data function
 * engines() adds a bool "server" column; each test copies it into m_onServer, and open() and raw()
 * then pick the engine from it. init() gives every case a new empty notes file and empties the
 * server's POZNAMKY and ULOZENE_ZAZNAMY tables. Two stores opened in one case stand for two copies
 * of the program sharing the notes, so edits and removals made on a stale read can be checked on
 * both engines.
 */
#include "NotesServer.h"
#include "StoreFixtures.h"

#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesBackup.h"
#include "notesdata/SavedRecords.h"
#include "notesdata/ServerNotesStore.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::notesdata;
using zorvatel::testing::noteNames;
using zorvatel::testing::PostgresServer;

namespace {

// Set on every store opened here; a case expects it at the end of a note's name when an edit is
// kept as a new note because the note was changed elsewhere, e.g. "mine" becomes "mine (změněno
// jinde)".
const QByteArray suffix = " (změněno jinde)";

} // namespace

// The notes' one writer on both engines, the user's own file and the
// office's server, held to the same rules by the same cases (what only a
// server does is in tst_serverstore).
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

private:
    // Gives a case two rows, "file" with false and "server" with true; used as the data function
    // of every case that varies only by engine.
    void engines();
    // A store of the engine the row names, as one copy of the program has
    // it; each call is another copy.
    std::unique_ptr<NotesStore> open();
    std::unique_ptr<ServerNotesStore> openServer(const QString &connection = QString());
    // A statement written straight into the notes, as another program would.
    bool raw(const QString &statement);

    // Started once in initTestCase and shared by every case, which is why init() must empty its
    // tables each time.
    PostgresServer m_server;
    // Replaced in each init(), so every case's notes file, backup folder and copies live in a new
    // temporary directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Set from the fetched "server" column at the start of each case; init() puts it back to
    // false.
    bool m_onServer = false;
};

void TestNotesEngines::initTestCase()
{
    QString error;
    // If the server cannot be started, every case fails here with the server's own error text.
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
    // An empty list of notes gives a notes file with no notes; an empty path means the file could
    // not be made.
    m_file = zorvatel::testing::makeNotesFile(m_dir->path(), {});
    QVERIFY(!m_file.isEmpty());
    // The server outlives each case, so both its notes and its saved records are deleted here;
    // without this a case would list notes left by the previous one.
    QVERIFY2(
        m_server.sql({QStringLiteral("DELETE FROM \"POZNAMKY\""), QStringLiteral("DELETE FROM \"ULOZENE_ZAZNAMY\"")}),
        qPrintable(m_server.error()));
    m_onServer = false;
}

std::unique_ptr<ServerNotesStore> TestNotesEngines::openServer(const QString &connection)
{
    // An empty connection string means the shared server's connection.
    auto store = std::make_unique<ServerNotesStore>(connection.isEmpty() ? m_server.connection() : connection);
    store->setChangedElsewhereSuffix(suffix);
    return store;
}

// Each call makes a new store object, so two calls in one case act as two separate copies of the
// program, both marking conflicts with the same suffix.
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
    // Runs the statement outside any store, on whichever engine the case uses, and reports only
    // whether it succeeded.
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
    // Filled in insert order; list() and read() results are checked against these IDs.
    QList<qint64> ids;
    for (const Note &note : written) {
        ids << store->insert(note);
        // insert() returns the new note's ID; a value of zero or less means it failed, and
        // lastError() says why.
        QVERIFY2(ids.last() > 0, qPrintable(store->lastError()));
    }
    // IDs must rise in the order the notes were inserted, and the four must not all be equal.
    QVERIFY(std::is_sorted(ids.begin(), ids.end()) && ids.first() < ids.last());

    QList<Note> listed;
    // A newly opened store does the listing, so what comes back was read from the engine, not from
    // the writing store.
    QVERIFY2(open()->list(&listed), qPrintable(store->lastError()));
    QCOMPARE(listed.size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        // Listing keeps insert order, and each listed note equals what was written, carrying its
        // new ID.
        QCOMPARE(listed.at(i), (Note{ids.at(i), written.at(i).name, written.at(i).text}));
        QCOMPARE(*store->read(ids.at(i)), listed.at(i));
    }
    // The ID past the last one names no note: read() returns an empty optional and leaves
    // lastError() empty, so an absent note is not an error.
    QVERIFY(!store->read(ids.last() + 1).has_value());
    QVERIFY(store->lastError().isEmpty());
}

void TestNotesEngines::anEditOverwritesNothingItDidNotRead_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("other");        // what another copy does first
    QTest::addColumn<int>("outcome");          // NotesStore::Update::Outcome
    QTest::addColumn<QByteArrayList>("after"); // the notes' names then
    // other holds "" for no change, "-" for a removal, "NULL" for a NULL text written raw, or a
    // name another copy stores first.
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
    // Every case runs on both engines, with tags such as "server: removed elsewhere".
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
    // Two stores on the same notes: mine makes the edit, theirs plays the other copy and does the
    // final reading.
    const std::unique_ptr<NotesStore> mine = open();
    const std::unique_ptr<NotesStore> theirs = open();
    const qint64 id = mine->insert({0, "původní", "text"});
    QVERIFY(id > 0);
    // The snapshot mine's edit is based on; every later change by theirs makes it stale.
    Note read = *mine->read(id);

    if (other == QLatin1String("-")) {
        QVERIFY(theirs->removeAnyway(id));
    } else if (other == QLatin1String("NULL")) {
        // Another program left the text NULL; read, it is empty.
        QVERIFY(raw(QStringLiteral("UPDATE \"POZNAMKY\" SET \"TEXT\" = NULL WHERE \"ID\" = %1").arg(id)));
        // Read again so the snapshot holds what the row holds now; the case expects Stored, so a
        // NULL text and the empty text read from it count as the same.
        read = *mine->read(id);
        QCOMPARE(read.text, QByteArray());
    } else if (!other.isEmpty()) {
        // In "the same written elsewhere" theirs stores exactly what mine will store, name "mine"
        // and text "můj text", so mine's later edit is expected to be Stored, not counted as a
        // conflict.
        const Note changed{id, other.toUtf8(), other == QLatin1String("mine") ? "můj text" : "jejich text"};
        QCOMPARE(theirs->update(changed, read).outcome, NotesStore::Update::Stored);
    }
    Note edit{id, "mine", "můj text"};
    // Only the "changed, marked before" row has "marked" in its tag; its edit's name already ends
    // with the suffix, and the expected name is still "mine" + suffix, with the suffix not added
    // twice.
    if (QByteArray(QTest::currentDataTag()).contains("marked"))
        edit.name += suffix;

    // Each update is expected to signal changed exactly once, whatever its outcome.
    QSignalSpy changed(mine.get(), &NotesStore::changed);
    const NotesStore::Update update = mine->update(edit, read);
    QCOMPARE(int(update.outcome), outcome);
    QCOMPARE(changed.count(), 1);
    QList<Note> notes;
    QVERIFY(theirs->list(&notes));
    // E.g. "changed elsewhere" lists theirs at the old ID and then the edit as a new note named
    // "mine" + suffix; "removed elsewhere" lists only the edit, as a new note without the suffix.
    QCOMPARE(noteNames(notes), after);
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
    // remove() is handed this snapshot, so any change theirs makes after it counts as changed
    // elsewhere.
    const Note read = *mine->read(id);
    if (other == QLatin1String("-"))
        QVERIFY(theirs->removeAnyway(id));
    else if (!other.isEmpty())
        QCOMPARE(theirs->update({id, "theirs", "jejich"}, read).outcome, NotesStore::Update::Stored);

    // A note changed since the read is refused with ChangedElsewhere and stays; a note already
    // removed by theirs still counts as Removed.
    QCOMPARE(int(mine->remove(read)), removal);
    QList<Note> notes;
    QVERIFY(theirs->list(&notes));
    QCOMPARE(notes.size(), left);
    if (left > 0) {
        // Seen anew, the user may still want it gone.
        QCOMPARE(notes.first().name, QByteArray("theirs"));
        // removeAnyway() takes only the ID, not a snapshot, so it removes the note whatever it now
        // holds.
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
    // The note with the highest ID is removed, so the next insert shows whether that ID is handed
    // out again.
    QVERIFY(store->removeAnyway(second));
    // Another copy that saw the last note: its edit comes back as a new one.
    const qint64 third = open()->insert({0, "c", ""});
    // The third ID must be above the removed one, even from a newly opened store.
    QVERIFY2(third > second, qPrintable(QStringLiteral("%1 after %2").arg(third).arg(second)));
}

void TestNotesEngines::aRecordKeptAsANoteKeepsTheUsersWords()
{
    QFETCH(bool, server);
    m_onServer = server;
    const std::unique_ptr<NotesStore> store = open();
    const std::unique_ptr<NotesStore> user = open();
    // saved writes through store, while user stands for the person editing the same notes through
    // another copy.
    SavedRecords saved(*store);
    // Every record has the same table, number and note name, and only its lines differ, so each
    // save goes to the same record.
    const auto record = [](const char *lines) {
        return SavedRecord{QStringLiteral("Banky"), 7, QStringLiteral("Banka (Banky)"), QString::fromUtf8(lines)};
    };
    // Nothing saved yet, so lastSaved() is 0.
    QCOMPARE(saved.lastSaved(), 0);
    qint64 id = 0;
    QCOMPARE(saved.save(record("01-01-2026\r\nKód : 0100"), &id), SavedRecords::Outcome::Added);
    QCOMPARE(saved.lastSaved(), id);
    // The same record saved with new lines updates its note in place, keeping id.
    QCOMPARE(saved.save(record("02-01-2026\r\nKód : 0100"), &id), SavedRecords::Outcome::Updated);

    // The user's remark stays when the record is kept again.
    const Note kept = *user->read(id);
    QCOMPARE(kept.text, QByteArray("02-01-2026\r\nKód : 0100"));
    // The user adds a remark line after the record's lines.
    QCOMPARE(user->update({id, kept.name, kept.text + "\r\nvolat ráno"}, kept).outcome, NotesStore::Update::Stored);
    qint64 again = 0;
    // The new lines replace the record's lines and the remark is kept after them, giving
    // "03-01-2026\r\nKód : 0300\r\nvolat ráno" at the same ID.
    QCOMPARE(saved.save(record("03-01-2026\r\nKód : 0300"), &again), SavedRecords::Outcome::UpdatedKeepingUsersWords);
    QCOMPARE(again, id);
    QCOMPARE(user->read(id)->text, QByteArray("03-01-2026\r\nKód : 0300\r\nvolat ráno"));

    // The record's own line changed by the user: that note stays as it is.
    const Note now = *user->read(id);
    // The user changes one of the record's own lines, "Kód".
    QCOMPARE(user->update({id, now.name, "03-01-2026\r\nKód : můj"}, now).outcome, NotesStore::Update::Stored);
    // That note is then left alone: the record's new lines go into a new note with a higher ID,
    // which becomes the record's note and lastSaved().
    QCOMPARE(saved.save(record("04-01-2026\r\nKód : 0300"), &again), SavedRecords::Outcome::AddedBeside);
    QVERIFY(again > id);
    QCOMPARE(user->read(id)->text, QByteArray("03-01-2026\r\nKód : můj"));
    QCOMPARE(saved.lastSaved(), again);

    // Its note removed, the record gets a new one.
    QVERIFY(user->removeAnyway(again));
    // lastSaved() drops to 0 although note id still exists, because after the save beside it the
    // record's note was again, which is now gone.
    QCOMPARE(saved.lastSaved(), 0);
    qint64 fresh = 0;
    QCOMPARE(saved.save(record("05-01-2026\r\nKód : 0300"), &fresh), SavedRecords::Outcome::Added);
    // The record's new note gets an ID above every earlier one, not again's.
    QVERIFY(fresh > again);
}

void TestNotesEngines::aCopyPutBackReplacesWhatItSaid()
{
    QFETCH(bool, server);
    m_onServer = server;
    const std::unique_ptr<NotesStore> store = open();
    const qint64 a = store->insert({0, "a", "první"});
    // b's text begins with a byte that is not UTF-8, so the copy must carry raw bytes.
    const qint64 b = store->insert({0, "b", QByteArray("\xff druhá", 9)});
    QList<Note> before;
    QVERIFY(store->list(&before));
    const QString folder = m_dir->filePath(QStringLiteral("zálohy"));
    NotesBackup backup(*store);
    // The time is given, not read from the clock, so the copy's name is fixed; an empty path means
    // the copy failed.
    const QString copy = backup.backUp(folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QVERIFY2(!copy.isEmpty(), qPrintable(backup.lastError()));
    // The copy is a notes file holding the notes as they were, IDs and all.
    QList<Note> copied;
    // On either engine the copy is a notes file a FileNotesStore can read, and it lists the same
    // notes with the same IDs.
    QVERIFY(FileNotesStore(copy).list(&copied));
    QCOMPARE(copied, before);

    // Meanwhile a colleague changes one note and adds another.
    const std::unique_ptr<NotesStore> colleague = open();
    // The colleague's update uses b as listed before the copy as its snapshot, so it is Stored.
    QCOMPARE(colleague->update({b, "b", "změněná"}, before.at(1)).outcome, NotesStore::Update::Stored);
    const qint64 c = colleague->insert({0, "c", "třetí"});
    QVERIFY(c > b);
    int replaced = -1;
    QVERIFY(backup.replacedBy(copy, &replaced));
    // Restoring would replace 2 notes here, with a as in the copy, b changed and c added.
    QCOMPARE(replaced, 2);

    // Returns the path of a new copy holding the notes the restore replaced; empty on failure.
    const QString kept = backup.restore(copy, folder, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    QVERIFY2(!kept.isEmpty(), qPrintable(backup.lastError()));
    QList<Note> now;
    QVERIFY(colleague->list(&now));
    // After the restore the notes are those of the copy: b has its old text and c is gone.
    QCOMPARE(now, before);
    // What it replaced is a copy of its own, listed with the others.
    QList<Note> replacedNotes;
    QVERIFY(FileNotesStore(kept).list(&replacedNotes));
    QCOMPARE(noteNames(replacedNotes), (QByteArrayList{"a", "b", "c"}));
    QVERIFY(NotesBackup::keptBeforeRestore(kept));
    // The folder now offers two copies: the backup and the notes kept before the restore.
    QCOMPARE(NotesBackup::copies(folder).size(), 2);
    // No ID is given twice: not a's, b's or c's.
    QVERIFY(colleague->insert({0, "d", ""}) > c);
    QVERIFY(a < b);
}

QTEST_GUILESS_MAIN(TestNotesEngines)
#include "tst_notesengines.moc"
