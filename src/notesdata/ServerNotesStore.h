#pragma once

#include "notesdata/NotesStore.h"
#include "notesdata/ServerConnection.h"

#include <QStringList>

#include <atomic>

class QSocketNotifier;
class QTimer;

namespace zorvatel::notesdata {

// The notes of a whole office on its PostgreSQL server, in the table
// POZNAMKY: the same three columns as the notes file, the names and texts
// kept as bytes (bytea), so that a note comes and goes byte for byte
// whatever another program wrote into it. IDs come from an identity column
// and are never given twice.
//
// The connection is made when it is first needed and made again after it
// broke. With live() on, a change a colleague makes is told through
// changed() within a moment (the server notifies every copy listening).
class ServerNotesStore : public NotesStore
{
    Q_OBJECT

public:
    // What copies of the program listen on for changes of the notes.
    static constexpr char channel[] = "zorvatel_poznamky";

    // `connection`: a libpq connection string or service name.
    explicit ServerNotesStore(const QString &connection, QObject *parent = nullptr);
    ~ServerNotesStore() override;

    // How long one call (a read, a write with its transaction, a
    // connection made again) may wait for the server before it is taken as
    // gone; a window keeps it short, so that it never stalls long.
    void setWaitLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // Connects now; false, with why, when it cannot.
    bool connectNow();
    // Follow colleagues' changes: changed() is emitted for each, and once
    // more after a broken connection has been made again.
    void setLive(bool live);

    Read readRows(bool apart, const database::RecordTable::FirstRowHandler &firstRow) override;
    // Counts the colleagues' changes told (live only); this copy's own are
    // not counted.
    bool changeCount(qint64 *count) const override;

    bool savedEntry(const QString &directory, qint64 record, std::optional<SavedEntry> *entry) override;
    bool keepSaved(const QString &directory, qint64 record, qint64 note, const QByteArray &name,
                   const QByteArray &text) override;
    bool lastSavedNote(qint64 *note) override;

    // A copy is a notes file like the user's own: the notes with their
    // IDs, its counter at the server's.
    bool copyTo(const QString &path) override;
    bool replaceWith(const QString &copyPath) override;

    ServerFault lastServerFault() const { return m_fault; }
    ServerFault serverFault() const override { return m_fault; }
    // The server as a user knows it ("host/database").
    QString serverName() const override { return m_serverName; }

    // Makes a database ready for the notes: the table, the records kept as
    // notes, the notification of changes, and the role a user is granted to
    // use them. May be
    // run again; refuses a notes table of another shape, listing in *report
    // what differs. *report says what was done.
    static bool prepareServer(const QString &connection, QStringList *report, QString *error);
    // Brings notes (from a user's own file) onto the server, each as a new
    // note, in one transaction: a note the server already holds byte for
    // byte (as often as the notes hold it) is not brought twice, so a run
    // again brings nothing. False, with why, when nothing was brought.
    bool importNotes(const QList<Note> &notes, int *imported, int *alreadyThere);

    // The role to grant a user: `GRANT zorvatel_poznamky TO alice`.
    static constexpr char usersRole[] = "zorvatel_poznamky";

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
    bool atomicAlone() const override { return true; }
    bool readyAlone() override { return ensureOpen(); }

private:
    void operationStarts() override;
    // What is left of the call's time.
    std::chrono::milliseconds left() const;
    bool ensureOpen();
    bool run(const char *sql, const QList<ServerValue> &values, ServerRows *rows = nullptr);
    bool failed();
    bool selectNotes(const char *sql, const QList<ServerValue> &values, QList<Note> *notes);
    void watch();
    void notified();
    void reconnect();

    QString m_connectionString;
    ServerConnection m_connection;
    std::chrono::milliseconds m_limit{10000};
    std::chrono::steady_clock::time_point m_deadline;
    // When the connection last broke, and why.
    std::chrono::steady_clock::time_point m_brokenAt;
    ServerFault m_brokenFault = ServerFault::None;
    QString m_brokenError;
    QString m_serverName;
    // Set by a read on another thread too.
    std::atomic<ServerFault> m_fault{ServerFault::None};
    bool m_live = false;
    qint64 m_othersChanges = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_retry = nullptr;
};

} // namespace zorvatel::notesdata
