#pragma once

#include "notesdata/NotesStore.h"

#include <memory>

namespace zorvatel::database {
class Database;
}

namespace zorvatel::notesdata {

// The notes in the user's own notes file (SQLite), in its table POZNAMKY as
// other programs know it. The file is opened the first time it is needed,
// never created.
class FileNotesStore : public NotesStore
{
    Q_OBJECT

public:
    explicit FileNotesStore(const QString &notesPath, QObject *parent = nullptr);
    ~FileNotesStore() override;

    QString path() const { return m_path; }

    Read readRows(bool apart, const database::RecordTable::FirstRowHandler &firstRow) override;
    // Another program's changes to the file, as this store's connection
    // counts them.
    bool changeCount(qint64 *count) const override;

    bool savedEntry(const QString &directory, qint64 record, std::optional<SavedEntry> *entry) override;
    bool keepSaved(const QString &directory, qint64 record, qint64 note, const QByteArray &name,
                   const QByteArray &text) override;
    bool lastSavedNote(qint64 *note) override;

    bool copyTo(const QString &path) override;
    bool replaceWith(const QString &copyPath) override;

protected:
    bool begin() override;
    bool commit() override;
    void rollBack() override;
    bool selectAll(QList<Note> *notes) override;
    bool selectOne(qint64 id, std::optional<Note> *note) override;
    bool insertRow(const Note &note, qint64 *id) override;
    bool updateWhere(const Note &note, const Note &expected, bool *changed) override;
    bool deleteWhere(const Note &expected, bool *changed) override;
    bool deleteId(qint64 id) override;
    bool overwriteRow(const Note &note) override;

private:
    bool open();
    // The writer's connection, made when missing; null when it cannot be.
    database::Database *connection(QString *error, int *code) const;
    bool failed();
    bool run(const QString &sql, const QVariantList &values, qint64 *insertedId = nullptr);
    bool select(const QString &sql, const QVariantList &values, QList<Note> *notes);
    // The saved-records table, with the columns older versions lacked.
    bool prepareSavedTable();
    // The highest ID the table holds or has ever handed out, and the
    // counter kept above it.
    qint64 highestNoteId();
    void keepIdsAbove(qint64 highest);

    QString m_path;
    mutable std::shared_ptr<database::Database> m_db; // the store's writer
    QString m_lastText;                               // SQLite's word on the last failure
};

} // namespace zorvatel::notesdata
