#include "NotesServer.h"
#include "TestSupport.h"

#include "database/Database.h"
#include "database/EditableRecordSet.h"
#include "database/RecordTable.h"
#include "notes/NotePrintout.h"
#include "notes/NotesWindow.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/NotesBackup.h"
#include "notesdata/ServerNotesStore.h"
#include "platform/PagePrinter.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <map>
#include <memory>

#include <unistd.h>

#include <signal.h>
#include <sqlite3.h>

using zorvatel::database::RecordSet;
using zorvatel::notes::NotesWindow;
using zorvatel::platform::MessageAnswer;
using zorvatel::testing::notesInFile;
using zorvatel::testing::TestServices;

namespace {

// The notes as the window's record set holds them in memory, in the same form.
QStringList notesInMemory(RecordSet &notes)
{
    notes.readAllRows();
    const auto &rows = *notes.rows();
    const int id = rows.columnIndex(QStringLiteral("ID"));
    const int name = rows.columnIndex(QStringLiteral("NAZEV"));
    const int text = rows.columnIndex(QStringLiteral("TEXT"));
    QStringList all;
    for (int row = 0; row < rows.rowCount(); ++row)
        all << rows.text(row, id) + QLatin1Char(':') + rows.text(row, name) + QLatin1Char(':') + rows.text(row, text);
    return all;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// One note's text as the file holds it, byte for byte.
QByteArray storedText(const QString &path, qint64 id)
{
    QString error;
    const auto db =
        zorvatel::database::Database::open(path, zorvatel::database::Database::Options().ownConnection(), &error);
    const auto rows = db ? db->select(QStringLiteral("SELECT TEXT FROM POZNAMKY WHERE ID = ?"), {id}, &error) : nullptr;
    if (!rows || rows->rowCount() != 1)
        return "(none: " + error.toUtf8() + ')';
    const std::string_view cell = rows->cell(0, 0);
    return QByteArray(cell.data(), qsizetype(cell.size()));
}

// An edit as the user makes it: `removed` characters at `position` of the
// text as shown replaced by `typed`.
struct TextEdit
{
    int position;
    int removed;
    QString typed;
};

QString integrity(const QString &path)
{
    QString error;
    const auto db = zorvatel::database::Database::create(path, &error);
    const auto rows = db ? db->query(QStringLiteral("PRAGMA integrity_check"), &error) : nullptr;
    return rows && rows->rowCount() > 0 ? rows->text(0, 0) : error;
}

} // namespace

Q_DECLARE_METATYPE(TextEdit)

class TestNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheFirstNoteWithItsControls();
    void stepsStopAtBothEnds();
    void addStoresANewNoteOnAMove();
    void addCancelledChangesNothing();
    void deletingTheLastNoteLeavesNoneCurrent();
    void aNoteBeingAddedAndDeletedNeverReachesTheTable();
    void renamingIsStoredOnAMoveAndOnClose();
    void dateStampsGoAtTheHeadOfTheText();
    void jumpListFindsNotesAndBeepsForAGoneOne();
    void jumpListIsWholeWhenFirstUsed();
    void printoutCarriesNameAndText();
    void longNotePrintsOverPages();
    void emptyTableLeavesNothingToTypeInto();
    void badNotesFileIsReportedAndLeftAlone_data();
    void badNotesFileIsReportedAndLeftAlone();
    void lockedFileKeepsTheEditUntilItCanBeStored();
    void noteStoredByAMoveSurvivesAKill();
    void aFileWithNoKeyLeftSaysSo();
    void randomEditingMatchesAModel();
    void notesAreKeptByteForByte_data();
    void notesAreKeptByteForByte();
    void editsKeepEveryStoredByteOutsideThem_data();
    void editsKeepEveryStoredByteOutsideThem();
    void manyUnicodeNotesSteppedThroughLeaveTheFileAlone();
    void twoCopiesNeverOverwriteEachOther_data();
    void twoCopiesNeverOverwriteEachOther();
    void aNoteShownIsTheNoteStored();
    void aRestoreNeverHandsOutAnIdTwice();
    void twoWritersAtRandomKeepEveryStoredText();

private:
    NotesWindow &open();
    QPushButton *button(const char *name) const;
    // The notes as they are stored, "ID:name:text" each, in ID order.
    QStringList storedNotes() const;
    // A statement written straight into the notes by another program.
    bool otherWrites(const QString &sql);
    // With ZORVATEL_NOTES_ON_SERVER set the window's notes are on a
    // PostgreSQL server of the test's own instead of the notes file; the
    // cases about the file itself do not apply there.
    bool onServer() const { return m_server != nullptr; }

    std::unique_ptr<zorvatel::testing::PostgresServer> m_server;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<NotesWindow> m_window;
};

void TestNotes::initTestCase()
{
    if (!qEnvironmentVariableIsSet("ZORVATEL_NOTES_ON_SERVER"))
        return;
    m_server = std::make_unique<zorvatel::testing::PostgresServer>();
    QString error;
    QVERIFY2(zorvatel::testing::startNotesServer(*m_server, &error), qPrintable(error));
}

void TestNotes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = zorvatel::testing::makeNotesFile(m_dir->path(),
                                              {{QStringLiteral("Nákup"), QStringLiteral("chléb\r\nmléko")},
                                               {QStringLiteral("Porada"), QStringLiteral("v úterý")},
                                               {QStringLiteral("Řemeslník"), QStringLiteral("zavolat")}});
    QVERIFY(!m_path.isEmpty());
    m_services = std::make_unique<TestServices>(m_dir->path());
    if (onServer()) {
        // The same three notes, IDs from 1.
        QVERIFY(m_server->sql({QStringLiteral("TRUNCATE \"POZNAMKY\", \"ULOZENE_ZAZNAMY\" RESTART IDENTITY")}));
        zorvatel::notesdata::ServerNotesStore server(m_server->connection());
        for (const auto &[name, text] :
             {std::pair{"Nákup", "chléb\r\nmléko"}, std::pair{"Porada", "v úterý"}, std::pair{"Řemeslník", "zavolat"}})
            QVERIFY(server.insert({0, name, text}) > 0);
        m_services->services.notesServer = m_server->connection();
    }
}

