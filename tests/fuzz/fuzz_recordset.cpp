// Arbitrary bytes as a database file: opened read-only as the directory
// file is, and read and written as the notes file is.

#include "FuzzSupport.h"

#include "database/Database.h"
#include "database/EditableRecordSet.h"
#include "database/RecordTable.h"
#include "notesdata/FileNotesStore.h"

#include <sqlite3.h>

#include <cstdio>

using namespace zorvatel;

namespace {

void readAsDirectory(const QString &path)
{
    // Every table the file says it has, as a window's sources read them.
    QString error;
    const auto db = database::Database::open(path, database::Database::Options().ownConnection(), &error);
    if (!db)
        return;
    const auto tables =
        db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"), &error);
    for (int row = 0; tables && row < tables->rowCount() && row < 8; ++row) {
        database::RecordSet source;
        source.settings().databaseName = path;
        source.settings().readOnly = true;
        source.settings().recordSource = tables->text(row, 0);
        source.refresh();
        FUZZ_CHECK(source.isOpen());
        if (source.recordCount() > 0) {
            const database::RecordTable &rows = *source.rows();
            for (int c = 0; c < rows.columnCount(); ++c)
                rows.text(source.recordCount() - 1, c);
            source.moveLast();
            FUZZ_CHECK(source.hasCurrentRow());
        }
    }
}

void editAsNotes(const QString &path)
{
    // Through the notes store, as the notes window writes.
    database::EditableRecordSet notes;
    notes.settings().rowStore = std::make_shared<notesdata::FileNotesStore>(path);
    notes.settings().rowsInBackground = true;
    notes.refresh();
    if (notes.rows()->columnCount() == 0)
        return;
    notes.addNew();
    notes.editField(QStringLiteral("NAZEV"), QByteArray("fuzz"));
    notes.editField(QStringLiteral("TEXT"), QByteArray("ř\r\nž"));
    notes.storePendingEdits();
    notes.moveFirst();
    notes.editField(QStringLiteral("NAZEV"), QStringLiteral("přejmenováno").toUtf8());
    notes.moveNext();
    notes.moveLast();
    if (notes.hasCurrentRow())
        notes.deleteCurrent();
    notes.requery();
    FUZZ_CHECK(notes.recordCount() >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    const QString path = fuzz::writeInput("fuzz.mdb", data, size);
    readAsDirectory(path);
    editAsNotes(path);
    // Journal files of an interrupted write go with the input.
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return 0;
}
