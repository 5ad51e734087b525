#include "StoreFixtures.h"

#include "Builder.h"
#include "store/RecordSet.h"
#include "store/RecordTable.h"

#include <QTemporaryDir>
#include <QTest>

using zorvatel::store::FieldValue;
using zorvatel::store::RecordSet;

namespace {

// Edits a row the way a window's boxes do, without any widget: it shows the
// current row when told to and hands back what it holds.
class PlainEditor final : public zorvatel::store::RowEditor
{
public:
    explicit PlainEditor(RecordSet &records)
        : m_records(records)
    {
        records.addEditor(this);
        QObject::connect(&records, &RecordSet::currentRowChanged, &records, [this] { show(); });
    }
    ~PlainEditor() override { m_records.removeEditor(this); }

    QList<FieldValue> shownValues() const override
    {
        return {{QStringLiteral("NAZEV"), name}, {QStringLiteral("TEXT"), text}};
    }
    void show()
    {
        name = m_records.field(QStringLiteral("NAZEV"));
        text = m_records.field(QStringLiteral("TEXT"));
    }

    QString name;
    QString text;

private:
    RecordSet &m_records;
};

QString makeNotes(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("zorpoz.mdb"));
    QString error;
    if (!zorvatel::data::ensureNotesDatabase(path, &error))
        return {};
    const bool ok = zorvatel::testing::runSql(
        path, {QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('a', 'první')"),
               QStringLiteral("INSERT INTO POZNAMKY (NAZEV, TEXT) VALUES ('b', 'druhá')")});
    return ok ? path : QString();
}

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
    void editorsAreAskedBeforeARowIsLeft();
    void aRemovedEditorIsNotAsked();
};

void TestRecordSet::editorsAreAskedBeforeARowIsLeft()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    RecordSet notes;
    notes.setDatabaseName(path);
    notes.setRecordSource(QStringLiteral("POZNAMKY"));
    PlainEditor editor(notes);
    QVERIFY(notes.refresh());
    QCOMPARE(editor.name, QStringLiteral("a"));

    editor.name = QStringLiteral("alfa");
    notes.moveNext();
    QCOMPARE(editor.name, QStringLiteral("b"));
    QCOMPARE(namesInFile(path), (QStringList{QStringLiteral("alfa"), QStringLiteral("b")}));

    notes.addNew();
    QCOMPARE(editor.name, QString());
    editor.name = QStringLiteral("c");
    notes.storePendingEdits();
    QCOMPARE(namesInFile(path), (QStringList{QStringLiteral("alfa"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(notes.field(QStringLiteral("NAZEV")), QStringLiteral("c"));
}

void TestRecordSet::aRemovedEditorIsNotAsked()
{
    QTemporaryDir dir;
    const QString path = makeNotes(dir);
    RecordSet notes;
    notes.setDatabaseName(path);
    notes.setRecordSource(QStringLiteral("POZNAMKY"));
    {
        PlainEditor editor(notes);
        QVERIFY(notes.refresh());
        editor.name = QStringLiteral("zapomenuto");
    }
    notes.moveNext();
    QCOMPARE(namesInFile(path), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
