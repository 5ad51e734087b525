#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorvatel::database {
class RecordTable;
}

namespace zorvatel::search {

// Finds the first row of a list whose shown value begins with what the user
// typed. The rows are in Czech order of that value.
//
// Case and the accents Czech treats as secondary do not count: "brno" finds
// "Brno", "usti" finds "Ústí nad Labem". When that finds nothing, č ř š ž are
// taken as c r s z as well, so "ceska" still reaches "Česká Lípa" and "zdar"
// "Žďár nad Sázavou"; of several such rows the first in the list wins.
class QuickSearch
{
public:
    enum class Match { Letters, Folded, None };
    struct Result
    {
        int row = -1;
        Match match = Match::None;
    };

    QuickSearch(std::shared_ptr<const database::RecordTable> rows, int column);
    ~QuickSearch();

    Result find(const QString &typed) const;

    // Folds a text for the second search: lower case, every accent dropped.
    static std::string fold(std::string_view utf8);

private:
    int findByLetters(const QByteArray &typed) const;
    int findFolded(const QByteArray &typed) const;
    void buildFoldedIndex() const;
    std::string_view value(int row) const;

    std::shared_ptr<const database::RecordTable> m_rows;
    int m_column;

    // The second search needs the rows in the order of their folded values,
    // and for any run of them the one that comes first in the list: a
    // permutation and a minimum tree over it, built on first use.
    mutable std::vector<uint32_t> m_foldedOrder;
    mutable std::vector<uint32_t> m_firstInRun;
};

} // namespace zorvatel::search
