#include "StoreFixtures.h"

#include "database/RecordSet.h"
#include "database/RecordTable.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using zorvatel::database::FieldValue;
using zorvatel::database::RecordSet;

namespace {

// Edits a row the way a window's boxes do, without any widget: it shows the
// current row when told to and hands back what it holds.
class PlainEditor final : public zorvatel::database::RowEditor
{
public:
    explicit PlainEditor(RecordSet &records)
        : m_records(records)
    {
        records.addEditor(this);
        m_shown = QObject::connect(&records, &RecordSet::currentRowChanged, &records, [this] { show(); });
    }
    ~PlainEditor() override
    {
        QObject::disconnect(m_shown);
        m_records.removeEditor(this);
    }

    QList<FieldValue> shownValues() const override
    {
        return {{QStringLiteral("NAZEV"), name, name != m_shownName},
                {QStringLiteral("TEXT"), text, text != m_shownText}};
    }
    void valuesStored() override
    {
        m_shownName = name;
        m_shownText = text;
    }
    void show()
    {
        name = m_shownName = m_records.field(QStringLiteral("NAZEV"));
        text = m_shownText = m_records.field(QStringLiteral("TEXT"));
    }

    QString name;
    QString text;

private:
    RecordSet &m_records;
    QString m_shownName;
    QString m_shownText;
    QMetaObject::Connection m_shown;
};

QStringList namesInFile(const QString &path)
{
    RecordSet reader;
    reader.setDatabaseName(path);
    reader.setReadOnly(true);
    reader.setRecordSource(QStringLiteral("Select NAZEV FROM POZNAMKY ORDER BY ID"));
    reader.refresh();
    QStringList names;
    for (int row = 0; row < reader.recordCount(); ++row)
        names << reader.rows()->text(row, 0);
    return names;
}

} // namespace

// The record set on its own: what a window's boxes do, any editor can do.
class TestRecordSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void editorsAreAskedBeforeARowIsLeft();
    void aRemovedEditorIsNotAsked();
    void rowsReadInTheBackground();
    void aBackgroundReadThatFails_data();
    void aBackgroundReadThatFails();
    void aRowChangedElsewhereIsNotOverwritten_data();
    void aRowChangedElsewhereIsNotOverwritten();
    void anEditThatDoesNotCommitStaysAnEdit();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<RecordSet> m_notes;
};

// Two notes, "a" and "b", and a writable record set over them.
void TestRecordSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = zorvatel::testing::makeNotesFile(
        m_dir->path(),
        {{QStringLiteral("a"), QStringLiteral("první")}, {QStringLiteral("b"), QStringLiteral("druhá")}});
    QVERIFY(!m_path.isEmpty());
    m_notes = std::make_unique<RecordSet>();
    m_notes->setDatabaseName(m_path);
    m_notes->setRecordSource(QStringLiteral("POZNAMKY"));
}

