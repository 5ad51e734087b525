#pragma once

#include "Csv.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvatel::data {

// A publisher's list as published: semicolon-separated, in windows-1250 or
// UTF-8 (with or without a byte-order mark), CR LF or LF line ends.
struct PublisherFile
{
    QString path;
    QStringList header;
    QList<CsvRecord> records;

    // The field of a column by its name; -1 without one.
    int column(const QString &name) const;
};

// Reads and decodes a publisher's file. An empty file, one in another
// encoding (UTF-16, or bytes that are no windows-1250 text) and a quote that
// never closes are problems.
bool readPublisherFile(const QString &path, PublisherFile *file, QList<Problem> *problems);

} // namespace zorvatel::data
