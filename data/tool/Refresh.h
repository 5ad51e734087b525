#pragma once

#include "Csv.h"
#include "PublisherFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zorvatel::data {

// Whose list a refresh reads, and which data file it brings up to date.
enum class Publisher {
    CeskaPosta, // parts of municipalities with their postal codes: psc.csv
    Cnb,        // the central bank's list of bank codes: banky.csv
};

struct RefreshOptions
{
    bool dryRun = false; // report only
    bool force = false;  // allow removing more than a small share of the rows
    QDate sourceDate;    // the date of the publisher's list; empty: the file's own date
};

// What a refresh did (or, in a dry run, would do) to the data file.
struct RefreshReport
{
    QString dataFile;
    int kept = 0;    // unchanged, with their IDs
    int changed = 0; // same record, a value the publisher gives changed
    QStringList added;
    QStringList returned; // listed again, with their former IDs and values
    QStringList removed;
    QStringList changedRows;
    QStringList unknownPostalCodes; // new postal codes no delivering office is known for

    // The report as printed: counts, then each new, removed and changed
    // record (the first 50 of each).
    QString toText() const;
};

// The most records a refresh may remove without --force: 2 % of them, and
// at least 3. Česká pošta's list loses well under 1 % of its parts of
// municipalities a year (0.5 % from 2021 to 2025) and the bank list a bank
// or two; a list cut short, or of another region, removes far more.
qsizetype mostRemoved(qsizetype records);

// The file beside a data file that keeps its retired records.
QString retiredFileName(const QString &dataFileName);

// Brings a data file of `dataFolder` up to date from a publisher's list.
// A record the publisher still lists keeps its ID and every column the
// publisher does not give; one no longer listed is removed from the data
// file and kept, with its ID and values, in the table's retired file
// (retired-psc.csv beside psc.csv); one listed again later comes back from
// there with its ID; a new one takes an ID above every ID the table has
// ever used (kept in highest-ids.csv). So an ID never changes meaning.
// The date of the table's source in data-dates.csv becomes the list's date.
// Bad input changes nothing and is reported; the files a run changes are
// replaced together or not at all.
bool refreshFromPublisher(Publisher publisher, const QString &publisherPath, const QString &dataFolder,
                          const RefreshOptions &options, RefreshReport *report, QList<Problem> *problems);

} // namespace zorvatel::data