void TestRecordSet::editorsAreAskedBeforeARowIsLeft()
{
    RecordSet &notes = *m_notes;
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    QCOMPARE(editor.name, QStringLiteral("a"));

    editor.name = QStringLiteral("alfa");
    notes.moveNext();
    QCOMPARE(editor.name, QStringLiteral("b"));
    QCOMPARE(namesInFile(m_path), (QStringList{QStringLiteral("alfa"), QStringLiteral("b")}));

    notes.addNew();
    QCOMPARE(editor.name, QString());
    editor.name = QStringLiteral("c");
    notes.storePendingEdits();
    QCOMPARE(namesInFile(m_path), (QStringList{QStringLiteral("alfa"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(notes.field(QStringLiteral("NAZEV")), QStringLiteral("c"));
}

void TestRecordSet::aRemovedEditorIsNotAsked()
{
    RecordSet &notes = *m_notes;
    {
        PlainEditor editor(notes);
        QVERIFY(notes.refresh());
        editor.name = QStringLiteral("zapomenuto");
    }
    notes.moveNext();
    QCOMPARE(namesInFile(m_path), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// The first row stands at once; the others follow, and whatever needs
// them waits for them.
void TestRecordSet::rowsReadInTheBackground()
{
    QList<QPair<QString, QString>> many;
    for (int i = 0; i < 3000; ++i)
        many.append({QStringLiteral("n%1").arg(i), QStringLiteral("text %1").arg(i)});
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("many")));
    const QString path = zorvatel::testing::makeNotesFile(m_dir->filePath(QStringLiteral("many")), many);
    QVERIFY(!path.isEmpty());

    const auto open = [&path] {
        auto notes = std::make_unique<RecordSet>();
        notes->setDatabaseName(path);
        notes->setRecordSource(QStringLiteral("POZNAMKY"));
        notes->setRowsInBackground(true);
        return notes;
    };

    // Left to arrive on their own, with refreshed().
    {
        auto notes = open();
        PlainEditor editor(*notes);
        QSignalSpy refreshed(notes.get(), &RecordSet::refreshed);
        QVERIFY(notes->refresh());
        QCOMPARE(editor.name, QStringLiteral("n0"));
        QTRY_COMPARE(notes->rows()->rowCount(), 3000);
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(notes->rows()->text(2999, 1), QStringLiteral("n2999"));
        QCOMPARE(editor.name, QStringLiteral("n0"));
    }
    // Needed at once: an edit of the first row stored by a move to the last.
    {
        auto notes = open();
        PlainEditor editor(*notes);
        QVERIFY(notes->refresh());
        editor.name = QStringLiteral("první");
        notes->moveLast();
        QCOMPARE(editor.name, QStringLiteral("n2999"));
        QCOMPARE(notes->recordCount(), 3000);
        QCOMPARE(namesInFile(path).first(), QStringLiteral("první"));
        QCOMPARE(namesInFile(path).size(), 3000);
    }
    // Gone before the rows are in.
    {
        auto notes = open();
        QVERIFY(notes->refresh());
    }
    QTest::qWait(20);
}

void TestRecordSet::aBackgroundReadThatFails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<int>("failure");
    QTest::newRow("missing file") << "POZNAMKY" << true << int(RecordSet::Failure::Missing);
    QTest::newRow("no table") << "CHYBI" << false << int(RecordSet::Failure::NoTable);
}

void TestRecordSet::aBackgroundReadThatFails()
{
    QFETCH(QString, source);
    QFETCH(bool, missingFile);
    QFETCH(int, failure);
    RecordSet notes;
    notes.setDatabaseName(missingFile ? m_dir->filePath(QStringLiteral("nic.mdb")) : m_path);
    notes.setRecordSource(source);
    notes.setRowsInBackground(true);
    QVERIFY(!notes.refresh());
    QCOMPARE(int(notes.lastFailure()), failure);
    QVERIFY(!notes.hasCurrentRow());
    QCOMPARE(notes.recordCount(), 0);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("nic.mdb"))));
}

// Another writer changes the row (or a value the way SQLite stores it:
// NULL, a number) between the read and the write: the edit goes to a new
// row, the other's change stays. An unchanged row in any of those forms is
// simply written.
void TestRecordSet::aRowChangedElsewhereIsNotOverwritten_data()
{
    QTest::addColumn<QString>("stored");       // the row's TEXT before the read, as SQL
    QTest::addColumn<QString>("elsewhere");    // what another writer sets it to, as SQL; empty: nothing
    QTest::addColumn<QStringList>("expected"); // NAZEV:TEXT of every row afterwards
    QTest::newRow("unchanged") << QStringLiteral("'první'") << QString()
                               << QStringList{QStringLiteral("a:upraveno"), QStringLiteral("b:druhá")};
    QTest::newRow("unchanged NULL") << QStringLiteral("NULL") << QString()
                                    << QStringList{QStringLiteral("a:upraveno"), QStringLiteral("b:druhá")};
    QTest::newRow("unchanged number") << QStringLiteral("12.5") << QString()
                                      << QStringList{QStringLiteral("a:upraveno"), QStringLiteral("b:druhá")};
    QTest::newRow("changed") << QStringLiteral("'první'") << QStringLiteral("'jinde'")
                             << QStringList{QStringLiteral("a:jinde"), QStringLiteral("b:druhá"),
                                            QStringLiteral("a:upraveno")};
    QTest::newRow("NULL to text") << QStringLiteral("NULL") << QStringLiteral("'x'")
                                  << QStringList{QStringLiteral("a:x"), QStringLiteral("b:druhá"),
                                                 QStringLiteral("a:upraveno")};
}

