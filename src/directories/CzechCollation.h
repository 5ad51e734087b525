#pragma once

#include <string_view>

struct sqlite3;
struct UCollator;

namespace zorvatel::directories {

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

    CzechCollation(const CzechCollation &) = delete;
    CzechCollation &operator=(const CzechCollation &) = delete;

private:
    CzechCollation();
    ~CzechCollation();

    UCollator *m_collator = nullptr;
};

} // namespace zorvatel::directories