QStringList TestNotes::storedNotes() const
{
    if (!onServer())
        return notesInFile(m_path);
    QList<zorvatel::notesdata::Note> notes;
    zorvatel::notesdata::ServerNotesStore(m_server->connection()).list(&notes);
    QStringList all;
    for (const auto &note : std::as_const(notes))
        all << QString::number(note.id) + QLatin1Char(':') + QString::fromUtf8(note.name) + QLatin1Char(':')
                + QString::fromUtf8(note.text);
    return all;
}

bool TestNotes::otherWrites(const QString &sql)
{
    return onServer() ? m_server->sql({sql}) : zorvatel::testing::runSql(m_path, {sql});
}

void TestNotes::cleanup()
{
    m_window.reset();
    m_services.reset();
    m_dir.reset();
}

NotesWindow &TestNotes::open()
{
    m_window = std::make_unique<NotesWindow>(m_services->services);
    m_window->show();
    return *m_window;
}

QPushButton *TestNotes::button(const char *name) const
{
    return m_window->findChild<QPushButton *>(QString::fromLatin1(name));
}

void TestNotes::opensOnTheFirstNoteWithItsControls()
{
    NotesWindow &w = open();
    QCOMPARE(w.windowTitle(),
             onServer() ? QStringLiteral("Poznámky kanceláře – localhost/poznamky")
                        : QStringLiteral("Zorvatel správa vlastních poznámek"));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Nákup"));
    // A CR LF in the file is a line break on screen.
    QCOMPARE(w.textBox()->toPlainText(), QStringLiteral("chléb\nmléko"));
    QCOMPARE(w.jumpList()->currentText(), QStringLiteral("Vyberte dle názvu poznámky"));
    // The other notes join the list from the background.
    QTRY_COMPARE(w.jumpList()->count(), 3);
    // The jump list is where the window's keyboard input goes, active or not.
    QCOMPARE(w.focusWidget(), w.jumpList());
    QCOMPARE(button("ARButton1")->text(), QStringLiteral("Přidat"));
    QCOMPARE(button("ARButton2")->text(), QStringLiteral("&Odstanit"));
    QCOMPARE(button("ARButton3")->toolTip(), QStringLiteral("Předchozí záznam"));
    QCOMPARE(button("ARButton4")->toolTip(), QStringLiteral("Následující záznam"));
    QCOMPARE(button("ARButton5")->text(), QStringLiteral("&Datum"));
    QCOMPARE(button("ARButton6")->accessibleName(), QStringLiteral("Vytisknout poznámku"));
    QCOMPARE(w.size(), zorvatel::platform::Twips().toPixels(5190, 5580));
    QCOMPARE(zorvatel::testing::unnamedControls(&w), QStringList());
    // Tab order: jump list, name, text, then the buttons left to right.
    QList<QWidget *> order;
    QWidget *widget = w.jumpList();
    do {
        if (widget->focusPolicy() & Qt::TabFocus && !w.jumpList()->isAncestorOf(widget))
            order << widget;
        widget = widget->nextInFocusChain();
    } while (widget != w.jumpList() && order.size() < 20);
    QCOMPARE(order,
             (QList<QWidget *>{w.nameBox(), w.textBox(), button("ARButton1"), button("ARButton2"), button("ARButton3"),
                               button("ARButton4"), button("ARButton5"), button("ARButton6"), w.jumpList()})
                 .mid(0, order.size()));
    QCOMPARE(order.size(), 8);
}

void TestNotes::stepsStopAtBothEnds()
{
    NotesWindow &w = open();
    w.previous();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Nákup"));
    w.next();
    w.next();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Řemeslník"));
    w.next();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Řemeslník"));
    w.previous();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Porada"));
}

void TestNotes::addStoresANewNoteOnAMove()
{
    NotesWindow &w = open();
    button("ARButton1")->click();
    const zorvatel::platform::Message asked = m_services->messageBoxes.shown.value(0);
    QCOMPARE(asked.text, QStringLiteral("Zapište novou poznámku a klikněte na tlačítko vlevo."));
    QCOMPARE(asked.title, QStringLiteral("Zorvatel přidání záznamu"));
    QCOMPARE(asked.icon, zorvatel::platform::MessageIcon::None);
    QCOMPARE(asked.buttons, zorvatel::platform::MessageButtons::OkCancel);
    QCOMPARE(w.nameBox()->text(), QString());
    QVERIFY(!w.nameBox()->isReadOnly());

    w.nameBox()->insert(QStringLiteral("Dovolená"));
    w.textBox()->insertPlainText(QStringLiteral("červenec"));
    QCOMPARE(storedNotes().size(), 3);
    button("ARButton4")->click(); // ">"
    const QStringList stored = storedNotes();
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored.last(), QStringLiteral("4:Dovolená:červenec"));
    // The new note is the last; ">" from it stays on it.
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Dovolená"));
    QCOMPARE(w.jumpList()->count(), 4);
}

void TestNotes::addCancelledChangesNothing()
{
    NotesWindow &w = open();
    w.next();
    m_services->messageBoxes.answers = {MessageAnswer::Cancel};
    w.add();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Porada"));
    QVERIFY(!w.notes()->isAddingNew());
    w.next();
    QCOMPARE(storedNotes().size(), 3);
}

