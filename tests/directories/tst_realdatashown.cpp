/*
 * Checks the Psc and Ministerstva directories as their windows show the shipped data. A typed
 * place name must be found and opened in the detail boxes, and same-named places must come in
 * postal-code order from the ordered query. Ctrl+Shift+C must put a record on the clipboard as
 * plain lines and as a vCard. initTestCase builds one directory database in a temporary folder,
 * and each window test reads it through its own TestServices; the ordering test edits a private
 * copy so the shared file stays as built. parseVCard turns a copied card back into properties, so
 * values are compared rather than exact bytes.
 */
#include "DetailBoxes.h"
#include "TestSupport.h"

#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "directories/RecordText.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::directories;
using namespace zorvatel::database;
using namespace zorvatel::widgets;

// Registers DirectoryId with Qt's metatype system so it can be held in a QVariant.
Q_DECLARE_METATYPE(DirectoryId)

namespace {

// A vCard's properties by name (parameters dropped), lines unfolded and
// values unescaped; a structured value keeps its parts joined by "|".
QMultiMap<QString, QString> parseVCard(const QByteArray &card)
{
    QMultiMap<QString, QString> properties;
    // Unfolds continuation lines first: a CRLF followed by a space joins the next line to the one
    // before, so a folded value is read whole before the text is split at CRLF.
    const QString text = QString::fromUtf8(card).replace(QStringLiteral("\r\n "), QString());
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // A line with no colon gives colon -1, so left(-1) and mid(0) both return the whole line,
        // and it becomes both name and value.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Cutting at the first semicolon drops parameters: "TEL;TYPE=WORK,VOICE:224 971 111" gives
        // the name TEL and the value 224 971 111.
        const QString name = line.left(colon).section(QLatin1Char(';'), 0, 0);
        QString value, part;
        const QString raw = line.mid(colon + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash escapes the next character: \n becomes a line break and any other
            // escaped character, such as \, or \;, is kept as itself; a lone backslash at the end
            // falls to the else branch and is kept.
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                value += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
            } else {
                // An unescaped semicolon separates the parts of a structured value and becomes
                // "|", so a seven-part ADR compares as one string.
                value += raw.at(i) == QLatin1Char(';') ? QChar(QLatin1Char('|')) : raw.at(i);
            }
        }
        // insert, not replace, keeps repeated properties such as the two TEL lines; values()
        // returns them all.
        properties.insert(name, value);
    }
    return properties;
}

} // namespace

// The shipped data as the windows show it: places found under their own
// name and by postal code, a record copied as text and as a vCard.
class TestRealDataShown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test, building the database that all of them read.
    void initTestCase();
    void placesAreFoundUnderTheirOwnName_data();
    void placesAreFoundUnderTheirOwnName();
    void sameNamedPlacesComeByPostalCode();
    void aCopiedRecordIsTextAndAVCard();

private:
    // Holds the built database for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
    // Path of the built database; an empty path means the build failed, which initTestCase checks.
    QString m_database;
};

void TestRealDataShown::initTestCase()
{
    m_database = zorvatel::testing::buildDirectoryDatabase(m_dir.path());
    QVERIFY(!m_database.isEmpty());
}

void TestRealDataShown::placesAreFoundUnderTheirOwnName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("firstPostalCode");
    QTest::newRow("praha") << QStringLiteral("praha") << QStringLiteral("Praha") << QStringLiteral("100 00");
    // An empty firstPostalCode makes the test skip the txtPsc check for that row.
    QTest::newRow("brno") << QStringLiteral("brno") << QStringLiteral("Brno") << QString();
    QTest::newRow("ostrava") << QStringLiteral("ostrava") << QStringLiteral("Ostrava") << QString();
    QTest::newRow("olomouc") << QStringLiteral("olomouc") << QStringLiteral("Olomouc") << QStringLiteral("779 00");
}

