/*
 * Provides Czech ordering through ICU, using a full-strength collator for comparisons and sort
 * keys and a primary-strength one for prefix bounds. It also supplies a comparison callback that
 * SQLite can register under sqlName. Sort keys come either from ICU or from FastKeys, a
 * table-driven builder that covers printable ASCII, Latin letters up to U+017F made of one base
 * letter and one accent, and the ch digraph; it returns false for any other text. The single
 * instance is built on first use and aborts the process if ICU cannot open the Czech collator.
 */
#include "database/CzechCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace zorvatel::database {

namespace {

int sqliteCompare(void *context, int lengthA, const void *a, int lengthB, const void *b)
{
    // The context is the collation passed in registerOn, and the texts SQLite hands over are not
    // NUL-terminated, which is why lengths are passed through explicitly.
    const auto *self = static_cast<const CzechCollation *>(context);
    return self->compare({static_cast<const char *>(a), static_cast<size_t>(lengthA)},
                         {static_cast<const char *>(b), static_cast<size_t>(lengthB)});
}

// UTF-8 to UTF-16 for the ICU calls that want it; ill-formed bytes become U+FFFD.
const UChar *toUtf16(std::string_view utf8, int32_t *length)
{
    // A UTF-8 sequence never yields more UTF-16 units than it has bytes, so size + 1 units always
    // suffice. The returned pointer stays valid until the next call on the same thread.
    thread_local std::vector<UChar> buffer;
    if (buffer.size() < utf8.size() + 1)
        buffer.resize(utf8.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // On a conversion failure, the text is treated as empty.
    if (U_FAILURE(status))
        *length = 0;
    return buffer.data();
}

void appendKey(const UCollator *collator, std::string_view utf8, std::string *key)
{
    int32_t length = 0;
    const UChar *text = toUtf16(utf8, &length);
    thread_local std::vector<uint8_t> buffer(256);
    // ICU reports the full key length even when the buffer is too short, so one retry at that size
    // suffices, and the appended key ends with a zero byte.
    int32_t needed = ucol_getSortKey(collator, text, length, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (needed > static_cast<int32_t>(buffer.size())) {
        buffer.resize(static_cast<size_t>(needed));
        needed = ucol_getSortKey(collator, text, length, buffer.data(), needed);
    }
    key->append(reinterpret_cast<const char *>(buffer.data()), static_cast<size_t>(needed));
}

// A collation element of the fast keys: one character, or "ch" in any case.
struct Element
{
    std::u16string text;
    uint8_t primary = 0;
    uint8_t secondary = 0;
    uint8_t tertiary = 0;
};

// Weights start at 2: 1 separates the levels and 0 ends the key.
constexpr uint8_t firstWeight = 2;

// Gives each covered character and each case form of ch three one-byte weights, so a key is built
// in a single pass without ICU. An empty element list turns the builder off.
class FastKeys
{
public:
    explicit FastKeys(const UCollator *collator);

    bool append(std::string_view utf8, std::string *key) const;

private:
    // A two-byte UTF-8 sequence decodes to a code below 0x800, and codes below 0x180 are looked up
    // directly in m_byCode.
    static constexpr char32_t tableSize = 0x180;
    static constexpr int16_t none = -1;
    // An index into m_contraction adds 2 for an uppercase C and 1 for an uppercase H, so Ch maps
    // to 2 and CH to 3.
    enum Contraction { ch, cH, Ch, CH, contractions };

    std::vector<Element> m_elements;
    std::array<int16_t, tableSize> m_byCode{};
    std::array<int16_t, contractions> m_contraction{};
};

int compareUtf16(const UCollator *collator, const std::u16string &a, const std::u16string &b)
{
    return ucol_strcoll(collator, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
}

FastKeys::FastKeys(const UCollator *collator)
{
    m_byCode.fill(none);
    m_contraction.fill(none);

    // The characters: printable ASCII, and the Latin letters of U+00C0 to
    // U+017F that are a base letter with one accent (those that expand to
    // several letters, such as ß or æ, stay with the full collator).
    std::vector<std::u16string> texts;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        texts.push_back(std::u16string(1, c));
    for (char16_t c = 0xC0; c < tableSize; ++c) {
        UChar decomposed[8];
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
        const int32_t length = unorm2_normalize(nfd, &c, 1, decomposed, 8, &status);
        // A character is kept when NFD gives exactly two units with an ASCII base letter, as in č,
        // which decomposes to c plus a combining caron.
        if (U_SUCCESS(status) && length == 2 && decomposed[0] < 0x7F)
            texts.push_back(std::u16string(1, c));
    }
    // ch is sorted as a single element, so its four case forms get weights of their own.
    for (const char16_t *pair : {u"ch", u"cH", u"Ch", u"CH"})
        texts.push_back(pair);

    // Ranked by the collator itself: the primary rank over all elements, the
    // secondary within equal primaries, the tertiary within equal secondaries.
    std::stable_sort(texts.begin(), texts.end(), [&](const std::u16string &a, const std::u16string &b) {
        return compareUtf16(collator, a, b) < 0;
    });
    UErrorCode status = U_ZERO_ERROR;
    UCollator *primary = ucol_open("cs", &status);
    UCollator *secondary = ucol_open("cs", &status);
    ucol_setStrength(primary, UCOL_PRIMARY);
    ucol_setStrength(secondary, UCOL_SECONDARY);
    // Each weight runs like a counter, where a new primary resets the secondary and tertiary and a
    // new secondary resets the tertiary. For a, A, á this gives (p,2,2), (p,2,3), (p,3,2).
    int p = firstWeight;
    int s = firstWeight;
    int t = firstWeight;
    bool fits = true;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            const std::u16string &before = texts[i - 1];
            if (compareUtf16(primary, before, texts[i]) != 0) {
                ++p;
                s = t = firstWeight;
            } else if (compareUtf16(secondary, before, texts[i]) != 0) {
                ++s;
                t = firstWeight;
            } else if (compareUtf16(collator, before, texts[i]) != 0) {
                ++t;
            }
        }
        // Once any weight passes 0xFF, the flag stays false for the rest of the loop.
        fits = fits && p <= 0xFF && s <= 0xFF && t <= 0xFF;
        m_elements.push_back({texts[i], static_cast<uint8_t>(p), static_cast<uint8_t>(s), static_cast<uint8_t>(t)});
    }
    ucol_close(primary);
    ucol_close(secondary);
    if (!fits) {
        m_elements.clear(); // more ranks than a byte holds: leave it all to the collator
        return;
    }
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const std::u16string &text = m_elements[i].text;
        const auto index = static_cast<int16_t>(i);
        if (text.size() == 1)
            m_byCode[text[0]] = index;
        else
            m_contraction[(text[0] == u'C' ? 2 : 0) + (text[1] == u'H' ? 1 : 0)] = index;
    }
}

bool FastKeys::append(std::string_view utf8, std::string *key) const
{
    if (m_elements.empty())
        return false;
    // The three levels of weights go into the key at once: primaries from
    // the start, secondaries after the first separator, tertiaries after the
    // second. A text never has more elements than bytes.
    const size_t start = key->size();
    // The buffer holds three runs of stride = size + 1 bytes each. Every element uses at least one
    // byte of text, so count never exceeds the size and each run fits.
    key->resize(start + 3 * utf8.size() + 3);
    char *out = key->data() + start;
    size_t count = 0;
    const size_t stride = utf8.size() + 1;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        char32_t code = *p;
        if (code < 0x80) {
            ++p;
        } else if ((code & 0xE0) == 0xC0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
            code = ((code & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            p += 2;
        } else {
            key->resize(start);
            return false;
        }
        if (code >= tableSize || m_byCode[code] == none) {
            key->resize(start);
            return false;
        }
        int16_t index = m_byCode[code];
        // A c or C followed by h or H becomes the contraction, and both bytes are consumed.
        if ((code == U'c' || code == U'C') && p < end && (*p == 'h' || *p == 'H')) {
            index = m_contraction[(code == U'C' ? 2 : 0) + (*p == 'H' ? 1 : 0)];
            ++p;
        }
        const Element &e = m_elements[size_t(index)];
        out[count] = static_cast<char>(e.primary);
        out[stride + count] = static_cast<char>(e.secondary);
        out[2 * stride + count] = static_cast<char>(e.tertiary);
        ++count;
    }
    // Close up the three runs: primaries, 1, secondaries, 1, tertiaries, 0.
    out[count] = '\x01';
    std::memmove(out + count + 1, out + stride, count);
    out[2 * count + 1] = '\x01';
    std::memmove(out + 2 * count + 2, out + 2 * stride, count);
    out[3 * count + 2] = '\0';
    key->resize(start + 3 * count + 3);
    return true;
}

} // namespace

CzechCollation::CzechCollation()
{
    UErrorCode status = U_ZERO_ERROR;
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
    // A function-local static is built once, on the first call, and its initialization is
    // thread-safe.
    static const CzechCollation collation;
    return collation;
}

int CzechCollation::compare(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(m_collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                     static_cast<int32_t>(b.size()), &status);
    // If ICU reports an error, the comparison falls back to the byte order of the UTF-8.
    if (U_FAILURE(status))
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

void CzechCollation::appendSortKey(std::string_view utf8, std::string *key) const
{
    appendKey(m_collator, utf8, key);
}

bool CzechCollation::appendFastSortKey(std::string_view utf8, std::string *key) const
{
    // The table is built from m_collator on the first call and is shared by every later call.
    static const FastKeys keys(m_collator);
    return keys.append(utf8, key);
}

std::string CzechCollation::primaryKey(std::string_view utf8) const
{
    std::string key;
    appendKey(m_primary, utf8, &key);
    return key;
}

void CzechCollation::prefixBounds(std::string_view prefix, std::string *lower, std::string *upper) const
{
    // The bounds come from the primary key, so case and accents are ignored when matching the
    // prefix.
    const std::string key = primaryKey(prefix);
    const auto bound = [&](UColBoundMode mode, std::string *out) {
        // The buffer starts as the key's size plus eight bytes, and because ucol_getBound reports
        // the size it needs, the loop retries at that size until the bound fits.
        out->resize(key.size() + 8);
        for (;;) {
            UErrorCode status = U_ZERO_ERROR;
            const int32_t needed =
                ucol_getBound(reinterpret_cast<const uint8_t *>(key.data()), -1, mode, 1,
                              reinterpret_cast<uint8_t *>(out->data()), static_cast<int32_t>(out->size()), &status);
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
    // This object is registered as the collation's context with no destructor, so it has to
    // outlive every use of the collation on db.
    return sqlite3_create_collation_v2(db, sqlName, SQLITE_UTF8, const_cast<CzechCollation *>(this), &sqliteCompare,
                                       nullptr)
        == SQLITE_OK;
}

} // namespace zorvatel::database