void TestNotes::deletingTheLastNoteLeavesNoneCurrent()
{
    NotesWindow &w = open();
    w.next();
    w.next();
    button("ARButton2")->click();
    const zorvatel::platform::Message asked = m_services->messageBoxes.shown.value(0);
    QCOMPARE(asked.text, QStringLiteral("Opravdu se má tento záznam odstranit ?"));
    QCOMPARE(asked.title, QStringLiteral("Zorvatel odstranění záznamu"));
    QCOMPARE(storedNotes().size(), 2);
    QVERIFY(!w.notes()->hasCurrentRow());
    QCOMPARE(w.nameBox()->text(), QString());
    QVERIFY(w.nameBox()->isReadOnly() && w.textBox()->isReadOnly());
    QCOMPARE(w.jumpList()->count(), 2);

    w.previous();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Porada"));
    QVERIFY(!w.nameBox()->isReadOnly());

    // Storno deletes nothing.
    m_services->messageBoxes.answers = {MessageAnswer::Cancel};
    w.remove();
    QCOMPARE(storedNotes().size(), 2);
}

void TestNotes::aNoteBeingAddedAndDeletedNeverReachesTheTable()
{
    NotesWindow &w = open();
    w.next();
    w.add();
    w.nameBox()->setText(QStringLiteral("omylem"));
    w.remove();
    QCOMPARE(storedNotes().size(), 3);
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Porada"));
    w.next();
    QCOMPARE(storedNotes().size(), 3);
}

void TestNotes::renamingIsStoredOnAMoveAndOnClose()
{
    NotesWindow &w = open();
    w.nameBox()->setText(QStringLiteral("Nákup na víkend"));
    QCOMPARE(storedNotes().first(), QStringLiteral("1:Nákup:chléb\r\nmléko"));
    w.next();
    QCOMPARE(storedNotes().first(), QStringLiteral("1:Nákup na víkend:chléb\r\nmléko"));
    QCOMPARE(w.jumpList()->itemText(0), QStringLiteral("Nákup na víkend"));

    w.textBox()->setPlainText(QStringLiteral("ve středu\nv 10:00"));
    w.close();
    QCOMPARE(storedNotes().at(1), QStringLiteral("2:Porada:ve středu\r\nv 10:00"));
}

void TestNotes::dateStampsGoAtTheHeadOfTheText()
{
    NotesWindow &w = open();
    w.next();
    button("ARButton5")->click();
    m_services->clock.date = QDate(2026, 1, 4);
    button("ARButton5")->click();
    QCOMPARE(w.textBox()->toPlainText(), QStringLiteral("01-04-2026\n12-24-1999\nv úterý"));
    w.next();
    QCOMPARE(storedNotes().at(1), QStringLiteral("2:Porada:01-04-2026\r\n12-24-1999\r\nv úterý"));
    QCOMPARE(zorvatel::notes::dateStamp(QDate(1999, 12, 24)), QStringLiteral("12-24-1999"));
}

// Many notes: the window opens on the first while the others are read; a
// key in the jump list waits for them all.
void TestNotes::jumpListIsWholeWhenFirstUsed()
{
    if (onServer())
        QSKIP("the notes file made anew");
    QList<QPair<QString, QString>> many;
    for (int i = 0; i < 5000; ++i)
        many.append({QStringLiteral("Poznámka %1").arg(i), QStringLiteral("text")});
    QVERIFY(QFile::remove(m_path));
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir->path(), many).isEmpty());

    NotesWindow &w = open();
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Poznámka 0"));
    QTest::keyClick(w.jumpList(), Qt::Key_End);
    QCOMPARE(w.jumpList()->count(), 5000);
    w.jumpTo(4999);
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Poznámka 4999"));
}

void TestNotes::jumpListFindsNotesAndBeepsForAGoneOne()
{
    NotesWindow &w = open();
    w.jumpTo(2);
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Řemeslník"));
    QCOMPARE(m_services->beeper.beeps, 0);

    // Another program deletes "Porada"; the list still offers it.
    QVERIFY(otherWrites(QStringLiteral("DELETE FROM \"POZNAMKY\" WHERE \"ID\" = 2")));
    QCOMPARE(w.jumpList()->itemText(1), QStringLiteral("Porada"));
    w.jumpTo(1);
    QCOMPARE(m_services->beeper.beeps, 1);
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Řemeslník"));
    QCOMPARE(storedNotes().size(), 2);
}

void TestNotes::printoutCarriesNameAndText()
{
    NotesWindow &w = open();
    w.nameBox()->setText(QStringLiteral("Nákup (neuloženo)"));
    button("ARButton6")->click();
    const QStringList calls = m_services->printer.calls;
    QCOMPARE(calls.at(4), QStringLiteral("print [5]|Zorvatel - poznámka open"));
    QCOMPARE(calls.at(11), QStringLiteral("print [5]|Název : |Nákup (neuloženo) end"));
    QCOMPARE(calls.at(13), QStringLiteral("print [5]|Text : |chléb\nmléko end"));
    QCOMPARE(calls.last(), QStringLiteral("enddoc"));
    QCOMPARE(m_services->printer.documents(), 1);
    // Printing stores nothing.
    QCOMPARE(storedNotes().first(), QStringLiteral("1:Nákup:chléb\r\nmléko"));
}

void TestNotes::longNotePrintsOverPages()
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("řádek %1: ").arg(i) + QString(30, QLatin1Char('x')) + QStringLiteral(" konec");
    const QString pdf = m_dir->filePath(QStringLiteral("poznamka.pdf"));
    zorvatel::platform::PagePrinter printer = zorvatel::platform::PagePrinter::toPdf(pdf);
    QVERIFY(zorvatel::notes::printNote(printer, QStringLiteral("Dlouhá"), lines.join(QStringLiteral("\r\n"))));
    const QStringList text = zorvatel::testing::pdfText(pdf);
    QCOMPARE(text.at(3), QStringLiteral("Text : ") + lines.first());
    for (int i = 1; i < lines.size(); ++i)
        QCOMPARE(text.at(3 + i), lines.at(i));
    QCOMPARE(text.last(), QStringLiteral("K.R.T. veř. obch. spol. Tel./FAX: 012 345 678"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))));
}

