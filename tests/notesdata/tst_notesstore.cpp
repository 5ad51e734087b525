/*
 * Tests how records are kept as notes and how copies of the notes file are made, pruned and
 * restored on the file engine, and where an installed program keeps each user's notes. init()
 * gives each case a new temporary directory whose notes file holds one note, "Nákup" with "chléb"
 * at ID 1, so the first saved record's note gets ID 2. Other programs are played by a second
 * Database connection, by runSql, or by a forked child calling sqlite3 directly. Copies go into
 * the "zálohy" folder, named from the time passed to backUp() or restore().
 */
#include "StoreFixtures.h"

#include "database/Database.h"
#include "database/FileLocations.h"
#include "database/RecordTable.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesBackup.h"
#include "notesdata/SavedRecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zorvatel::database;
using namespace zorvatel::notesdata;

// Records kept as notes, and copies of the notes file.
class TestNotesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aRecordSavedAgainUpdatesItsNote();
    void aRecordSavedAgainKeepsTheUsersWords_data();
    void aRecordSavedAgainKeepsTheUsersWords();
    void savingIntoABadFileFails();
    void aBackupIsConsistentWhileAnotherProgramWrites();
    void onlyTheTenNewestCopiesAreKept();
    void restoreBringsBackACopyAndKeepsTheReplacedNotes();
    void aCopyCutShortLeavesNothingBehind();
    void restoreTakesOnlyANotesFile_data();
    void restoreTakesOnlyANotesFile();
    void anInstalledCopyKeepsEachUsersNotesInTheirDataFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // The backup folder's path only; init() does not create it, so some cases make it themselves.
    QString m_folder;
};

void TestNotesStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // One note at ID 1, so IDs given by the cases start at 2.
    m_path = zorvatel::testing::makeNotesFile(m_dir->path(), {{QStringLiteral("Nákup"), QStringLiteral("chléb")}});
    QVERIFY(!m_path.isEmpty());
    m_folder = m_dir->filePath(QStringLiteral("zálohy"));
}

void TestNotesStore::aRecordSavedAgainUpdatesItsNote()
{
    FileNotesStore store(m_path);
    SavedRecords saved(store);
    QCOMPARE(saved.lastSaved(), 0);
    qint64 id = 0;
    QCOMPARE(saved.save({QStringLiteral("Banky"), 7, QStringLiteral("Banka (Banky)"), QStringLiteral("a")}, &id),
             SavedRecords::Outcome::Added);
    QCOMPARE(id, 2);
    qint64 other = 0;
    QCOMPARE(saved.save({QStringLiteral("Ministerstva"), 7, QStringLiteral("M (Ministerstva)"), QStringLiteral("m")},
                        &other),
             SavedRecords::Outcome::Added);
    QCOMPARE(saved.lastSaved(), other);
    // Same table, number and name as the first save, so the note with ID 2 is updated in place;
    // lastSaved() then names it, though Ministerstva was saved after it.
    QCOMPARE(saved.save({QStringLiteral("Banky"), 7, QStringLiteral("Banka (Banky)"), QStringLiteral("b")}, &id),
             SavedRecords::Outcome::Updated);
    QCOMPARE(id, 2);
    QCOMPARE(saved.lastSaved(), 2);
    // Each entry reads "ID:name:text".
    QCOMPARE(zorvatel::testing::notesInFile(m_path),
             (QStringList{QStringLiteral("1:Nákup:chléb"), QStringLiteral("2:Banka (Banky):b"),
                          QStringLiteral("3:M (Ministerstva):m")}));

    // The user deleted the note: the record gets a new one.
    QVERIFY(zorvatel::testing::runSql(m_path, {QStringLiteral("DELETE FROM POZNAMKY WHERE ID = 2")}));
    // With note 2 deleted behind the store's back, lastSaved() falls back to 3, the other record's
    // note.
    QCOMPARE(saved.lastSaved(), 3);
    QCOMPARE(saved.save({QStringLiteral("Banky"), 7, QStringLiteral("Banka (Banky)"), QStringLiteral("c")}, &id),
             SavedRecords::Outcome::Added);
    // The record gets a new note, ID 4, not its old ID 2; the file then holds notes 1, 3 and 4.
    QCOMPARE(id, 4);
    QCOMPARE(zorvatel::testing::notesInFile(m_path).size(), 3);
}

