#pragma once

#include "database/Database.h"
#include "database/RowStore.h"
#include "notesdata/ServerFault.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zorvatel::notesdata {

// A note as it is stored: its ID (given once, never again), its name and its
// text, byte for byte as the store holds them (UTF-8, or whatever another
// program wrote). A stored NULL reads as empty.
struct Note
{
    qint64 id = 0;
    QByteArray name;
    QByteArray text;

    friend bool operator==(const Note &a, const Note &b)
    {
        return a.id == b.id && a.name == b.name && a.text == b.text;
    }
    friend bool operator!=(const Note &a, const Note &b) { return !(a == b); }
};

// The one writer of the notes: the user's own notes file or the office's
// server, behind one set of rules.
//
// A note is changed or removed only while it is still what the caller read
// (`expected`): a change another user or program made meanwhile is never
// overwritten. An edit of a note changed elsewhere is kept as a new note
// beside it, its name marked once with the suffix set here; an edit of a
// note removed elsewhere comes back as a new note as it was typed.
//
// A record set reads and writes the notes through it as rows of the
// columns ID, NAZEV and TEXT.
class NotesStore : public QObject, public database::RowStore
{
    Q_OBJECT

public:
    ~NotesStore() override;
    Q_DISABLE_COPY_MOVE(NotesStore)

    // Every note, in the order of their IDs; false, with why, on failure.
    bool list(QList<Note> *notes);
    // One note; nullopt when there is none of that ID or the read failed
    // (lastError() is then set).
    std::optional<Note> read(qint64 id);
    // A new note; its ID, or 0 on failure.
    qint64 insert(const Note &note);

    struct Update
    {
        enum Outcome { Stored, KeptAsNew, Failed } outcome = Failed;
        qint64 id = 0; // the note that holds the edit now
    };
    // Stores `note` (its ID names the note) where the note is still
    // `expected`; otherwise keeps the edit as a new note. Stored also when
    // somebody else already wrote exactly the same.
    Update update(const Note &note, const Note &expected);

    // Removes the note where it is still `expected` (gone already counts
    // as removed); ChangedElsewhere leaves it as it is now.
    Removal remove(const Note &expected);
    // Removes the note whatever it holds now: the user has seen its new
    // content and still wants it gone.
    bool removeAnyway(qint64 id);

    // Runs `work` in one transaction in which nobody else writes the
    // notes; committed (and changed() told) when it returns true, rolled
    // back otherwise. Within it, the calls below.
    bool inTransaction(const std::function<bool()> &work);

    // Records kept as notes: the note that holds a directory's record,
    // and what the program last wrote into it (empty when an older
    // version kept it).
    struct SavedEntry
    {
        Note note;
        QByteArray writtenName;
        QByteArray writtenText;
    };
    // The record's entry, if its note still exists; the note stays as it
    // is read until the transaction ends.
    virtual bool savedEntry(const QString &directory, qint64 record, std::optional<SavedEntry> *entry) = 0;
    // Writes the note: a new one when its ID is 0 (the ID is then set),
    // otherwise over what the note holds, as read in this transaction.
    bool writeNote(Note *note);
    // Notes which note holds the record and what was written into it, as
    // the record kept last.
    virtual bool keepSaved(const QString &directory, qint64 record, qint64 note, const QByteArray &name,
                           const QByteArray &text) = 0;
    // The note of the record kept last that still exists; 0 when none.
    virtual bool lastSavedNote(qint64 *note) = 0;

    // Copies of the notes (see NotesBackup): a consistent copy of all the
    // notes in a new notes file at `path`, which appears under its name only
    // once whole; and the notes of such a file put in place of all the
    // notes, in one step, the IDs given afterwards above every ID given
    // before.
    virtual bool copyTo(const QString &path) = 0;
    virtual bool replaceWith(const QString &copyPath) = 0;

    // What an edit kept beside a note changed elsewhere adds to its name,
    // once.
    void setChangedElsewhereSuffix(const QByteArray &suffix) { m_suffix = suffix; }

    QString lastError() const { return m_error; }
    database::Failure lastFailure() const { return m_failure; }
    // On a server: what kind of fault the last failure was, and the server
    // as a user knows it; None and empty for the user's own file.
    virtual ServerFault serverFault() const { return ServerFault::None; }
    virtual QString serverName() const { return QString(); }

    // As a record set's row store.
    Written storeNew(const QList<database::FieldValue> &values) override;
    Written storeEdit(qint64 key, const QList<database::FieldValue> &values,
                      const QList<database::FieldValue> &asRead) override;
    Removal removeRow(qint64 key, const QList<database::FieldValue> &asRead) override;
    bool removeRowAnyway(qint64 key) override { return removeAnyway(key); }
    QString writeError() const override { return m_error; }
    database::Failure writeFailure() const override { return m_failure; }

Q_SIGNALS:
    // The notes have changed: here, or (where the store can tell) by
    // another user or program.
    void changed();
    // The notes can be written again after they could not: a server back
    // after its connection broke.
    void reachable();

protected:
    explicit NotesStore(QObject *parent);

    // What an engine gives: each returns false on failure, having called
    // fail(). The rules above are built from them, between begin() and
    // commit().
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollBack() = 0;
    virtual bool selectAll(QList<Note> *notes) = 0;
    virtual bool selectOne(qint64 id, std::optional<Note> *note) = 0;
    virtual bool insertRow(const Note &note, qint64 *id) = 0;
    // Writes the note where it still is `expected`; *changed: whether it did.
    virtual bool updateWhere(const Note &note, const Note &expected, bool *changed) = 0;
    virtual bool deleteWhere(const Note &expected, bool *changed) = 0;
    virtual bool deleteId(qint64 id) = 0;
    virtual bool overwriteRow(const Note &note) = 0;
    // Whether one statement outside a transaction is atomic by itself,
    // and the connection made ready for one.
    virtual bool atomicAlone() const { return false; }
    virtual bool readyAlone() { return true; }

    bool fail(const QString &why, database::Failure failure = database::Failure::Other);
    void clearError();
    // Each call above begins here: its error cleared, the engine told.
    void start();
    virtual void operationStarts() { }
    // Runs a piece of work in one transaction: committed when it returns
    // true, rolled back otherwise.
    bool transaction(const std::function<bool()> &work);

private:
    QByteArray m_suffix;
    QString m_error;
    database::Failure m_failure = database::Failure::None;
};

} // namespace zorvatel::notesdata
