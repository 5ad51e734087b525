/*
 * Orders Czech text with ICU collators and plugs that order into SQLite. The one instance, made on
 * first use, holds a full-strength collator for comparing and sorting and a primary-strength one
 * whose keys ignore accents and case. SQLite reaches compare() through a plain function, while the
 * key helpers turn text into byte strings that sort, compared byte by byte, as the text does.
 * prefixBounds() turns a typed prefix into a key range holding every word that starts with it.
 */
#include "directories/CzechCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zorvatel::directories {

namespace {

// The function SQLite calls: context is the instance registerOn() passed, and both values come as
// UTF-8 with their lengths, not zero-terminated.
int sqliteCompare(void *context, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *self = static_cast<const CzechCollation *>(context);
    return self->compare({static_cast<const char *>(a), static_cast<size_t>(lengthA)},
                         {static_cast<const char *>(b), static_cast<size_t>(lengthB)});
}

// UTF-8 to UTF-16 for the ICU calls that want it; ill-formed bytes become U+FFFD.
const UChar *toUtf16(std::string_view utf8, int32_t *length)
{
    // One buffer per thread, grown and never shrunk; the pointer returned is good only until the
    // next call on the same thread. utf8.size() + 1 units suffice, as no UTF-8 byte yields more
    // than one UTF-16 unit.
    thread_local std::vector<UChar> buffer;
    if (buffer.size() < utf8.size() + 1)
        buffer.resize(utf8.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // On failure the text is treated as empty.
    if (U_FAILURE(status))
        *length = 0;
    return buffer.data();
}

void appendKey(const UCollator *collator, std::string_view utf8, std::string *key)
{
    int32_t length = 0;
    const UChar *text = toUtf16(utf8, &length);
    const size_t start = key->size();
    // A first guess of 64 bytes plus four per character; when ICU reports more, the string grows
    // to that size and the key is made again, so the loop takes at most two passes.
    key->resize(start + 64 + static_cast<size_t>(length) * 4);
    for (;;) {
        const int32_t capacity = static_cast<int32_t>(key->size() - start);
        const int32_t needed = ucol_getSortKey(collator, text, length,
                                               reinterpret_cast<uint8_t *>(key->data() + start), capacity);
        if (needed <= capacity) {
            key->resize(start + static_cast<size_t>(needed));
            return;
        }
        key->resize(start + static_cast<size_t>(needed));
    }
}

} // namespace

CzechCollation::CzechCollation()
{
    UErrorCode status = U_ZERO_ERROR;
    // Two collators for the same locale: this one at full strength, the other set to primary
    // strength so that only base letters count.
    m_collator = ucol_open("cs", &status);
    if (U_SUCCESS(status)) {
        m_primary = ucol_open("cs", &status);
        if (m_primary)
            ucol_setStrength(m_primary, UCOL_PRIMARY);
    }
    if (U_FAILURE(status) || !m_collator || !m_primary) {
        // Without ICU's data the program cannot order anything correctly;
        // there is nothing sensible to fall back to.
        std::fprintf(stderr, "zorvatel: cannot open the Czech collator: %s\n", u_errorName(status));
        std::abort();
    }
}

CzechCollation::~CzechCollation()
{
    ucol_close(m_primary);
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

void CzechCollation::appendSortKey(std::string_view utf8, std::string *key) const
{
    appendKey(m_collator, utf8, key);
}

std::string CzechCollation::primaryKey(std::string_view utf8) const
{
    std::string key;
    appendKey(m_primary, utf8, &key);
    return key;
}

void CzechCollation::prefixBounds(std::string_view prefix, std::string *lower, std::string *upper) const
{
    // The key comes from the primary collator, so case and accents of the prefix do not matter.
    const std::string key = primaryKey(prefix);
    const auto bound = [&](UColBoundMode mode, std::string *out) {
        out->resize(key.size() + 8);
        for (;;) {
            UErrorCode status = U_ZERO_ERROR;
            // A length of -1 tells ICU the key ends at its zero byte; 1 keeps only the primary
            // level, so the lower and long upper bounds enclose every string that begins with the
            // prefix, as ce spans both Cesta and cena.
            const int32_t needed = ucol_getBound(reinterpret_cast<const uint8_t *>(key.data()), -1, mode, 1,
                                                 reinterpret_cast<uint8_t *>(out->data()),
                                                 static_cast<int32_t>(out->size()), &status);
            if (needed <= static_cast<int32_t>(out->size())) {
                out->resize(static_cast<size_t>(needed));
                return;
            }
            out->resize(static_cast<size_t>(needed));
        }
    };
    bound(UCOL_BOUND_LOWER, lower);
    bound(UCOL_BOUND_UPPER_LONG, upper);
}

bool CzechCollation::registerOn(sqlite3 *db) const
{
    // The instance is the collation's context; no destructor is given, as the instance is static
    // and not SQLite's to free.
    return sqlite3_create_collation_v2(db, sqlName, SQLITE_UTF8, const_cast<CzechCollation *>(this),
                                       &sqliteCompare, nullptr)
        == SQLITE_OK;
}

} // namespace zorvatel::directories
