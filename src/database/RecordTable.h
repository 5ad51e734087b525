#pragma once

#include "database/PodBuffer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace zorvatel::database {

// The rows of one query result, held in memory as UTF-8 text: every cell is a
// slice of one buffer. Immutable once read, so the sources of a window can
// share it.
//
// A table that a write made from another (a row changed, added or taken
// out) shares the rows read with it and holds only the rows written since,
// so that a write costs the written row, not a copy of every row.
class RecordTable : public std::enable_shared_from_this<RecordTable>
{
public:
    // Steps the prepared statement to its end. Returns null and sets the error
    // text when a step fails.
    // When given, firstRow gets a table of the first row alone as soon as
    // that row is read.
    using FirstRowHandler = std::function<void(std::shared_ptr<const RecordTable>)>;
    static std::shared_ptr<const RecordTable> read(sqlite3_stmt *statement, QString *error,
                                                   const FirstRowHandler &firstRow = {});
    static std::shared_ptr<const RecordTable> empty();
    // A table of the columns and the cells given row by row (as many as
    // there are columns to a row); null when they do not fit in one table.
    static std::shared_ptr<const RecordTable> fromCells(const QStringList &columns, const QList<QByteArray> &cells);
    // The same, of `rows` rows whose cells `cellAt` gives (each valid until
    // the next call), copied straight into the table.
    using CellSource = std::function<std::string_view(int row, int column)>;
    static std::shared_ptr<const RecordTable> fromCells(const QStringList &columns, int rows, const CellSource &cellAt);

    // Copies of a table with one row changed, added at the end, or taken
    // out: what a write did, without reading the whole table again. The
    // cells are given as UTF-8 text, one per column.
    std::shared_ptr<const RecordTable> withRowReplaced(int row, const QList<QByteArray> &cells) const;
    std::shared_ptr<const RecordTable> withRowAppended(const QList<QByteArray> &cells) const;
    std::shared_ptr<const RecordTable> withoutRow(int row) const;
    // A table of one of the rows alone.
    std::shared_ptr<const RecordTable> onlyRow(int row) const;
    // The first row whose cell in `column` is the whole number `key` as
    // SQLite writes it; -1 without one.
    int rowOfKey(int column, qint64 key) const;
    // Whether a row of this table and a row of another hold the same
    // columns and cells.
    bool sameRow(int row, const RecordTable &other, int otherRow) const;

    int rowCount() const { return m_rows; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const QStringList &columnNames() const { return m_columns; }
    // Exact, case-sensitive match, as bound column names are matched; -1 when absent.
    int columnIndex(const QString &name) const { return m_columns.indexOf(name); }

    std::string_view cell(int row, int column) const
    {
        if (!m_read)
            return ownCell(row, column);
        const int at = m_rowOf[static_cast<size_t>(row)];
        return at >= 0 ? m_read->ownCell(at, column) : ownCell(-1 - at, column);
    }
    // At most `longest` characters of a value, followed by "…" when it is
    // longer: what a list shows, so that a huge value costs no more to lay
    // out and paint than a long line.
    QString shownText(int row, int column, qsizetype longest) const;
    QString text(int row, int column) const
    {
        const std::string_view v = cell(row, column);
        return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
    }

private:
    // A cell of the rows this table holds itself.
    std::string_view ownCell(int row, int column) const
    {
        const size_t index = static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(column);
        const uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return {m_text.data() + begin, m_ends[index] - begin};
    }
    // Copies every row but `skip`, putting `cells` in place of `replace`
    // (or after the last row when replace is rowCount()).
    std::shared_ptr<const RecordTable> copy(int skip, int replace, const QList<QByteArray> *cells) const;
    // The same change as copy(), sharing the rows read.
    std::shared_ptr<const RecordTable> patched(int skip, int replace, const QList<QByteArray> *cells) const;
    void appendCell(const char *text, size_t size);

    QStringList m_columns;
    PodBuffer<char> m_text;
    PodBuffer<uint32_t> m_ends;
    int m_rows = 0;
    // In a table made by writes: the table read, which holds its cells
    // itself, and where each row is, as a row of it (0 and up) or as
    // -1 - a row of the rows written, which this table holds.
    std::shared_ptr<const RecordTable> m_read;
    std::vector<int> m_rowOf;
};

} // namespace zorvatel::database
