#pragma once

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

namespace zorvatel::directories {

class RecordTable;

// One SQLite connection on a database file, with the Czech collation
// registered. Sources that open the same file in the same mode share one
// connection; on a read-only connection they also share the rows of a query
// they all run, for as long as the file has not changed underneath.
class Database
{
public:
    struct Options
    {
        bool readOnly = true;
        bool exclusive = false;
    };

    // Opens (or joins) a connection. Never creates a missing file.
    static std::shared_ptr<Database> open(const QString &path, Options options, QString *error);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs a query to its end and returns its rows; null with an error text
    // when the file is not a database or the query is wrong.
    std::shared_ptr<const RecordTable> query(const QString &sql, QString *error);

    // Runs a statement that changes the file, with its values bound, never
    // pasted into the text. On an INSERT, *insertedId is the new row's key.
    bool execute(const QString &sql, const QStringList &values, qint64 *insertedId, QString *error);

    bool isReadOnly() const { return m_options.readOnly; }

private:
    Database(sqlite3 *db, Options options);
    bool dataVersion(qint64 *version) const;

    sqlite3 *m_db = nullptr;
    Options m_options;
    qint64 m_memoVersion = -1;
    QHash<QString, std::weak_ptr<const RecordTable>> m_memo;
};

} // namespace zorvatel::directories