void TestNotes::emptyTableLeavesNothingToTypeInto()
{
    QVERIFY(otherWrites(QStringLiteral("DELETE FROM \"POZNAMKY\"")));
    NotesWindow &w = open();
    QVERIFY(w.nameBox()->isReadOnly() && w.textBox()->isReadOnly());
    w.next();
    w.previous();
    w.remove();
    w.stampDate();
    QCOMPARE(w.textBox()->toPlainText(), QString());
    w.add();
    QVERIFY(!w.nameBox()->isReadOnly());
    w.nameBox()->setText(QStringLiteral("první"));
    w.close();
    QCOMPARE(storedNotes(), QStringList{QStringLiteral("4:první:")});
}

void TestNotes::badNotesFileIsReportedAndLeftAlone_data()
{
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

void TestNotes::badNotesFileIsReportedAndLeftAlone()
{
    if (onServer())
        QSKIP("a damaged or locked notes file");
    QFETCH(QString, kind);
    QFETCH(QString, atOpen);
    QFETCH(QString, onStore);
    if (kind.startsWith(QLatin1String("read-only")) && geteuid() == 0)
        QSKIP("permissions do not hold for root");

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
        QVERIFY(writeFile(bytes.startsWith("SQLite") ? bytes.mid(6) : bytes));
    } else if (kind == QLatin1String("truncated")) {
        QList<QPair<QString, QString>> many;
        for (int i = 0; i < 400; ++i)
            many.append({QStringLiteral("Poznámka %1").arg(i), QString(200, QLatin1Char('x'))});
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
        QVERIFY(!zorvatel::testing::makeNotesFile(m_dir->path(), {{QStringLiteral("Nákup"), QStringLiteral("chléb")}})
                     .isEmpty());
        if (kind == QLatin1String("locked")) {
            QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (kind == QLatin1String("read-only file")) {
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (kind == QLatin1String("read-only folder")) {
            // A rollback journal cannot be made beside the file.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QFile before(m_path);
    const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();

    NotesWindow &w = open();
    if (atOpen.isEmpty()) {
        QVERIFY(m_services->messageBoxes.shown.isEmpty());
    } else {
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
        QVERIFY2(m_services->messageBoxes.shown.first().text.contains(atOpen),
                 qPrintable(m_services->messageBoxes.shown.first().text));
        QVERIFY(w.nameBox()->isReadOnly() && w.textBox()->isReadOnly());
        QVERIFY(!button("ARButton1")->isEnabled());
        w.add();
        w.next();
        w.close();
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    }
    if (!onStore.isEmpty()) {
        w.nameBox()->setText(QStringLiteral("Nákup – upraveno"));
        w.next();
        QCOMPARE(m_services->messageBoxes.shown.size(), 1);
        QVERIFY2(m_services->messageBoxes.shown.first().text.contains(onStore),
                 qPrintable(m_services->messageBoxes.shown.first().text));
        QCOMPARE(w.nameBox()->text(), QStringLiteral("Nákup – upraveno"));
    }
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(other);
    }
    m_window.reset();
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Nothing made, changed or cut short.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    QFile after(m_path);
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
}

void TestNotes::lockedFileKeepsTheEditUntilItCanBeStored()
{
    if (onServer())
        QSKIP("a locked notes file");
    NotesWindow &w = open();
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    w.nameBox()->setText(QStringLiteral("Nákup – upraveno"));
    w.next();
    // Not stored: the edit stays on screen, on the same note, and the user is told.
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
    QVERIFY(m_services->messageBoxes.shown.first().text.contains(QStringLiteral("jiný program")));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Nákup – upraveno"));
    QCOMPARE(w.notes()->currentKey(), 1);

    QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(other);
    w.next();
    QCOMPARE(storedNotes().first(), QStringLiteral("1:Nákup – upraveno:chléb\r\nmléko"));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Porada"));
    QCOMPARE(m_services->messageBoxes.shown.size(), 1);
}

void TestNotes::noteStoredByAMoveSurvivesAKill()
{
    if (onServer())
        QSKIP("the notes file after a kill");
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(ZORVATEL_NOTES_WRITER), {m_dir->path()});
    QVERIFY(writer.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && writer.waitForReadyRead(30000))
        said += writer.readAllStandardOutput();
    QCOMPARE(said.trimmed(), QByteArray("stored"));
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    QCOMPARE(storedNotes().last(), QStringLiteral("4:Přežije:i konec bez rozloučení"));
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

void TestNotes::randomEditingMatchesAModel()
{
    if (onServer())
        QSKIP("checked against the notes file");
    struct Note
    {
        QString name;
        QString text;
    };
    std::map<qint64, Note> model;
    for (const QString &note : storedNotes()) {
        const QStringList parts = note.split(QLatin1Char(':'));
        model[parts.at(0).toLongLong()] = {parts.at(1), parts.at(2)};
    }
    qint64 lastId = 3;

    NotesWindow &w = open();
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    const auto word = [&] {
        static const QStringList words{QStringLiteral("řeka"),    QStringLiteral("Žďár"), QStringLiteral("kůň"),
                                       QStringLiteral("pondělí"), QStringLiteral("a\nb"), QString()};
        return words.at(random.bounded(words.size()));
    };
    // What leaving the shown note stores, as the model has it.
    const auto leave = [&] {
        const QString name = w.nameBox()->text();
        const QString text = w.textBox()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (w.notes()->isAddingNew()) {
            if (!name.isEmpty() || !text.isEmpty())
                model[++lastId] = {name, text};
        } else if (w.notes()->hasCurrentRow()) {
            model[w.notes()->currentKey()] = {name, text};
        }
    };

    for (int step = 0; step < 1000; ++step) {
        // What a write did is put into the rows in memory, not read again:
        // they must stay what the file holds.
        if (step % 50 == 0)
            QCOMPARE(notesInMemory(*w.notes()), storedNotes());
        switch (random.bounded(7)) {
        case 0:
            if (!w.nameBox()->isReadOnly())
                w.nameBox()->setText(word() + word());
            break;
        case 1:
            if (!w.textBox()->isReadOnly())
                w.textBox()->setPlainText(word() + QLatin1Char(' ') + word());
            break;
        case 2:
            leave();
            w.next();
            break;
        case 3:
            leave();
            w.previous();
            break;
        case 4:
            if (w.jumpList()->count() > 0) {
                leave();
                w.jumpTo(int(random.bounded(w.jumpList()->count())));
            }
            break;
        case 5:
            leave();
            w.add();
            break;
        case 6:
            if (w.notes()->isAddingNew()) {
                w.remove();
            } else {
                const bool current = w.notes()->hasCurrentRow();
                const qint64 id = w.notes()->currentKey();
                leave();
                w.remove();
                if (current)
                    model.erase(id);
            }
            break;
        }
    }
    leave();
    w.close();

    QStringList expected;
    for (const auto &[id, note] : model)
        expected << QString::number(id) + QLatin1Char(':') + note.name + QLatin1Char(':') + note.text;
    QCOMPARE(storedNotes(), expected);
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
    QCOMPARE(m_services->beeper.beeps, 0);
    QVERIFY(m_services->messageBoxes.shown.size() >= 1);
}

// Texts a word processor or another program may have put into a note, which
// the text box shows in its own way.
void TestNotes::notesAreKeptByteForByte_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("no-break spaces") << QStringLiteral("5\u00a0000\u00a0Kč") << QStringLiteral("s.\u00a0r.\u00a0o.");
    QTest::newRow("lone LF") << QStringLiteral("LF") << QStringLiteral("první\ndruhý\n");
    QTest::newRow("lone CR") << QStringLiteral("CR") << QStringLiteral("první\rdruhý");
    QTest::newRow("mixed line ends") << QStringLiteral("mix") << QStringLiteral("a\r\nb\nc\rd\r\n\r\n\n\re\u2029f");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("řádek\u2028týž odstavec");
    QTest::newRow("tabs and trailing spaces") << QStringLiteral("\tjméno  ") << QStringLiteral("\ta\t \r\nb   ");
    QTest::newRow("combining marks") << QStringLiteral("Z\u030C") << QStringLiteral("c\u030Ce\u0301s\u030Cky\u0301");
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001F4DE") << QStringLiteral("\U0001D11E\U0001F600 𝓩");
    QTest::newRow("very long line") << QString(40000, QLatin1Char('n')) << QString(100000, QChar(0x0159));
    QTest::newRow("controls and specials")
        << QStringLiteral("\u200Bx\uFEFF") << QStringLiteral("\u0001\u001B[0m\u00AD\uFFFC\uFDD0\u200D");
}

// Looking through notes writes nothing; an edit of one character changes
// exactly that character.
void TestNotes::notesAreKeptByteForByte()
{
    if (onServer())
        QSKIP("the notes file byte for byte");
    QFETCH(QString, name);
    QFETCH(QString, text);
    QVERIFY(QFile::remove(m_path));
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir->path(),
                                              {{QStringLiteral("první"), QStringLiteral("a\u00a0b")},
                                               {name, text},
                                               {QStringLiteral("poslední"), QStringLiteral("c\nd")}})
                 .isEmpty());
    const QByteArray before = fileHash(m_path);
    const QStringList rows = storedNotes();

    NotesWindow &w = open();
    w.next();
    w.next();
    w.next();
    w.previous();
    w.previous();
    w.jumpTo(1);
    w.jumpTo(2);
    w.jumpTo(0);
    w.close();
    QCOMPARE(storedNotes(), rows);
    QCOMPARE(fileHash(m_path), before);

    // One character typed at the end of the text and at the start of the
    // name.
    open();
    m_window->jumpTo(1);
    QTextCursor end(m_window->textBox()->document());
    end.movePosition(QTextCursor::End);
    m_window->textBox()->setTextCursor(end);
    QTest::keyClick(m_window->textBox(), Qt::Key_X);
    m_window->nameBox()->setCursorPosition(0);
    QTest::keyClick(m_window->nameBox(), Qt::Key_Y);
    m_window->next();
    QStringList edited = rows;
    edited[1] = QStringLiteral("2:y") + name + QLatin1Char(':') + text + QLatin1Char('x');
    QCOMPARE(storedNotes(), edited);

    // A line break typed in the middle is CR LF; the rest stays.
    m_window->previous();
    QTextCursor middle(m_window->textBox()->document());
    middle.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 1);
    m_window->textBox()->setTextCursor(middle);
    QTest::keyClick(m_window->textBox(), Qt::Key_Return);
    m_window->close();
    QString broken = text + QLatin1Char('x');
    // After the first character as the user sees it (CR LF, a letter with
    // its accents, a pair of surrogates).
    QTextBoundaryFinder first(QTextBoundaryFinder::Grapheme, broken);
    broken.insert(first.toNextBoundary(), QStringLiteral("\r\n"));
    edited[1] = QStringLiteral("2:y") + name + QLatin1Char(':') + broken;
    QCOMPARE(storedNotes(), edited);
}

