#include "NotesFixture.h"

#include "database/Database.h"
#include "database/EditableRecordSet.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QTextCursor>

using zorvatel::notes::NotesWindow;

namespace {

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

} // namespace

Q_DECLARE_METATYPE(TextEdit)

// Every stored byte kept: notes as written, edits that leave the rest of
// a text alone, a file stepped through unchanged.
class TestNotesBytes : public zorvatel::testing::NotesFixture
{
    Q_OBJECT

private Q_SLOTS:
    void notesAreKeptByteForByte_data();
    void notesAreKeptByteForByte();
    void editsKeepEveryStoredByteOutsideThem_data();
    void editsKeepEveryStoredByteOutsideThem();
    void manyUnicodeNotesSteppedThroughLeaveTheFileAlone();
};

// Texts a word processor or another program may have put into a note, which
// the text box shows in its own way.
void TestNotesBytes::notesAreKeptByteForByte_data()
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
void TestNotesBytes::notesAreKeptByteForByte()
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
void TestNotesBytes::editsKeepEveryStoredByteOutsideThem_data()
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

void TestNotesBytes::editsKeepEveryStoredByteOutsideThem()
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

// A thousand notes of random text, each looked at in turn: the file stays
// as it was, to the byte.
void TestNotesBytes::manyUnicodeNotesSteppedThroughLeaveTheFileAlone()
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

QTEST_MAIN(TestNotesBytes)
#include "tst_notesbytes.moc"
