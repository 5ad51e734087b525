#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zorvatel::database {

class RecordTable;

// What kind of failure an SQLite result code and its message tell of.
// KeysUsedUp: a table that never gives a key twice has given the largest.
enum class Failure { None, Missing, NotADatabase, NoTable, Busy, ReadOnly, DiskFull, KeysUsedUp, Other };
Failure failureOf(int errorCode, const QString &error);

// One SQLite connection on a database file, with the Czech collation
// registered: the one place in the program that opens SQLite. Sources that
// open the same file in the same mode share one connection; on a read-only
// connection they also share the rows of a query they all run, for as long
// as the file has not changed underneath.
class Database
{
public:
    // The work a query may do, in SQLite's virtual machine steps, before it
    // is stopped and fails: over five times what a million rows need.
    static constexpr qint64 maxQuerySteps = 100'000'000;
    // How long a connection waits for another program's lock, in ms.
    static constexpr int readWait = 250;
    static constexpr int writeWait = 2000;

    // How a file is opened, set by name: Options().writable().ownConnection().
    struct Options
    {
        bool readOnly = true;
        bool exclusive = false;
        // False: a connection of its own, never joined by other sources,
        // for a thread other than the one the sources live in.
        bool shared = true;

        constexpr Options writable(bool yes = true) const { return with(&Options::readOnly, !yes); }
        constexpr Options exclusiveLock(bool yes = true) const { return with(&Options::exclusive, yes); }
        constexpr Options ownConnection() const { return with(&Options::shared, false); }

    private:
        constexpr Options with(bool Options::*field, bool value) const
        {
            Options changed = *this;
            changed.*field = value;
            return changed;
        }
    };

    // Opens (or joins) a connection. Never creates a missing file. On
    // failure, *errorCode is SQLite's (extended) result code.
    static std::shared_ptr<Database> open(const QString &path, Options options, QString *error,
                                          int *errorCode = nullptr);
    // A writable connection of its own, creating the file when it is
    // missing: for the tools that build database files.
    static std::unique_ptr<Database> create(const QString &path, QString *error);

    ~Database();
    Q_DISABLE_COPY_MOVE(Database)

    // Runs a query to its end and returns its rows; null with an error text
    // when the file is not a database or the query is wrong.
    std::shared_ptr<const RecordTable> query(const QString &sql, QString *error);
    // The same, handing a copy of the first row over as soon as it is read
    // (not called when the result has no rows).
    std::shared_ptr<const RecordTable> query(const QString &sql, QString *error,
                                             const std::function<void(std::shared_ptr<const RecordTable>)> &firstRow);

    // Runs a query with its values bound (as execute() binds them) and
    // returns its rows; null with an error text on failure.
    std::shared_ptr<const RecordTable> select(const QString &sql, const QVariantList &values, QString *error);

    // A consistent copy of the whole database in a new file, through
    // SQLite's online backup: others may go on writing meanwhile. The copy
    // appears under its name only once it is whole.
    bool backupTo(const QString &path, QString *error);
    // Puts the content of another database file in place of this one's,
    // the same way.
    bool restoreFrom(const QString &path, QString *error);

    // Runs a statement with its values bound, never pasted into the text: a
    // whole number binds as an integer, a null QVariant as NULL, anything
    // else as text. On an INSERT, *insertedId is the new row's key.
    bool execute(const QString &sql, const QVariantList &values, qint64 *insertedId, QString *error);
    // Runs one statement once for each list of values, prepared once.
    bool executeEach(const QString &sql, const QList<QVariantList> &rows, QString *error);
    // Runs statements that take no values (schema, pragmas, transactions).
    bool run(const QString &sql, QString *error);

    bool isReadOnly() const { return m_options.readOnly; }
    // SQLite's (extended) result code of the last failure on this connection.
    int lastErrorCode() const { return m_errorCode; }
    // How many rows the last statement changed.
    qint64 changes() const;
    // A number that changes whenever another connection (another program)
    // has committed a change to the file; false when it cannot be read.
    bool dataVersion(qint64 *version) const;

private:
    Database(sqlite3 *db, Options options);
    static sqlite3 *connect(const QString &path, int flags, QString *error, int *errorCode);
    bool prepare(const QString &sql, sqlite3_stmt **statement, QString *error) const;
    bool bind(sqlite3_stmt *statement, const QVariantList &values, QString *error) const;
    bool bindAndStep(sqlite3_stmt *statement, const QVariantList &values, QString *error) const;
    // Steps a prepared query to its end within the work a query may do.
    std::shared_ptr<const RecordTable>
    readRows(sqlite3_stmt *statement, QString *error,
             const std::function<void(std::shared_ptr<const RecordTable>)> &firstRow);
    bool fail(QString *error) const;

    sqlite3 *m_db = nullptr;
    Options m_options;
    mutable int m_errorCode = 0;
    qint64 m_memoVersion = -1;
    QHash<QString, std::weak_ptr<const RecordTable>> m_memo;
    QSet<QString> m_stopped;
};

} // namespace zorvatel::database