// Several edits in one visit, and bytes another program wrote that are
// not UTF-8: only what the user edited changes.
void TestNotes::editsKeepEveryStoredByteOutsideThem_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QList<TextEdit>>("edits");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("two edits around a lone LF")
        << QByteArray("a\r\nb\nc\r\nd") << QList<TextEdit>{{0, 0, QStringLiteral("X")}, {8, 0, QStringLiteral("Y")}}
        << QByteArray("Xa\r\nb\nc\r\ndY");
    QTest::newRow("a line taken out between lone line ends")
        << QByteArray("one\ntwo\rthree\nfour") << QList<TextEdit>{{0, 1, QStringLiteral("O")}, {8, 6, QString()}}
        << QByteArray("One\ntwo\rfour");
    QTest::newRow("a break typed between lone CRs")
        << QByteArray("a\rb\rc") << QList<TextEdit>{{3, 0, QStringLiteral("\n")}, {0, 0, QStringLiteral("-")}}
        << QByteArray("-a\rb\r\n\rc");
    QTest::newRow("bytes that are not UTF-8, typed after")
        << QByteArray("\xff\xe9t\xc3\xa9\r\n\xc5\xbe") << QList<TextEdit>{{6, 0, QStringLiteral("!")}}
        << QByteArray("\xff\xe9t\xc3\xa9\r\n\xc5\xbe!");
    QTest::newRow("bytes that are not UTF-8, typed between") << QByteArray("\xff"
                                                                           "a\xfe\xc3"
                                                                           "b\xed\xa0\x80")
                                                             << QList<TextEdit>{{2, 0, QStringLiteral("ř")}}
                                                             << QByteArray("\xff"
                                                                           "a\xc5\x99\xfe\xc3"
                                                                           "b\xed\xa0\x80");
    QTest::newRow("a letter beside pairs of surrogates replaced")
        << QByteArray("\xf0\x9f\x98\x80x\xf0\x9f\x98\x80\n") << QList<TextEdit>{{2, 1, QStringLiteral("y")}}
        << QByteArray("\xf0\x9f\x98\x80y\xf0\x9f\x98\x80\n");
    QTest::newRow("an emoji changed for another")
        << QByteArray("\xf0\x9f\x98\x80\xff") << QList<TextEdit>{{0, 2, QStringLiteral("\U0001F601")}}
        << QByteArray("\xf0\x9f\x98\x81\xff");
}

