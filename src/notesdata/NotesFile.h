#pragma once

#include "database/Database.h"

#include <QString>

#include <memory>

namespace zorvatel::notesdata {

// The notes file as its keepers (saved records, the backup) use it: opened
// for writing the first time it is needed, and why the last call on it
// failed.
class NotesFile
{
public:
    // Why the last call failed.
    QString lastError() const { return m_error; }
    database::Failure lastFailure() const { return database::failureOf(m_errorCode, m_error); }

protected:
    explicit NotesFile(const QString &notesPath);
    ~NotesFile();
    Q_DISABLE_COPY_MOVE(NotesFile)

    // Opens the file if it is not open yet; false, with why, when it
    // cannot be.
    bool open();

    QString m_path;
    std::shared_ptr<database::Database> m_db;
    QString m_error;
    int m_errorCode = 0;
};

} // namespace zorvatel::notesdata
