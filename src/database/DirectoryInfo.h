#pragma once

#include <QDate>
#include <QString>

namespace zorvatel::database {

// The directory file's own facts, a value under each key: the date of each
// directory's source ("datum_dat_PSC", yyyy-mm-dd) and of the data as a
// whole, the oldest of them ("datum_dat"). The tool that builds the file
// writes them; the program reads them.
struct DirectoryInfo
{
    static QString createTableSql();
    static QString insertSql(); // binds the key and the value
    static constexpr char dataDateKey[] = "datum_dat";
    static constexpr char sourceDatePrefix[] = "datum_dat_";

    // The data's date from the directory file; invalid when the file or the
    // fact cannot be read.
    static QDate readDataDate(const QString &directoryDatabase);

    // Whether there is a directory file the program can show: one the tool
    // built holds its data's date.
    enum class FileState { Usable, Missing, Empty, NotDirectory };
    static FileState check(const QString &directoryDatabase);
};

} // namespace zorvatel::database