void TestRealDataShown::placesAreFoundUnderTheirOwnName()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, firstPostalCode);
    zorvatel::testing::TestServices services(m_dir.path());
    DirectoryWindow window(directory(DirectoryId::Psc), services.services);
    window.show();
    SearchList *list = window.searchList();
    // search() returns whether a row was found; the current row's shown text must then equal the
    // stored name exactly, capital letter included.
    QVERIFY(list->search(typed));
    QCOMPARE(list->model()->shownText(list->currentRow()), found);
    // Return in the search editor opens the current row in the detail boxes, so txtNazev must show
    // the same name.
    QTest::keyClick(list->editor(), Qt::Key_Return);
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(), found);
    // Only rows with a code check txtPsc, which holds the postal code of the first record opened
    // for that name.
    if (!firstPostalCode.isEmpty())
        QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtPsc"))->text(), firstPostalCode);
}

void TestRealDataShown::sameNamedPlacesComeByPostalCode()
{
    // A copy of the database with one more "Praha", whose key is the highest
    // but whose postal code is the lowest: the ordered query still lists
    // Prague's rows by postal code.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Zorvatel.mdb"));
    QVERIFY(QFile::copy(m_database, copy));
    // Made owner-writable so the INSERT below can write to the copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(zorvatel::testing::runSql(copy,
                                      {QStringLiteral("INSERT INTO PSC (Obec, \"PSČ\", UTO, Okres, \"Pošta\", ID)"
                                                      " VALUES ('Praha', '099 99', '', 'Praha', 'Praha', 999999)")}));
    RecordSet source;
    // Read through the Psc directory's orderedQuery rather than the bare table, so the order
    // checked is that query's order.
    zorvatel::testing::readOnlySource(source, copy, directory(DirectoryId::Psc).orderedQuery);
    QVERIFY(source.refresh());
    const RecordTable &rows = *source.rows();
    // Columns are looked up by name, so the check does not depend on their position in the query.
    const int name = rows.columnIndex(QStringLiteral("Obec"));
    const int code = rows.columnIndex(QStringLiteral("PSČ"));
    QStringList codes;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.text(row, name) == QLatin1String("Praha"))
            codes << rows.text(row, code);
    }
    // More than 50 Praha rows shows that the real data was read, not just the inserted row.
    QVERIFY(codes.size() > 50);
    // The inserted 099 99 has the highest key, so it comes first only if rows are ordered by
    // postal code rather than by key.
    QCOMPARE(codes.first(), QStringLiteral("099 99"));
    QStringList sorted = codes;
    sorted.sort();
    // Comparing with a sorted copy proves that every code is in ascending order, not just the
    // first.
    QCOMPARE(codes, sorted);
}

