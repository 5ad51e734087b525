#include "NotesFixture.h"

#include "database/EditableRecordSet.h"
#include "database/RecordTable.h"
#include "notes/NotePrintout.h"
#include "platform/PagePrinter.h"
#include "platform/Twips.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <map>

using zorvatel::database::RecordSet;
using zorvatel::notes::NotesWindow;
using zorvatel::platform::MessageAnswer;
using zorvatel::testing::integrity;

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

} // namespace

// The notes window as its user meets it: the controls, stepping, adding,
// deleting, renaming, date stamps, the jump list, printing, and editing
// at random against a model.
class TestNotes : public zorvatel::testing::NotesFixture
{
    Q_OBJECT

private Q_SLOTS:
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
    void randomEditingMatchesAModel();
};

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

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