void TestNotesStore::aRecordSavedAgainKeepsTheUsersWords_data()
{
    QTest::addColumn<QByteArray>("userName"); // the note as the user left it
    QTest::addColumn<QByteArray>("userText");
    // When set, the ZAPSANY_NAZEV and ZAPSANY_TEXT columns of the saved records are cleared to
    // NULL before the second save.
    QTest::addColumn<bool>("olderVersion"); // kept by a version that did not note what it wrote
    QTest::addColumn<QByteArray>("fresh");  // the record's lines when it is kept again
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("name"); // the record's note afterwards
    QTest::addColumn<QByteArray>("text");
    const QByteArray name = "Banka (Banky)";
    const QByteArray first = "01-01-2026\r\nNázev : Banka\r\nKód : 0100";
    const QByteArray again = "02-02-2026\r\nNázev : Banka\r\nKód : 0100";
    const QByteArray changed = "02-02-2026\r\nNázev : Banka a.s.\r\nKód : 0100";
    const int updated = int(SavedRecords::Outcome::Updated);
    const int kept = int(SavedRecords::Outcome::UpdatedKeepingUsersWords);
    const int beside = int(SavedRecords::Outcome::AddedBeside);
    // The note as it was written, so the fresh lines simply replace it and the outcome is Updated.
    QTest::newRow("untouched") << name << first << false << changed << updated << name << changed;
    QTest::newRow("a remark after") << name << first + "\r\nvolat po 10" << false << changed << kept << name
                                    << changed + "\r\nvolat po 10";
    // A remark before the record's lines stays before the fresh ones.
    QTest::newRow("a remark before") << name << "Pozor!\r\n" + first << false << again << kept << name
                                     << "Pozor!\r\n" + again;
    // Lines the user put among the record's lines, here "zde\nvlevo" with its lone line feed, come
    // back after the fresh lines.
    QTest::newRow("a remark among the lines")
        << name << QByteArray("01-01-2026\r\nNázev : Banka\r\nzde\nvlevo\r\nKód : 0100") << false << changed << kept
        << name << changed + "\r\nzde\nvlevo";
    QTest::newRow("foreign bytes in a remark")
        << name << first + "\r\n\xff\xfe\r" << false << again << kept << name << again + "\r\n\xff\xfe\r";
    // A renamed note keeps its name, and the outcome is UpdatedKeepingUsersWords though its text
    // was untouched.
    QTest::newRow("renamed") << QByteArray("Moje banka") << first << false << again << kept << QByteArray("Moje banka")
                             << again;
    // The user changed the record's own "Kód" line, so the fresh lines go into a new note beside
    // it and the user's note is left as it was.
    QTest::newRow("the record's line edited")
        << name << QByteArray("01-01-2026\r\nNázev : Banka\r\nKód : 0999") << false << again << beside << name << again;
    // With nothing noted of what was written, a remark after lines that differ from the fresh ones
    // only in their first line is still kept.
    QTest::newRow("older version, a remark after")
        << name << first + "\r\nmoje" << true << again << kept << name << again + "\r\nmoje";
    // When a later line differs too, here "Název", the save goes beside the user's note instead.
    QTest::newRow("older version, the record changed since")
        << name << first + "\r\nmoje" << true << changed << beside << name << changed;
}

void TestNotesStore::aRecordSavedAgainKeepsTheUsersWords()
{
    QFETCH(QByteArray, userName);
    QFETCH(QByteArray, userText);
    QFETCH(bool, olderVersion);
    QFETCH(QByteArray, fresh);
    QFETCH(int, outcome);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, text);
    FileNotesStore store(m_path);
    SavedRecords saved(store);
    qint64 id = 0;
    const auto record = [](const QByteArray &lines) {
        return SavedRecord{QStringLiteral("Banky"), 7, QStringLiteral("Banka (Banky)"), QString::fromUtf8(lines)};
    };
    // The first save makes note 2, the one the user then edits.
    QCOMPARE(saved.save(record("01-01-2026\r\nNázev : Banka\r\nKód : 0100"), &id), SavedRecords::Outcome::Added);
    QCOMPARE(id, 2);
    QString error;
    // Its own writable connection, so the user's edit reaches the file outside the store.
    const auto user = Database::open(m_path, Database::Options().writable().ownConnection(), &error);
    QVERIFY(user
            && user->execute(QStringLiteral("UPDATE POZNAMKY SET NAZEV = ?, TEXT = ? WHERE ID = 2"),
                             {userName, userText}, nullptr, &error));
    // Clears the written name and text of every saved record.
    if (olderVersion)
        QVERIFY(
            user->run(QStringLiteral("UPDATE ULOZENE_ZAZNAMY SET ZAPSANY_NAZEV = NULL, ZAPSANY_TEXT = NULL"), &error));

    QCOMPARE(int(saved.save(record(fresh), &id)), outcome);
    const bool beside = outcome == int(SavedRecords::Outcome::AddedBeside);
    // A save beside makes note 3; otherwise the record keeps note 2.
    QCOMPARE(id, beside ? 3 : 2);
    const auto notes = user->query(QStringLiteral("SELECT NAZEV, TEXT FROM POZNAMKY ORDER BY ID"), &error);
    QVERIFY(notes);
    QCOMPARE(notes->rowCount(), beside ? 3 : 2);
    // Copies a cell's bytes as they are, so non-UTF-8 remarks compare exactly.
    const auto cell = [&](int row, int column) {
        return QByteArray(notes->cell(row, column).data(), qsizetype(notes->cell(row, column).size()));
    };
    // The last row is the record's note after the save, whether it was 2 or 3.
    QCOMPARE(cell(notes->rowCount() - 1, 0), name);
    QCOMPARE(cell(notes->rowCount() - 1, 1), text);
    // Row 1 is note 2; after a save beside it must still hold the user's text unchanged.
    if (beside) // the user's note as they left it
        QCOMPARE(cell(1, 1), userText);
    QCOMPARE(saved.lastSaved(), id);
}

