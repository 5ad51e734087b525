#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

struct sqlite3;
struct UCollator;

namespace zorvatel::database {

// Czech alphabetical order: č after c, ch after h, ř after r, š after s, ž
// after z; other accents and letter case decide only between otherwise equal
// words. Registered on every database connection under the name CZECH, which
// the list columns of the directory database declare.
class CzechCollation
{
public:
    static constexpr const char *sqlName = "CZECH";

    // The process-wide collator; ICU collators are safe to share for comparing.
    static const CzechCollation &instance();

    int compare(std::string_view a, std::string_view b) const;
    bool registerOn(sqlite3 *db) const;

    // Appends the sort key of a text, its terminating zero included: keys
    // compared byte by byte (strcmp) give the Czech order.
    void appendSortKey(std::string_view utf8, std::string *key) const;
    // The same order as appendSortKey's keys, written many times faster from
    // a table of the characters Czech and other Latin-script text is made of
    // (derived from the collator itself). False, with nothing appended, when
    // the text holds a character outside that table; keys of the two kinds
    // must not be compared with each other.
    bool appendFastSortKey(std::string_view utf8, std::string *key) const;

    // The key of the letters alone: case and the accents that only break
    // ties (á é ě í ó ú ů ý ď ť ň) do not count; č ř š ž and ch still do.
    std::string primaryKey(std::string_view utf8) const;
    // Every text that begins with the prefix, letters alone counted, has a
    // primary key k with lower <= k < upper (by strcmp).
    void prefixBounds(std::string_view prefix, std::string *lower, std::string *upper) const;

    Q_DISABLE_COPY_MOVE(CzechCollation)

private:
    CzechCollation();
    ~CzechCollation();

    UCollator *m_collator = nullptr;
    UCollator *m_primary = nullptr;
};

} // namespace zorvatel::database
