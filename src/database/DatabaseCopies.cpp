/*
 * Copies a whole SQLite database into another through SQLite's online backup, in both directions.
 * backupTo writes into a ".part" file beside the target and renames it only after the copy and the
 * close have succeeded, so the target name never holds a half-written copy. restoreFrom opens the
 * other file read-only and copies it over this connection's database. Both go through
 * copyDatabase, which leaves its result code in m_errorCode and its text in the caller's error.
 */
#include "database/Database.h"

#include <sqlite3.h>

#include <QFile>

// A database copied whole into another file, and back.

namespace zorvatel::database {

namespace {

// Copies one database into another, waiting a while for a lock held by
// someone else. The copy is made in one step, so it is one consistent state.
bool copyDatabase(sqlite3 *from, sqlite3 *to, int *errorCode, QString *error)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        *errorCode = sqlite3_extended_errcode(to);
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    int rc = SQLITE_OK;
    // A step of -1 copies every page at once. On BUSY or LOCKED it is retried every 50 ms until
    // 2000 ms have been waited, which is 41 attempts in all.
    for (int waited = 0;; waited += 50) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= 2000)
            break;
        sqlite3_sleep(50);
    }
    // The backup is finished on every path. Only the last step's SQLITE_DONE counts as a whole
    // copy.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return true;
    *errorCode = rc;
    if (error)
        *error = QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

} // namespace

bool Database::backupTo(const QString &path, QString *error)
{
    const QString part = path + QStringLiteral(".part");
    // Any file already under the .part name is removed first, so the copy goes into a new, empty
    // file.
    QFile::remove(part);
    sqlite3 *copy = nullptr;
    int rc = sqlite3_open_v2(part.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK && copyDatabase(m_db, copy, &m_errorCode, error);
    if (rc != SQLITE_OK) {
        m_errorCode = rc;
        if (error)
            *error = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (sqlite3_close(copy) != SQLITE_OK)
        ok = false;
    if (ok && !QFile::rename(part, path)) {
        ok = false;
        m_errorCode = SQLITE_CANTOPEN;
        if (error)
            *error = QStringLiteral("cannot name the copy %1").arg(path);
    }
    if (!ok)
        QFile::remove(part);
    return ok;
}

bool Database::restoreFrom(const QString &path, QString *error)
{
    QString openError;
    int openCode = 0;
    sqlite3 *source = connect(path, SQLITE_OPEN_READONLY, &openError, &openCode);
    if (!source) {
        m_errorCode = openCode;
        if (error)
            *error = openError;
        return false;
    }
    const bool ok = copyDatabase(source, m_db, &m_errorCode, error);
    sqlite3_close(source);
    return ok;
}

} // namespace zorvatel::database