void TestNotesStore::savingIntoABadFileFails()
{
    // No file at this path: the save fails with Failure::Missing, and no file is created there.
    FileNotesStore nowhere(m_dir->filePath(QStringLiteral("nic.mdb")));
    SavedRecords missing(nowhere);
    qint64 id = 0;
    QCOMPARE(missing.save({QStringLiteral("Banky"), 1, QStringLiteral("x"), QStringLiteral("y")}, &id),
             SavedRecords::Outcome::Failed);
    QCOMPARE(missing.lastFailure(), Failure::Missing);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("nic.mdb"))));

    // Another program holds the file for writing past the wait.
    QString error;
    const auto other = Database::open(m_path, Database::Options().writable().ownConnection(), &error);
    // An exclusive transaction held open by the other connection blocks every write to the notes
    // file until it ends.
    QVERIFY(other && other->run(QStringLiteral("BEGIN EXCLUSIVE"), &error));
    FileNotesStore store(m_path);
    SavedRecords locked(store);
    QCOMPARE(locked.save({QStringLiteral("Banky"), 1, QStringLiteral("x"), QStringLiteral("y")}, &id),
             SavedRecords::Outcome::Failed);
    // The save gives up after its wait and reports Failure::Busy.
    QCOMPARE(locked.lastFailure(), Failure::Busy);
    QVERIFY(other->run(QStringLiteral("ROLLBACK"), &error));
    // Once the lock is gone, the same SavedRecords saves normally, so a failed save leaves nothing
    // stuck.
    QCOMPARE(locked.save({QStringLiteral("Banky"), 1, QStringLiteral("x"), QStringLiteral("y")}, &id),
             SavedRecords::Outcome::Added);
}

void TestNotesStore::aBackupIsConsistentWhileAnotherProgramWrites()
{
    QString error;
    const auto other = Database::open(m_path, Database::Options().writable().ownConnection(), &error);
    QVERIFY(other);
    // An insert left uncommitted while the copy is made; the copy must not contain it.
    QVERIFY(other->run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('rozepsáno', '')"),
                       &error));

    FileNotesStore notes(m_path);
    NotesBackup backup(notes);
    const QString copy = backup.backUp(m_folder, QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    QVERIFY2(!copy.isEmpty(), qPrintable(backup.lastError()));
    QVERIFY(other->run(QStringLiteral("COMMIT"), &error));
    // The name is built from the given time as zorpoz-YYYY-MM-DD-HHMMSS.mdb.
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("zorpoz-2026-12-13-093000.mdb"));
    bool sound = false;
    // Only the committed note is in the copy, and the copy reads back sound.
    QCOMPARE(zorvatel::testing::notesInFile(copy, &sound), QStringList{QStringLiteral("1:Nákup:chléb")});
    QVERIFY(sound);
    QCOMPARE(NotesBackup::takenAt(copy), QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    // The copy is made under a .part name, and none is left once it is done.
    QVERIFY(!QFile::exists(copy + QStringLiteral(".part")));
}

