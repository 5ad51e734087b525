#include "directories/CzechCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstdlib>
#include <cstdio>

namespace zorvatel::directories {

namespace {

int sqliteCompare(void *context, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *self = static_cast<const CzechCollation *>(context);
    return self->compare({static_cast<const char *>(a), static_cast<size_t>(lengthA)},
                         {static_cast<const char *>(b), static_cast<size_t>(lengthB)});
}

} // namespace

CzechCollation::CzechCollation()
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open("cs", &status);
    if (U_FAILURE(status) || !m_collator) {
        // Without ICU's data the program cannot order anything correctly;
        // there is nothing sensible to fall back to.
        std::fprintf(stderr, "zorvatel: cannot open the Czech collator: %s\n", u_errorName(status));
        std::abort();
    }
}

CzechCollation::~CzechCollation()
{
    ucol_close(m_collator);
}

const CzechCollation &CzechCollation::instance()
{
    static const CzechCollation collation;
    return collation;
}

int CzechCollation::compare(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(
        m_collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
        static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status))
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

bool CzechCollation::registerOn(sqlite3 *db) const
{
    return sqlite3_create_collation_v2(db, sqlName, SQLITE_UTF8, const_cast<CzechCollation *>(this),
                                       &sqliteCompare, nullptr)
        == SQLITE_OK;
}

} // namespace zorvatel::directories
