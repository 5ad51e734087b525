#pragma once

#include "Csv.h"
#include "Schema.h"

#include <QList>
#include <QStringList>

namespace zorvatel::data {

// The checked records of one table, each in the table's column order (ID last).
struct TableData
{
    const TableSpec *spec = nullptr;
    QList<QStringList> rows;
};

// Checks the records of a data file as read: the header names the table's
// columns, every record has all its fields, IDs are positive and unique,
// the list column is filled and codes are of their form. `fieldOf` gets,
// for each of the table's columns (ID last), its field in the file.
bool checkTableFile(const TableSpec &spec, const CsvFile &file, QList<int> *fieldOf, QList<Problem> *problems);

// Reads and checks one data file. Every problem found is reported, each with
// its file and line; false when there was any.
bool readTableData(const TableSpec &spec, const QString &path, TableData *data, QList<Problem> *problems);

// Builds the directory database from the data folder. The file is written
// under a temporary name and moved into place only when complete, so a failed
// build never leaves a half-written database behind.
bool buildDirectoryDatabase(const QString &dataFolder, const QString &outputPath, QList<Problem> *problems);

// Creates the empty notes database, unless one is already there: that file
// holds the user's own notes and is never replaced.
bool ensureNotesDatabase(const QString &path, QString *error);

// Takes a newer public file (the table's columns without ID, in any order)
// into a data file. A record that the data file already holds, by its natural
// key, keeps its ID; a new record gets an ID above every one the table has
// used (highest-ids.csv beside the data file). The data file is
// written anew with ID first and the records in the public file's order.
bool importPublicFile(const TableSpec &spec, const QString &publicPath, const QString &dataPath,
                      QList<Problem> *problems, int *kept = nullptr, int *added = nullptr);

} // namespace zorvatel::data
