#pragma once

#include <QLatin1String>
#include <QString>

namespace zorvatel::notesdata {

// The notes file's tables and columns, under the names the file has always
// had. The notes window, records kept as notes, copies of the file and the
// tool that makes an empty file all take them from here.
struct NotesSchema
{
    // A note: its key (handed out by the file, never reused), name and text.
    static constexpr QLatin1String notes{"POZNAMKY"};
    static constexpr QLatin1String id{"ID"};
    static constexpr QLatin1String name{"NAZEV"};
    static constexpr QLatin1String text{"TEXT"};

    // A directory record kept as a note: the directory, the record's key,
    // the note, the order records were kept in, and the name and text the
    // program last wrote into the note (absent in files of older versions).
    static constexpr QLatin1String savedRecords{"ULOZENE_ZAZNAMY"};
    static constexpr QLatin1String savedDirectory{"ADRESAR"};
    static constexpr QLatin1String savedRecord{"ZAZNAM"};
    static constexpr QLatin1String savedNote{"POZNAMKA"};
    static constexpr QLatin1String savedOrder{"PORADI"};
    static constexpr QLatin1String savedName{"ZAPSANY_NAZEV"};
    static constexpr QLatin1String savedText{"ZAPSANY_TEXT"};

    // A statement with the names above in braces ("{notes}", "{id}",
    // "{savedRecords}", …) put in.
    static QString sql(const char *statement);

    static QString createNotesTableSql();
    static QString createSavedRecordsTableSql(); // when there is none yet
    // The columns a saved-records table of an older version lacks.
    static QString addSavedNameSql();
    static QString addSavedTextSql();
};

} // namespace zorvatel::notesdata