void TestNotesStore::onlyTheTenNewestCopiesAreKept()
{
    FileNotesStore notes(m_path);
    NotesBackup backup(notes);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    QStringList made;
    // Ten copies a minute apart, 08:00 to 08:09.
    for (int i = 0; i < 10; ++i)
        made << backup.backUp(m_folder, start.addSecs(60 * i));
    // Two in one second: the second is the newer.
    made << backup.backUp(m_folder, start.addSecs(60 * 9));
    // An eleventh copy in a second that already has one gets "-1" after its time.
    QCOMPARE(QFileInfo(made.last()).fileName(), QStringLiteral("zorpoz-2026-01-01-080900-1.mdb"));

    const QStringList copies = NotesBackup::copies(m_folder);
    // Only ten remain, newest first: the "-1" copy, then 08:09, down to 08:01; the 08:00 copy was
    // deleted.
    QCOMPARE(copies.size(), 10);
    QCOMPARE(copies.first(), made.last());
    QCOMPARE(copies.at(1), made.at(9));
    QCOMPARE(copies.last(), made.at(1));
    QVERIFY(!QFile::exists(made.first()));
}

// A process killed in the middle of a copy leaves the unfinished file and
// its journal; the next copy, or the program's next start, clears them.
void TestNotesStore::aCopyCutShortLeavesNothingBehind()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QString part = QDir(m_folder).filePath(QStringLiteral("zorpoz-2026-12-01-080000.mdb.part"));
    // The child opens a copy under its .part name and starts a transaction it never ends, leaving
    // both the file and its journal as a killed copy would.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(part.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE T (X); BEGIN; INSERT INTO T VALUES (randomblob(100000))", nullptr, nullptr,
                     nullptr);
        _exit(0); // killed before it could finish
    }
    QVERIFY(child > 0);
    int status = 0;
    // Waiting for the child makes sure both files are on disk before they are checked.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(QFile::exists(part));
    QVERIFY(QFile::exists(part + QStringLiteral("-journal")));
    // A .part file whose name is not a backup copy's must survive the clearing.
    const QString unrelated = QDir(m_folder).filePath(QStringLiteral("jiný.mdb.part"));
    QFile other(unrelated);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    // Removes the unfinished copy and its journal, and nothing else.
    NotesBackup::removeLeftovers(m_folder);
    QVERIFY(!QFile::exists(part));
    QVERIFY(!QFile::exists(part + QStringLiteral("-journal")));
    QVERIFY(QFile::exists(unrelated));

    // And before every copy.
    QFile again(part);
    QVERIFY(again.open(QIODevice::WriteOnly));
    again.close();
    FileNotesStore notes(m_path);
    NotesBackup backup(notes);
    QVERIFY(!backup.backUp(m_folder, QDateTime(QDate(2026, 12, 2), QTime(8, 0))).isEmpty());
    QVERIFY(!QFile::exists(part));
    QStringList left = QDir(m_folder).entryList(QDir::Files);
    left.sort();
    // Only the unrelated file and the new copy are left.
    QCOMPARE(left, (QStringList{QStringLiteral("jiný.mdb.part"), QStringLiteral("zorpoz-2026-12-02-080000.mdb")}));
}

