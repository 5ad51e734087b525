#include "StoreFixtures.h"

#include "store/RecordSet.h"
#include "store/RecordTable.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