void TestNotes::editsKeepEveryStoredByteOutsideThem()
{
    if (onServer())
        QSKIP("bytes written into the notes file");
    QFETCH(QByteArray, stored);
    QFETCH(QList<TextEdit>, edits);
    QFETCH(QByteArray, expected);
    QVERIFY(zorvatel::testing::runSql(m_path,
                                      {QStringLiteral("UPDATE POZNAMKY SET TEXT = CAST(X'%1' AS TEXT) WHERE ID = 2")
                                           .arg(QString::fromLatin1(stored.toHex()))}));
    QCOMPARE(storedText(m_path, 2), stored);
    NotesWindow &w = open();
    w.jumpTo(1);
    for (const TextEdit &edit : edits) {
        QTextCursor cursor(w.textBox()->document());
        cursor.setPosition(edit.position);
        cursor.setPosition(edit.position + edit.removed, QTextCursor::KeepAnchor);
        cursor.insertText(edit.typed);
    }
    w.next();
    QCOMPARE(storedText(m_path, 2), expected);
    // The others are untouched.
    QCOMPARE(storedText(m_path, 1), QByteArray("chléb\r\nmléko"));
    QCOMPARE(storedText(m_path, 3), QByteArray("zavolat"));
}

// The notes file has given its largest ID: a new note cannot be stored, and
// the user is told that, not that the disk is full.
void TestNotes::aFileWithNoKeyLeftSaysSo()
{
    if (onServer())
        QSKIP("the notes file's key counter");
    QVERIFY(zorvatel::testing::runSql(
        m_path,
        {QStringLiteral("INSERT INTO POZNAMKY (ID, NAZEV, TEXT) VALUES (9223372036854775807, 'Poslední', '')")}));
    NotesWindow &w = open();
    w.add();
    w.nameBox()->setText(QStringLiteral("Nová"));
    w.previous();
    const auto &told = m_services->messageBoxes.shown;
    QVERIFY(!told.isEmpty());
    QVERIFY2(told.last().text.startsWith(QStringLiteral("Poznámku se nepodařilo uložit: soubor poznámek už nemá volné "
                                                        "číslo pro novou poznámku (došla čísla poznámek).")),
             qPrintable(told.last().text));
    QCOMPARE(w.nameBox()->text(), QStringLiteral("Nová")); // the edit stays
    QCOMPARE(storedNotes().size(), 4);
}

// A thousand notes of random text, each looked at in turn: the file stays
// as it was, to the byte.
void TestNotes::manyUnicodeNotesSteppedThroughLeaveTheFileAlone()
{
    if (onServer())
        QSKIP("the notes file byte for byte");
    QRandomGenerator random(20261213);
    const auto randomText = [&random](int length) {
        QString text;
        while (text.size() < length) {
            char32_t c = 0;
            switch (random.bounded(6)) {
            case 0:
                c = U"\r\n\t \u00a0\u2028\u2029"[random.bounded(8)];
                break;
            case 1:
                c = char32_t(random.bounded(0x20, 0x7f));
                break;
            case 2:
                c = char32_t(random.bounded(0xa0, 0x800));
                break;
            case 3:
                c = char32_t(random.bounded(0x800, 0xd800));
                break;
            case 4:
                c = char32_t(random.bounded(0xe000, 0xfffe));
                break;
            default:
                c = char32_t(random.bounded(0x10000, 0x110000));
                break;
            }
            text.append(QString::fromUcs4(&c, 1));
        }
        return text;
    };
    QList<QPair<QString, QString>> notes;
    for (int i = 0; i < 1000; ++i)
        notes.append({randomText(int(random.bounded(1, 40))), randomText(int(random.bounded(0, 400)))});
    QVERIFY(QFile::remove(m_path));
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir->path(), notes).isEmpty());
    const QByteArray before = fileHash(m_path);

    NotesWindow &w = open();
    for (int i = 0; i < 1000; ++i)
        w.next();
    QCOMPARE(w.notes()->position(), 999);
    for (int i = 0; i < 1000; i += 97)
        w.jumpTo(i);
    w.close();
    QCOMPARE(fileHash(m_path), before);
}

