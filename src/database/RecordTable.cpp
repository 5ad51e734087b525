/*
 * Holds query results as one byte buffer of cell texts plus the end offset of each cell, read from
 * an SQLite statement or built from given cells, and gives out new immutable tables instead of
 * changing one. A table patched after reading shares the table it was read into and keeps only its
 * written rows itself. A map sends each of its rows either to a row of that read table (zero or
 * more) or to a written row (-1 for the first, -2 for the next). copy() rebuilds a table that
 * holds all its rows itself. Lookups compare cells as bytes, so keys are found by their decimal
 * text.
 */
#include "database/RecordTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>

namespace zorvatel::database {

// One empty table, built on the first call and shared by every caller after it.
std::shared_ptr<const RecordTable> RecordTable::empty()
{
    static const auto none = std::make_shared<const RecordTable>();
    return none;
}

std::shared_ptr<const RecordTable> RecordTable::fromCells(const QStringList &columns, const QList<QByteArray> &cells)
{
    // A divisor of at least one keeps an empty column list from dividing by zero; cells past the
    // last whole row are left out, e.g. 7 cells over 3 columns give 2 rows.
    const qsizetype perRow = std::max<qsizetype>(columns.size(), 1);
    if (cells.size() / perRow > std::numeric_limits<int>::max())
        return nullptr;
    return fromCells(columns, int(cells.size() / perRow), [&](int row, int column) {
        const QByteArray &cell = cells.at(row * columns.size() + column);
        return std::string_view(cell.constData(), size_t(cell.size()));
    });
}

std::shared_ptr<const RecordTable> RecordTable::fromCells(const QStringList &columns, int rows,
                                                          const CellSource &cellAt)
{
    auto table = std::make_shared<RecordTable>();
    table->m_columns = columns;
    if (columns.isEmpty())
        return table;
    // Row after row, column after column, so cell (row, column) is entry row * columns + column of
    // the ends; null as soon as the text would pass what a 32-bit end offset can hold.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns.size(); ++column) {
            const std::string_view cell = cellAt(row, column);
            if (table->m_text.size() + cell.size() > std::numeric_limits<uint32_t>::max())
                return nullptr;
            table->appendCell(cell.data(), cell.size());
        }
    }
    table->m_rows = rows;
    return table;
}

void RecordTable::appendCell(const char *text, size_t size)
{
    // Each cell's end is the text size after it; its start is the previous cell's end, or 0 for
    // the first cell.
    m_text.append(text, size);
    m_ends.push_back(static_cast<uint32_t>(m_text.size()));
}

std::shared_ptr<const RecordTable> RecordTable::patched(int skip, int replace, const QList<QByteArray> *cells) const
{
    // Written rows are held until they weigh as much as a fair part of the
    // rows read; then the table is copied whole, and holds its rows itself.
    const size_t columns = static_cast<size_t>(columnCount());
    // Written rows held so far: the cells of this table's own text, divided by the column count.
    const size_t written = columns == 0 ? 0 : m_ends.size() / columns;
    // With 1000 rows read, the patch after the 125th written row copies the table whole; while
    // fewer than 64 rows are written, it is never copied.
    if (columns == 0 || (m_read && (written >= 64 && written * 8 >= static_cast<size_t>(m_read->m_rows))))
        return copy(skip, replace, cells);

    auto table = std::make_shared<RecordTable>();
    table->m_columns = m_columns;
    // Already a patched table: the new one shares the same read table and starts from a copy of
    // the map and of the written rows.
    if (m_read) {
        table->m_read = m_read;
        table->m_rowOf = m_rowOf;
        table->m_text.append(m_text.data(), m_text.size());
        table->m_ends.append(m_ends.data(), m_ends.size());
    } else {
        // First patch of a table that holds its rows: that table becomes the read table, and each
        // row maps to itself.
        table->m_read = shared_from_this();
        table->m_rowOf.resize(static_cast<size_t>(m_rows));
        std::iota(table->m_rowOf.begin(), table->m_rowOf.end(), 0);
    }
    // The skipped row leaves the map, so every row after it moves up by one.
    if (skip >= 0)
        table->m_rowOf.erase(table->m_rowOf.begin() + skip);
    if (cells) {
        size_t extra = 0;
        for (const QByteArray &cell : *cells)
            extra += static_cast<size_t>(cell.size());
        if (table->m_text.size() + extra > std::numeric_limits<uint32_t>::max())
            return nullptr;
        // Written rows are named by negative numbers, after those already held: the first is -1,
        // the next -2.
        const int at = -1 - static_cast<int>(table->m_ends.size() / columns);
        for (size_t c = 0; c < columns; ++c) {
            const QByteArray cell = cells->value(int(c));
            table->appendCell(cell.constData(), static_cast<size_t>(cell.size()));
        }
        // A replace equal to the old row count appends; any other value overwrites that row's
        // entry, e.g. replacing row 5 of 100 read rows sets its entry to -1 and keeps 100 rows.
        if (replace == m_rows)
            table->m_rowOf.push_back(at);
        else
            table->m_rowOf[static_cast<size_t>(replace)] = at;
    }
    table->m_rows = static_cast<int>(table->m_rowOf.size());
    return table;
}

