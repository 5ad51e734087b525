#include "search/GridSort.h"

#include "database/CzechCollation.h"
#include "database/PodBuffer.h"
#include "database/RecordTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <string>

namespace zorvatel::search {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Bytes that compare, as unsigned bytes, like the doubles they encode.
void appendNumber(double value, std::string *key)
{
    uint64_t bits = 0;
    if (value == 0)
        value = 0; // -0 sorts with 0
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
    for (int shift = 56; shift >= 0; shift -= 8)
        *key += static_cast<char>((bits >> shift) & 0xFF);
}

} // namespace

CellKind classify(std::string_view cell, double *number)
{
    size_t begin = 0;
    size_t end = cell.size();
    while (begin < end && isBlank(cell[begin]))
        ++begin;
    while (end > begin && isBlank(cell[end - 1]))
        --end;
    if (begin == end)
        return CellKind::Empty;
    const char lead = cell[begin];
    if (lead != '+' && lead != '-' && (lead < '0' || lead > '9'))
        return CellKind::Text; // most text is told at its first character

    std::string digits(cell.substr(begin, end - begin));
    size_t i = 0;
    if (digits[i] == '+' || digits[i] == '-')
        ++i;
    const size_t integerStart = i;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9')
        ++i;
    bool valid = i > integerStart;
    if (valid && i < digits.size() && (digits[i] == '.' || digits[i] == ',')) {
        digits[i] = '.';
        const size_t fractionStart = ++i;
        while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9')
            ++i;
        valid = i > fractionStart;
    }
    if (!valid || i != digits.size())
        return CellKind::Text;

    const char *first = digits.data() + (digits[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, digits.data() + digits.size(), value);
    if (result.ec != std::errc())
        return CellKind::Text;
    if (number)
        *number = value;
    return CellKind::Number;
}

std::vector<uint32_t> sortRows(const database::RecordTable &table, const std::vector<uint32_t> &order,
                               const std::vector<int> &columns)
{
    const database::CzechCollation &czech = database::CzechCollation::instance();
    const size_t rows = order.size();

    // One byte string per row that compares like the row: per column its kind
    // and its value's key, then the row's present position, so equal rows
    // keep their order.
    database::PodBuffer<char> keys;
    std::vector<uint32_t> ends(rows);
    std::string key;
    // Text keys come from the fast table where a column's text allows, else
    // from the collator; one column never mixes the two.
    std::vector<bool> fullCollator(columns.size(), false);
    for (bool complete = false; !complete;) {
        complete = true;
        keys.resize(0);
        for (size_t position = 0; position < rows && complete; ++position) {
            key.clear();
            const int row = static_cast<int>(order[position]);
            for (size_t k = 0; k < columns.size(); ++k) {
                const std::string_view cell = table.cell(row, columns[k]);
                double number = 0;
                const CellKind kind = classify(cell, &number);
                key += static_cast<char>(kind);
                if (kind == CellKind::Number) {
                    appendNumber(number, &key);
                } else if (kind == CellKind::Text) {
                    if (fullCollator[k]) {
                        czech.appendSortKey(cell, &key);
                    } else if (!czech.appendFastSortKey(cell, &key)) {
                        fullCollator[k] = true;
                        complete = false;
                        break;
                    }
                }
            }
            for (int shift = 24; shift >= 0; shift -= 8)
                key += static_cast<char>((position >> shift) & 0xFF);
            keys.append(key.data(), key.size());
            ends[position] = static_cast<uint32_t>(keys.size());
        }
    }

    const auto keyOf = [&](uint32_t position) {
        const uint32_t begin = position == 0 ? 0 : ends[position - 1];
        return std::string_view(keys.data() + begin, ends[position] - begin);
    };
    std::vector<uint32_t> positions(rows);
    std::iota(positions.begin(), positions.end(), 0u);
    std::sort(positions.begin(), positions.end(), [&](uint32_t a, uint32_t b) {
        const std::string_view x = keyOf(a);
        const std::string_view y = keyOf(b);
        const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        return c != 0 ? c < 0 : x.size() < y.size();
    });

    std::vector<uint32_t> sorted(rows);
    for (size_t i = 0; i < rows; ++i)
        sorted[i] = order[positions[i]];
    return sorted;
}

} // namespace zorvatel::search