// Ctrl+Shift+C puts the shown record on the clipboard twice: as lines for
// a letter and as a vCard that a contacts program reads.
void TestRealDataShown::aCopiedRecordIsTextAndAVCard()
{
    zorvatel::testing::TestServices services(m_dir.path());
    DirectoryWindow window(directory(DirectoryId::Ministerstva), services.services);
    window.show();
    // Waits until the window is exposed so that the key click below reaches a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // showRecord returns whether record 12 could be shown; the name box then confirms which record
    // it is.
    QVERIFY(window.showRecord(12));
    QCOMPARE(zorvatel::testing::boxNamed(&window, QStringLiteral("txtNazev"))->text(),
             QStringLiteral("Ministerstvo zdravotnictví"));
    // Clearing first ensures that the MIME data read below comes from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // The plain text is one "label : value" line per field, each ending in a newline; the Internet
    // line has no colon separator.
    QCOMPARE(copied->text(),
             QStringLiteral("Název : Ministerstvo zdravotnictví\n"
                            "Adresa : Palackého náměstí 375/4\n"
                            "Město : Praha 2\n"
                            "PSČ : 128 01\n"
                            "Telefon : 224 971 111\n"
                            "FAX : 224 972 111\n"
                            "Internet mzd.gov.cz\n"));
    const QByteArray card = copied->data(QStringLiteral("text/vcard"));
    // A version 3.0 card with CRLF line ends, stored under the text/vcard MIME type.
    QVERIFY(card.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    QVERIFY(card.endsWith("END:VCARD\r\n"));
    const QMultiMap<QString, QString> vcard = parseVCard(card);
    QCOMPARE(vcard.value(QStringLiteral("FN")), QStringLiteral("Ministerstvo zdravotnictví"));
    // ADR parts in vCard order are post office box, extended address, street, locality, region,
    // postal code and country; the first two and the region are empty, and the country is one the
    // plain text does not show.
    QCOMPARE(vcard.value(QStringLiteral("ADR")),
             QStringLiteral("||Palackého náměstí 375/4|Praha 2||128 01|Česká republika"));
    // The fax number is also a TEL; sorting the values keeps the check independent of their order
    // in the card.
    QStringList telephones = vcard.values(QStringLiteral("TEL"));
    telephones.sort();
    QCOMPARE(telephones, (QStringList{QStringLiteral("224 971 111"), QStringLiteral("224 972 111")}));
    // parseVCard drops parameters, so the raw bytes are searched to check that the first number
    // carries TYPE=WORK,VOICE.
    QVERIFY(card.contains("TEL;TYPE=WORK,VOICE:224 971 111\r\n"));
    QCOMPARE(vcard.value(QStringLiteral("URL")), QStringLiteral("mzd.gov.cz"));

    // A bank's name holds a comma, escaped in the card.
    DirectoryWindow banks(directory(DirectoryId::Banky), services.services);
    banks.show();
    QVERIFY(banks.showRecord(1));
    // copyRecord does the same copy as the key press, without a keyboard event.
    banks.copyRecord();
    const QByteArray bankCard = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/vcard"));
    // In the raw card the comma is escaped as \, and parseVCard's unescaping restores it.
    QVERIFY(bankCard.contains("FN:Komerční banka\\, a.s.\r\n"));
    QCOMPARE(parseVCard(bankCard).value(QStringLiteral("FN")), QStringLiteral("Komerční banka, a.s."));
    // Each line, split at LF and still ending in its CR, must stay within 76 bytes, so long values
    // have to be folded.
    for (const QByteArray &line : bankCard.split('\n'))
        QVERIFY(line.size() <= 76);

    // Control characters in a value: line breaks of every kind escaped,
    // the rest left out; a content line holds none of them.
    const QByteArray odd = zorvatel::directories::RecordText::vCard(
        directory(DirectoryId::Ministerstva),
        {QStringLiteral("A\rB\u0000C\u001BD\u007FE\u0085F\tG"), QStringLiteral("ulice\u2028dvůr"), QString(), QString(),
         QString(), QString(), QString()});
    // Removing the CRLF pairs leaves only content bytes to scan, including the space that starts a
    // folded continuation.
    const QByteArray withoutLineEnds = QByteArray(odd).replace("\r\n", "");
    for (const char c : withoutLineEnds)
        QVERIFY2((uchar(c) >= 0x20 && c != 0x7f) || c == '\t', qPrintable(QString::number(uchar(c), 16)));
    // The CR becomes the escape \n, which parses back as a line break; NUL, ESC, DEL and U+0085
    // are dropped and the tab stays, giving "A\nBCDEF\tG".
    QCOMPARE(parseVCard(odd).value(QStringLiteral("FN")), QStringLiteral("A\nBCDEF\tG"));
    // U+2028 is written as the escape \n, like the CR. In the plain-text lines below, CRLF and
    // U+2028 each become one space, and ESC is dropped while its "[31m" text stays.
    QVERIFY(odd.contains("ulice\\ndvůr"));
    // The plain text: one line a field, with no control character but tabs.
    QCOMPARE(zorvatel::directories::RecordText::lines(
                 directory(DirectoryId::Ministerstva),
                 {QStringLiteral("A\r\nB\u0000C\u001B[31mD\u0007E\u0085F\tG"), QStringLiteral("ulice\u2028dvůr")})
                 .mid(0, 2),
             (QStringList{QStringLiteral("Název : A BC[31mDEF\tG"), QStringLiteral("Adresa : ulice dvůr")}));
}

// Generates main(), which creates the application object the windows need and runs each private
// slot in turn.
QTEST_MAIN(TestRealDataShown)
#include "tst_realdatashown.moc"