std::shared_ptr<const RecordTable> RecordTable::copy(int skip, int replace, const QList<QByteArray> *cells) const
{
    if (m_read) {
        // Row by row, from wherever each is held.
        auto table = std::make_shared<RecordTable>();
        table->m_columns = m_columns;
        // Up to and including m_rows, so that a replace equal to the row count adds its cells
        // after the last row.
        for (int row = 0; row <= m_rows; ++row) {
            if (cells && row == replace) {
                for (int c = 0; c < columnCount(); ++c) {
                    const QByteArray cell = cells->value(c);
                    table->appendCell(cell.constData(), static_cast<size_t>(cell.size()));
                }
            } else if (row < m_rows && row != skip) {
                for (int c = 0; c < columnCount(); ++c) {
                    const std::string_view value = cell(row, c);
                    table->appendCell(value.data(), value.size());
                }
            } else {
                continue;
            }
            // Checked after each row, so the result is null once the copied text would not fit
            // 32-bit offsets.
            if (table->m_text.size() > std::numeric_limits<uint32_t>::max())
                return nullptr;
            ++table->m_rows;
        }
        return table;
    }

    auto table = std::make_shared<RecordTable>();
    table->m_columns = m_columns;
    const size_t columns = static_cast<size_t>(columnCount());
    size_t extra = 0;
    if (cells) {
        for (const QByteArray &cell : *cells)
            extra += static_cast<size_t>(cell.size());
    }
    if (m_text.size() + extra > std::numeric_limits<uint32_t>::max())
        return nullptr;
    // Without columns there is no text to move, and only the row count follows the skip and the
    // append.
    if (columns == 0) {
        // Rows of no cells: only their number changes.
        table->m_rows = m_rows - (skip >= 0 ? 1 : 0) + (cells && replace == m_rows ? 1 : 0);
        return table;
    }
    const auto putCells = [&] {
        for (size_t c = 0; c < columns; ++c) {
            const QByteArray cell = cells->value(int(c));
            table->appendCell(cell.constData(), static_cast<size_t>(cell.size()));
        }
        ++table->m_rows;
    };
    // The rows before the one left out or replaced (or all of them) are
    // copied as they are, those after it with their ends moved: in bulk,
    // so that a written row costs a copy of memory, not a pass per cell.
    const int gone = skip >= 0 ? skip : (replace >= 0 && replace < m_rows ? replace : m_rows);
    // With 3 columns and 10 rows, skipping row 4 copies cells 0 to 11 as they are, then cells 15
    // to 29 with each end lowered by the length of row 4's text, leaving 4 + 10 - 4 - 1 = 9 rows.
    const size_t cut = static_cast<size_t>(gone) * columns;
    const uint32_t textCut = cut == 0 ? 0 : m_ends[cut - 1];
    table->m_text.append(m_text.data(), textCut);
    table->m_ends.append(m_ends.data(), cut);
    table->m_rows = gone;
    // A row replaced inside the range goes where the old row was.
    if (cells && replace == gone && gone < m_rows)
        putCells();
    if (gone < m_rows) {
        const size_t after = cut + columns;
        const uint32_t textAfter = m_ends[after - 1];
        const uint32_t base = static_cast<uint32_t>(table->m_text.size());
        table->m_text.append(m_text.data() + textAfter, m_text.size() - textAfter);
        const size_t first = table->m_ends.size();
        table->m_ends.append(m_ends.data() + after, m_ends.size() - after);
        for (size_t i = first; i < table->m_ends.size(); ++i)
            table->m_ends[i] = table->m_ends[i] - textAfter + base;
        table->m_rows += m_rows - gone - 1;
    }
    // An append comes last, after every old row.
    if (cells && replace == m_rows)
        putCells();
    return table;
}

