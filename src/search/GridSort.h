#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zorvatel::database {
class RecordTable;
}

namespace zorvatel::search {

// The grid's generic ascending order: a value that reads as a number compares
// as a number, any other as text in Czech order; empty cells come first, then
// numbers, then text. Rows that compare equal keep the order they had.
enum class CellKind : uint8_t { Empty = 1, Number = 2, Text = 3 };

// What a cell holds; a number is digits with an optional sign and an optional
// decimal point or comma ("451", "-2", "3,5"), blanks around it allowed.
CellKind classify(std::string_view cell, double *number);

// The rows of `order` (positions in the table) sorted by the columns, the
// first column the first key.
std::vector<uint32_t> sortRows(const database::RecordTable &table, const std::vector<uint32_t> &order,
                               const std::vector<int> &columns);

} // namespace zorvatel::search
