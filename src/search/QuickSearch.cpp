#include "search/QuickSearch.h"

#include "database/CzechCollation.h"
#include "database/RecordTable.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace zorvatel::search {

namespace {

// Latin letters with accents, U+00C0 to U+017F, to their bare lower-case
// letter; 0 where there is none.
constexpr char latinFold[] =
    // U+00C0..U+00FF
    "aaaaaaaceeeeiiii"
    "dnooooo\0ouuuuyts"
    "aaaaaaaceeeeiiii"
    "dnooooo\0ouuuuyty"
    // U+0100..U+017F
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "iiiijjkkklllllll"
    "lllnnnnnnnnnoooo"
    "oooorrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs";

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

} // namespace

QuickSearch::QuickSearch(std::shared_ptr<const database::RecordTable> rows, int column)
    : m_rows(std::move(rows))
    , m_column(column)
{
}

QuickSearch::~QuickSearch() = default;

std::string_view QuickSearch::value(int row) const
{
    return m_rows->cell(row, m_column);
}

std::string QuickSearch::fold(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            ++p;
            continue;
        }
        // Two-byte sequences cover U+0080..U+07FF, where the Latin letters are.
        if ((c & 0xE0) == 0xC0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
            const unsigned code = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            if (code >= 0xC0 && code <= 0x17F && latinFold[code - 0xC0] != '\0') {
                out += latinFold[code - 0xC0];
                p += 2;
                continue;
            }
        }
        // Anything else stays as it is.
        out += static_cast<char>(c);
        ++p;
    }
    return out;
}

QuickSearch::Result QuickSearch::find(const QString &typed) const
{
    if (m_column < 0 || m_rows->rowCount() == 0)
        return {};
    if (typed.isEmpty())
        return {0, Match::Letters}; // every value begins with nothing
    const QByteArray text = typed.toUtf8();
    if (const int row = findByLetters(text); row >= 0)
        return {row, Match::Letters};
    if (const int row = findFolded(text); row >= 0)
        return {row, Match::Folded};
    return {};
}

int QuickSearch::findByLetters(const QByteArray &typed) const
{
    // The list is in Czech order, so the keys of its letters never go down:
    // the first row at or above the prefix's lower bound is the one, if it
    // lies below the upper bound.
    const database::CzechCollation &czech = database::CzechCollation::instance();
    std::string lower;
    std::string upper;
    czech.prefixBounds({typed.constData(), static_cast<size_t>(typed.size())}, &lower, &upper);

    int first = 0;
    int count = m_rows->rowCount();
    while (count > 0) {
        const int half = count / 2;
        const int middle = first + half;
        if (std::strcmp(czech.primaryKey(value(middle)).c_str(), lower.c_str()) < 0) {
            first = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (first >= m_rows->rowCount())
        return -1;
    return std::strcmp(czech.primaryKey(value(first)).c_str(), upper.c_str()) < 0 ? first : -1;
}

void QuickSearch::buildFoldedIndex() const
{
    const int rows = m_rows->rowCount();
    std::vector<std::string> folded(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        folded[static_cast<size_t>(row)] = fold(value(row));
    m_foldedOrder.resize(static_cast<size_t>(rows));
    std::iota(m_foldedOrder.begin(), m_foldedOrder.end(), 0u);
    std::stable_sort(m_foldedOrder.begin(), m_foldedOrder.end(),
                     [&](uint32_t a, uint32_t b) { return folded[a] < folded[b]; });

    // A minimum tree: leaves at [n, 2n) hold the list rows in folded order,
    // each inner node the smaller of its two children.
    const size_t n = m_foldedOrder.size();
    m_firstInRun.assign(2 * n, 0);
    std::copy(m_foldedOrder.begin(), m_foldedOrder.end(), m_firstInRun.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = n - 1; i > 0; --i)
        m_firstInRun[i] = std::min(m_firstInRun[2 * i], m_firstInRun[2 * i + 1]);
}

int QuickSearch::findFolded(const QByteArray &typed) const
{
    if (m_foldedOrder.empty())
        buildFoldedIndex();
    const std::string prefix = fold({typed.constData(), static_cast<size_t>(typed.size())});

    // The rows whose folded value begins with the prefix form one run of the
    // folded order.
    const auto less = [&](uint32_t row, const std::string &key) { return fold(value(int(row))) < key; };
    const auto begin = std::lower_bound(m_foldedOrder.begin(), m_foldedOrder.end(), prefix, less);
    auto end = begin;
    {
        // The end of the run: the first row past it no longer begins with the prefix.
        auto first = begin;
        auto count = std::distance(begin, m_foldedOrder.end());
        while (count > 0) {
            const auto half = count / 2;
            const auto middle = first + half;
            if (startsWith(fold(value(int(*middle))), prefix)) {
                first = middle + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        end = first;
    }
    if (begin == end)
        return -1;

    // The smallest list row in the run.
    const size_t n = m_foldedOrder.size();
    size_t lo = static_cast<size_t>(begin - m_foldedOrder.begin()) + n;
    size_t hi = static_cast<size_t>(end - m_foldedOrder.begin()) + n;
    uint32_t best = UINT32_MAX;
    while (lo < hi) {
        if (lo & 1)
            best = std::min(best, m_firstInRun[lo++]);
        if (hi & 1)
            best = std::min(best, m_firstInRun[--hi]);
        lo /= 2;
        hi /= 2;
    }
    return static_cast<int>(best);
}

} // namespace zorvatel::search
