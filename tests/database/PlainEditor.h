#pragma once

#include "database/EditableRecordSet.h"
#include "database/RecordTable.h"

#include <QStringList>

namespace zorvatel::testing {

// Edits a row the way a window's boxes do, without any widget: it shows the
// current row when told to and hands over each edit.
class PlainEditor final
{
public:
    explicit PlainEditor(database::EditableRecordSet &records)
        : m_records(records)
    {
        m_shown = QObject::connect(&records, &database::RecordSet::currentRowChanged, &records, [this] { show(); });
    }
    ~PlainEditor() { QObject::disconnect(m_shown); }

    void setName(const QString &value)
    {
        name = value;
        m_records.editField(QStringLiteral("NAZEV"), value.toUtf8());
    }
    void setText(const QString &value)
    {
        text = value;
        m_records.editField(QStringLiteral("TEXT"), value.toUtf8());
    }
    void show()
    {
        name = m_records.field(QStringLiteral("NAZEV"));
        text = m_records.field(QStringLiteral("TEXT"));
    }

    QString name;
    QString text;

private:
    database::EditableRecordSet &m_records;
    QMetaObject::Connection m_shown;
};

// The names of the notes in a notes file, in the order of their IDs.
inline QStringList namesInFile(const QString &path)
{
    database::RecordSet reader;
    reader.settings().databaseName = path;
    reader.settings().readOnly = true;
    reader.settings().recordSource = QStringLiteral("Select NAZEV FROM POZNAMKY ORDER BY ID");
    reader.refresh();
    QStringList names;
    for (int row = 0; row < reader.recordCount(); ++row)
        names << reader.rows()->text(row, 0);
    return names;
}

} // namespace zorvatel::testing