namespace {

QStringList textsInFile(const QString &path)
{
    QStringList texts;
    for (const QString &note : notesInFile(path))
        texts << note.section(QLatin1Char(':'), 2);
    texts.sort();
    return texts;
}

// What is in `before` and not in `after`, each text counted as often as it
// occurs.
QStringList vanished(QStringList before, const QStringList &after)
{
    for (const QString &text : after)
        before.removeOne(text);
    return before;
}

} // namespace

// Two copies of the program on one notes file (each window has a
// connection of its own): whatever order they store and delete in, no
// text one of them stored is lost without its user having seen it.
void TestNotes::twoCopiesNeverOverwriteEachOther_data()
{
    QTest::addColumn<QString>("interleaving");
    for (const char *name : {"edit over a change", "edit over a deletion", "same edit on both", "delete over a change",
                             "delete over a change, cancelled", "delete over a deletion", "both add"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestNotes::twoCopiesNeverOverwriteEachOther()
{
    QFETCH(QString, interleaving);
    NotesWindow &a = open();
    NotesWindow b(m_services->services);
    b.show();
    a.jumpTo(1);
    b.jumpTo(1);
    QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("v úterý"));
    auto &told = m_services->messageBoxes.shown;
    const auto write = [](NotesWindow &w, const QString &text) {
        w.textBox()->setPlainText(text);
        w.next();
    };

    if (interleaving == QLatin1String("edit over a change")) {
        write(b, QStringLiteral("beta-B"));
        write(a, QStringLiteral("v úterý\nalfa-A"));
        QCOMPARE(storedNotes(),
                 (QStringList{QStringLiteral("1:Nákup:chléb\r\nmléko"), QStringLiteral("2:Porada:beta-B"),
                              QStringLiteral("3:Řemeslník:zavolat"),
                              QStringLiteral("4:Porada (změněno jinde):v úterý\r\nalfa-A")}));
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().text.contains(QStringLiteral("„Porada“ mezitím změnil jiný program")));
        QVERIFY(told.first().text.contains(QStringLiteral("„Porada (změněno jinde)“")));
        // A stands on its own kept note, and knows the other's change.
        QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada (změněno jinde)"));
        QCOMPARE(a.notes()->fieldOfKey(2, QStringLiteral("TEXT")), QStringLiteral("beta-B"));
    } else if (interleaving == QLatin1String("edit over a deletion")) {
        b.remove();
        write(a, QStringLiteral("alfa-A"));
        QCOMPARE(storedNotes().last(), QStringLiteral("4:Porada:alfa-A"));
        QCOMPARE(storedNotes().size(), 3);
        QVERIFY(told.last().text.contains(QStringLiteral("odstranil jiný program")));
    } else if (interleaving == QLatin1String("same edit on both")) {
        write(b, QStringLiteral("stejně"));
        write(a, QStringLiteral("stejně"));
        QCOMPARE(storedNotes().at(1), QStringLiteral("2:Porada:stejně"));
        QCOMPARE(storedNotes().size(), 3);
        QCOMPARE(told.size(), 0);
    } else if (interleaving.startsWith(QLatin1String("delete over a change"))) {
        write(b, QStringLiteral("beta-B"));
        const bool cancelled = interleaving.endsWith(QLatin1String("cancelled"));
        m_services->messageBoxes.answers = {MessageAnswer::Ok, cancelled ? MessageAnswer::Cancel : MessageAnswer::Ok};
        a.remove(); // A still shows the note as it read it
        QCOMPARE(told.size(), 2);
        QVERIFY(told.last().text.contains(QStringLiteral("mezitím změnil jiný program")));
        if (cancelled) {
            QCOMPARE(storedNotes().at(1), QStringLiteral("2:Porada:beta-B"));
            QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("beta-B"));
        } else {
            QCOMPARE(storedNotes().size(), 2);
        }
    } else if (interleaving == QLatin1String("delete over a deletion")) {
        b.remove();
        a.remove();
        QCOMPARE(storedNotes().size(), 2);
        QCOMPARE(a.nameBox()->text(), QStringLiteral("Řemeslník"));
    } else if (interleaving == QLatin1String("both add")) {
        a.add();
        b.add();
        a.nameBox()->setText(QStringLiteral("od A"));
        b.nameBox()->setText(QStringLiteral("od B"));
        a.next();
        b.next();
        QCOMPARE(storedNotes().mid(3), (QStringList{QStringLiteral("4:od A:"), QStringLiteral("5:od B:")}));
    }
    a.close();
    b.close();
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

// A note another copy changed shows its new text as soon as this window
// is used again, so an untouched note never becomes a conflict; an edit
// that does meet a change is marked once, however often that happens.
void TestNotes::aNoteShownIsTheNoteStored()
{
    if (onServer())
        QSKIP("another program on the same file; the server tells its changes live (tst_notesserver)");
    NotesWindow &a = open();
    a.jumpTo(1);
    // Another copy of the program, on a connection of its own.
    const auto otherCopy = [this](const QString &sql) { return zorvatel::testing::runSql(m_path, {sql}); };
    auto &told = m_services->messageBoxes.shown;

    // Back in the window.
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'od jinud' WHERE ID = 2")));
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("od jinud"));
    // A move.
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'také' WHERE ID = 3")));
    a.next();
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Řemeslník"));
    QCOMPARE(a.textBox()->toPlainText(), QStringLiteral("také"));
    a.textBox()->setPlainText(QStringLiteral("od A"));
    a.previous();
    QCOMPARE(storedNotes().mid(1),
             (QStringList{QStringLiteral("2:Porada:od jinud"), QStringLiteral("3:Řemeslník:od A")}));
    QCOMPARE(told.size(), 0);
    // A note deleted elsewhere: the move goes on from where it was.
    a.next();
    QVERIFY(otherCopy(QStringLiteral("DELETE FROM POZNAMKY WHERE ID = 3")));
    a.previous();
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada"));

    // Typed over a change twice: one mark.
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'jinde 1' WHERE ID = 2")));
    a.textBox()->setPlainText(QStringLiteral("A 1"));
    a.next(); // on the kept note, the last one
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada (změněno jinde)"));
    QVERIFY(otherCopy(QStringLiteral("UPDATE POZNAMKY SET TEXT = 'jinde 2' WHERE ID = 4")));
    a.textBox()->setPlainText(QStringLiteral("A 2"));
    a.next();
    QCOMPARE(a.nameBox()->text(), QStringLiteral("Porada (změněno jinde)"));
    QCOMPARE(storedNotes(),
             (QStringList{QStringLiteral("1:Nákup:chléb\r\nmléko"), QStringLiteral("2:Porada:jinde 1"),
                          QStringLiteral("4:Porada (změněno jinde):jinde 2"),
                          QStringLiteral("5:Porada (změněno jinde):A 2")}));
    QCOMPARE(told.size(), 2);
    // Deleted while active, as the windows left at the end are.
    QVERIFY(a.isActiveWindow());
}

