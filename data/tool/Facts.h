#pragma once

#include "Csv.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace zorvatel::data {

// Facts the data folder keeps about its records besides the records:
//
//   data-dates.csv   table,date: the date of each table's source;
//   highest-ids.csv  table,highest_id: the highest ID each table has ever
//                    used, so that a removed record's ID is never given to
//                    another (saved records in users' notes point at IDs).
//
// Both are small CSV files in the data files' format.
using TableFacts = QMap<QString, QString>; // table -> value

inline const char *dataDatesFile = "data-dates.csv";
inline const char *highestIdsFile = "highest-ids.csv";

// Reads one of them; a missing file is empty for highest-ids.csv and a
// problem for data-dates.csv.
bool readTableFacts(const QString &path, const QString &valueColumn, bool required, TableFacts *facts,
                    QList<Problem> *problems);
// The file's content, sorted by table.
QByteArray tableFactsCsv(const QString &valueColumn, const TableFacts &facts);

// The dates of every directory table's source, checked: each table has one
// of the form yyyy-mm-dd.
bool readDataDates(const QString &dataFolder, QMap<QString, QDate> *dates, QList<Problem> *problems);

// Writes a file as PATH.part and renames it into place when complete.
bool writeWhole(const QString &path, const QByteArray &content, QList<Problem> *problems);
// Writes several files (path, content) so that all are replaced or none
// is: every one is written whole as PATH.part first, and only then are they
// put in place, those already put back as they were should one fail.
bool writeAllOrNone(const QList<QPair<QString, QByteArray>> &files, QList<Problem> *problems);

} // namespace zorvatel::data