std::shared_ptr<const RecordTable> RecordTable::withRowReplaced(int row, const QList<QByteArray> &cells) const
{
    // Null for a row outside the table, so callers can fall back to reading the rows again.
    return row >= 0 && row < m_rows ? patched(-1, row, &cells) : nullptr;
}

std::shared_ptr<const RecordTable> RecordTable::withRowAppended(const QList<QByteArray> &cells) const
{
    return patched(-1, m_rows, &cells);
}

QString RecordTable::shownText(int row, int column, qsizetype longest) const
{
    const std::string_view value = cell(row, column);
    // At most four bytes a character; a character cut in two is dropped.
    const size_t bytes = std::min(value.size(), size_t(longest) * 4);
    QString text = QString::fromUtf8(value.data(), qsizetype(bytes));
    if (text.size() > longest || bytes < value.size())
        text = text.left(longest) + QChar(0x2026);
    return text;
}

std::shared_ptr<const RecordTable> RecordTable::onlyRow(int row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    QList<QByteArray> cells;
    for (int c = 0; c < columnCount(); ++c) {
        const std::string_view value = cell(row, c);
        cells << QByteArray(value.data(), qsizetype(value.size()));
    }
    // Built on a fresh empty table whose row count is 0, so replace 0 appends the copied cells as
    // its single row.
    auto table = std::make_shared<RecordTable>();
    table->m_columns = m_columns;
    return table->copy(-1, 0, &cells);
}

int RecordTable::rowOfKey(int column, qint64 key) const
{
    if (column < 0 || column >= columnCount())
        return -1;
    // Only a cell holding the key's plain decimal text matches, the form read() gives integers;
    // each row is scanned, and the first match wins.
    const QByteArray wanted = QByteArray::number(key);
    const std::string_view text(wanted.constData(), size_t(wanted.size()));
    for (int row = 0; row < m_rows; ++row) {
        if (cell(row, column) == text)
            return row;
    }
    return -1;
}

bool RecordTable::sameRow(int row, const RecordTable &other, int otherRow) const
{
    // Tables whose column names or their order differ never hold the same row; cells are compared
    // byte for byte.
    if (row < 0 || row >= m_rows || otherRow < 0 || otherRow >= other.m_rows || m_columns != other.m_columns)
        return false;
    for (int c = 0; c < columnCount(); ++c) {
        if (cell(row, c) != other.cell(otherRow, c))
            return false;
    }
    return true;
}

std::shared_ptr<const RecordTable> RecordTable::withoutRow(int row) const
{
    // Null for a row outside the table; otherwise the row leaves the map and the rows after it
    // move up.
    return row >= 0 && row < m_rows ? patched(row, -1, nullptr) : nullptr;
}

std::shared_ptr<const RecordTable> RecordTable::read(sqlite3_stmt *statement, QString *error,
                                                     const FirstRowHandler &firstRow)
{
    auto table = std::make_shared<RecordTable>();
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c)
        table->m_columns.append(QString::fromUtf8(sqlite3_column_name(statement, c)));

    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        // Any step result other than a row or done ends the read with SQLite's message and no
        // table.
        if (rc != SQLITE_ROW) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
            return nullptr;
        }
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
                // Keys and other whole numbers: written here, sparing SQLite
                // a conversion to text and an allocation for every row.
                char digits[24];
                // 24 bytes cover the longest 64-bit integer, which is 20 characters including its
                // sign.
                const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, c)).ptr;
                table->m_text.append(digits, static_cast<size_t>(end - digits));
            } else {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                const int bytes = sqlite3_column_bytes(statement, c);
                // A NULL gives a null pointer and is stored as an empty cell, so it cannot be told
                // apart from empty text.
                table->m_text.append(value, value ? static_cast<size_t>(bytes) : 0);
            }
            if (table->m_text.size() > std::numeric_limits<uint32_t>::max()) {
                if (error)
                    *error = QStringLiteral("result too large");
                return nullptr;
            }
            table->m_ends.push_back(static_cast<uint32_t>(table->m_text.size()));
        }
        ++table->m_rows;
        // Once, after the first row: the handler gets a copy that holds just that row, while
        // stepping goes on for the rest.
        if (firstRow && table->m_rows == 1)
            firstRow(table->copy(-1, -1, nullptr));
    }
    return table;
}

} // namespace zorvatel::database