void TestRecordSet::aRowChangedElsewhereIsNotOverwritten()
{
    QFETCH(QString, stored);
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, expected);
    QVERIFY(
        zorvatel::testing::runSql(m_path, {QStringLiteral("UPDATE POZNAMKY SET TEXT = %1 WHERE ID = 1").arg(stored)}));
    PlainEditor editor(*m_notes);
    QVERIFY(m_notes->refresh());
    QSignalSpy kept(m_notes.get(), &RecordSet::editKeptAsNewRow);
    if (!elsewhere.isEmpty())
        QVERIFY(zorvatel::testing::runSql(
            m_path, {QStringLiteral("UPDATE POZNAMKY SET TEXT = %1 WHERE ID = 1").arg(elsewhere)}));
    editor.text = QStringLiteral("upraveno");
    QVERIFY(m_notes->storePendingEdits());
    QStringList rows;
    RecordSet reader;
    reader.setDatabaseName(m_path);
    reader.setReadOnly(true);
    reader.setRecordSource(QStringLiteral("Select NAZEV, TEXT FROM POZNAMKY ORDER BY ID"));
    reader.refresh();
    for (int row = 0; row < reader.recordCount(); ++row)
        rows << reader.rows()->text(row, 0) + QLatin1Char(':') + reader.rows()->text(row, 1);
    QCOMPARE(rows, expected);
    QCOMPARE(kept.size(), elsewhere.isEmpty() ? 0 : 1);
    if (!kept.isEmpty()) {
        QCOMPARE(kept.at(0).at(0).toLongLong(), 1);
        QCOMPARE(m_notes->bookmark(), kept.at(0).at(1).toLongLong());
        QCOMPARE(m_notes->fieldOfKey(1, QStringLiteral("TEXT")), elsewhere.mid(1).chopped(1));
    }
}

// The write goes through but cannot commit (a reader holds the file):
// nothing is stored, and the edit is still an edit, stored once it can be.
void TestRecordSet::anEditThatDoesNotCommitStaysAnEdit()
{
    PlainEditor editor(*m_notes);
    QVERIFY(m_notes->refresh());
    sqlite3 *reader = nullptr;
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *reading = nullptr;
    QCOMPARE(sqlite3_prepare_v2(reader, "SELECT * FROM POZNAMKY", -1, &reading, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(reading), SQLITE_ROW); // a read in the middle: the file is shared-locked

    editor.text = QStringLiteral("upraveno");
    QSignalSpy failed(m_notes.get(), &RecordSet::storeFailed);
    QVERIFY(!m_notes->storePendingEdits());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(m_notes->field(QStringLiteral("TEXT")), QStringLiteral("první"));
    sqlite3_finalize(reading);
    sqlite3_close(reader);

    QVERIFY(m_notes->storePendingEdits());
    RecordSet check;
    check.setDatabaseName(m_path);
    check.setReadOnly(true);
    check.setRecordSource(QStringLiteral("Select TEXT FROM POZNAMKY WHERE ID = 1"));
    QVERIFY(check.refresh());
    QCOMPARE(check.field(QStringLiteral("TEXT")), QStringLiteral("upraveno"));
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