void TestNotesStore::restoreBringsBackACopyAndKeepsTheReplacedNotes()
{
    FileNotesStore notes(m_path);
    NotesBackup backup(notes);
    const QString copy = backup.backUp(m_folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    // The notes change after the copy is made: note 1's text is edited and a second note added.
    QVERIFY(
        zorvatel::testing::runSql(m_path,
                                  {QStringLiteral("UPDATE POZNAMKY SET TEXT = 'rohlíky' WHERE ID = 1"),
                                   QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('Porada', 'v úterý')")}));
    const QStringList replaced = zorvatel::testing::notesInFile(m_path);

    // Brings the copy back over the notes file and returns the path of a copy of the notes it
    // replaced.
    const QString kept = backup.restore(copy, m_folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    QVERIFY2(!kept.isEmpty(), qPrintable(backup.lastError()));
    bool sound = false;
    QCOMPARE(zorvatel::testing::notesInFile(m_path, &sound), QStringList{QStringLiteral("1:Nákup:chléb")});
    QVERIFY(sound);
    QCOMPARE(zorvatel::testing::notesInFile(kept), replaced);
    // The kept notes are offered with the copies, newest first.
    QCOMPARE(NotesBackup::copies(m_folder), (QStringList{kept, copy}));
    QVERIFY(NotesBackup::keptBeforeRestore(kept));
    QVERIFY(!NotesBackup::keptBeforeRestore(copy));
    QCOMPARE(NotesBackup::takenAt(kept), QDateTime(QDate(2026, 12, 13), QTime(9, 0)));

    // Restoring a file that does not exist fails with an empty path and leaves the notes as they
    // were.
    QVERIFY(
        backup.restore(m_dir->filePath(QStringLiteral("nic.mdb")), m_folder, QDateTime::currentDateTime()).isEmpty());
    QCOMPARE(zorvatel::testing::notesInFile(m_path), QStringList{QStringLiteral("1:Nákup:chléb")});
}

void TestNotesStore::restoreTakesOnlyANotesFile_data()
{
    QTest::addColumn<QString>("kind");
    // Five files that are not notes, each placed under a valid copy's name.
    for (const char *kind : {"the directory file", "a notes table without its text", "a notes file cut short",
                             "random bytes", "an empty file"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestNotesStore::restoreTakesOnlyANotesFile()
{
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(m_folder));
    const QString copy = QDir(m_folder).filePath(QStringLiteral("zorpoz-2026-12-01-080000.mdb"));
    if (kind == QLatin1String("the directory file")) {
        // A real database, but the directory of banks rather than notes.
        QVERIFY(QFile::copy(zorvatel::testing::makeBanksFile(m_dir->path()), copy));
    } else if (kind == QLatin1String("a notes table without its text")) {
        QVERIFY(zorvatel::testing::runSql(copy,
                                          {QStringLiteral("CREATE TABLE POZNAMKY (ID INTEGER PRIMARY KEY, "
                                                          "NAZEV TEXT)")}));
    } else {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The notes file first grows by a 100000-byte note per existing note, so its first half,
        // copied here, is a file cut off partway.
        if (kind == QLatin1String("a notes file cut short")) {
            QVERIFY(zorvatel::testing::runSql(m_path,
                                              {QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) SELECT "
                                                              "'n', zeroblob(100000) FROM POZNAMKY")}));
            QFile notes(m_path);
            QVERIFY(notes.open(QIODevice::ReadOnly));
            file.write(notes.read(notes.size() / 2));
        } else if (kind == QLatin1String("random bytes")) {
            // 4096 identical bytes, not a database at all.
            file.write(QByteArray(4096, '\x5a'));
        }
    }
    const QStringList before = zorvatel::testing::notesInFile(m_path);
    FileNotesStore notes(m_path);
    NotesBackup backup(notes);
    // Each is refused: restore() returns an empty path and notNotes() reports why.
    QVERIFY(backup.restore(copy, m_folder, QDateTime(QDate(2026, 12, 13), QTime(9, 0))).isEmpty());
    QVERIFY(backup.notNotes());
    QCOMPARE(zorvatel::testing::notesInFile(m_path), before);
    // Nothing was replaced, so nothing was kept.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});
}

void TestNotesStore::anInstalledCopyKeepsEachUsersNotesInTheirDataFolder()
{
    // A copy with its notes beside it keeps them there.
    QCOMPARE(prepareNotesFolder(m_dir->path()), m_dir->path());

    // An installed copy: the pristine file only, in a folder the user does
    // not write to.
    const QString installed = m_dir->filePath(QStringLiteral("installed"));
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(QFile::copy(m_path, fileIn(installed, pristineNotesName)));
    // The pristine file is made read-only, as in a folder the user does not write to.
    QVERIFY(QFile::setPermissions(fileIn(installed, pristineNotesName), QFile::ReadOwner | QFile::ReadGroup));
    const QString home = m_dir->filePath(QStringLiteral("data home"));
    // Points the user's data folder into the temporary directory.
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    const QString folder = prepareNotesFolder(installed);
    // The installed copy's notes go to a "zorvatel" folder under the data folder, starting from
    // the pristine file's notes.
    QCOMPARE(folder, home + QStringLiteral("/zorvatel"));
    const QString notes = notesDatabasePath(folder);
    QCOMPARE(zorvatel::testing::notesInFile(notes), QStringList{QStringLiteral("1:Nákup:chléb")});

    // The user's notes are theirs from then on: writable, and never made anew.
    QVERIFY(
        zorvatel::testing::runSql(notes, {QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('moje', '')")}));
    // A second preparation keeps the user's notes, two now, and does not copy the pristine file
    // again.
    QCOMPARE(prepareNotesFolder(installed), folder);
    QCOMPARE(zorvatel::testing::notesInFile(notes).size(), 2);
    // No notes file is made in the installed folder itself.
    QVERIFY(!QFile::exists(notesDatabasePath(installed)));

    // Neither file: the program's folder, where the notes window says what is missing.
    const QString bare = m_dir->filePath(QStringLiteral("bare"));
    QVERIFY(QDir().mkpath(bare));
    // With neither file present, the program's own folder is returned.
    QCOMPARE(prepareNotesFolder(bare), bare);
    qunsetenv("XDG_DATA_HOME");
}

QTEST_GUILESS_MAIN(TestNotesStore)
#include "tst_notesstore.moc"