// A copy put back does not make the counter go back: a note added after it
// gets a new ID, and a window that still shows a note of the replaced
// notes cannot write into another note.
void TestNotes::aRestoreNeverHandsOutAnIdTwice()
{
    if (onServer())
        QSKIP("copies of the notes file (tst_notesengines covers the server)");
    const QString folder = m_dir->filePath(QStringLiteral("zálohy"));
    zorvatel::notesdata::FileNotesStore file(m_path);
    const QString copy =
        zorvatel::notesdata::NotesBackup(file).backUp(folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QVERIFY(!copy.isEmpty());
    NotesWindow &a = open();
    a.add();
    a.nameBox()->setText(QStringLiteral("Čtvrtá"));
    a.next();
    QCOMPARE(storedNotes().last(), QStringLiteral("4:Čtvrtá:"));
    NotesWindow b(m_services->services);
    b.show();
    b.jumpTo(3);
    QCOMPARE(b.nameBox()->text(), QStringLiteral("Čtvrtá"));

    QVERIFY(!zorvatel::notesdata::NotesBackup(file)
                 .restore(copy, folder, QDateTime(QDate(2026, 12, 1), QTime(9, 0)))
                 .isEmpty());
    QCOMPARE(storedNotes().size(), 3);
    a.add();
    a.nameBox()->setText(QStringLiteral("Pátá"));
    a.next();
    QCOMPARE(storedNotes().last(), QStringLiteral("5:Pátá:"));
    // B's note 4 is gone from the file; its edit becomes a note of its own.
    b.textBox()->setPlainText(QStringLiteral("upraveno v B"));
    b.next();
    QCOMPARE(storedNotes().last(), QStringLiteral("6:Čtvrtá:upraveno v B"));
    a.close();
    b.close();
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
}

// Two windows on one file, edited, stepped, added to and deleted from at
// random: a text leaves the file only when the window that stored over it
// or deleted it had read it (or its user confirmed the deletion).
void TestNotes::twoWritersAtRandomKeepEveryStoredText()
{
    if (onServer())
        QSKIP("two writers on the same file");
    NotesWindow &a = open();
    NotesWindow b(m_services->services);
    b.show();
    const quint32 seed = 20261213;
    QRandomGenerator random(seed);
    int made = 0;
    for (int step = 0; step < 1000; ++step) {
        NotesWindow &w = random.bounded(2) == 0 ? a : b;
        const QString who = &w == &a ? QStringLiteral("A") : QStringLiteral("B");
        const QStringList before = textsInFile(m_path);
        // What this window read of the note it stands on, and, for a
        // deletion the user confirms, what the file holds for it now.
        QStringList mayGo;
        if (w.notes()->hasCurrentRow())
            mayGo << w.notes()->field(QStringLiteral("TEXT"));
        const int op = int(random.bounded(6));
        switch (op) {
        case 0:
            if (!w.textBox()->isReadOnly())
                w.textBox()->setPlainText(who + QString::number(++made));
            break;
        case 1:
            w.next();
            break;
        case 2:
            w.previous();
            break;
        case 3:
            if (w.jumpList()->count() > 0)
                w.jumpTo(int(random.bounded(w.jumpList()->count())));
            break;
        case 4:
            w.add();
            if (!w.textBox()->isReadOnly())
                w.textBox()->setPlainText(who + QString::number(++made));
            break;
        case 5: {
            const qint64 id = w.notes()->currentKey();
            for (const QString &note : storedNotes()) {
                if (note.section(QLatin1Char(':'), 0, 0).toLongLong() == id)
                    mayGo << note.section(QLatin1Char(':'), 2);
            }
            w.remove();
            break;
        }
        }
        const QStringList gone = vanished(before, textsInFile(m_path));
        for (const QString &text : gone)
            QVERIFY2(mayGo.contains(text),
                     qPrintable(QStringLiteral("seed %1, step %2, %3 op %4 lost \"%5\"")
                                    .arg(seed)
                                    .arg(step)
                                    .arg(who)
                                    .arg(op)
                                    .arg(text)));
    }
    const QStringList before = textsInFile(m_path);
    QStringList mayGo;
    for (NotesWindow *w : {&a, &b}) {
        if (w->notes()->hasCurrentRow())
            mayGo << w->notes()->field(QStringLiteral("TEXT"));
    }
    a.close();
    b.close();
    for (const QString &text : vanished(before, textsInFile(m_path)))
        QVERIFY2(mayGo.contains(text), qPrintable(text));
    QCOMPARE(integrity(m_path), QStringLiteral("ok"));
    QVERIFY(made > 100);
}

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
