/*
 * Opens the notes database for writing when first needed, then keeps the handle and the reason for
 * any failure.
 */
#include "notesdata/NotesFile.h"

namespace zorvatel::notesdata {

NotesFile::NotesFile(const QString &notesPath)
    : m_path(notesPath)
{
}

NotesFile::~NotesFile() = default;

bool NotesFile::open()
{
    m_error.clear();
    m_errorCode = 0;
    if (!m_db)
        m_db = database::Database::open(m_path, database::Database::Options().writable(), &m_error, &m_errorCode);
    return m_db != nullptr;
}

} // namespace zorvatel::notesdata
