#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvatel::data {

// A problem in a data file, with where it is.
struct Problem
{
    QString file;
    int line = 0; // 0: the file as a whole
    QString message;

    QString toString() const;
};

struct CsvRecord
{
    int line = 0; // where the record starts
    QStringList fields;
};

struct CsvFile
{
    QString path;
    QStringList header;
    QList<CsvRecord> records;
};

// The largest file the tool reads: four times the largest list a publisher
// has been seen to publish at a million records, so that what is read, as
// bytes and as text, always fits in memory.
inline constexpr qint64 largestInputFile = qint64(256) << 20;

// The bytes of a regular file of at most largestInputFile bytes; anything
// else (a folder, a device, a pipe, a larger file) is refused at once,
// without being opened for reading.
bool readWholeFile(const QString &path, QByteArray *bytes, QList<Problem> *problems);

// Reads a comma-separated UTF-8 file (RFC 4180 quoting, first line the
// header). Rejects text that is not valid UTF-8 and unterminated quotes.
bool readCsv(const QString &path, CsvFile *file, QList<Problem> *problems);

// Writes fields quoted only where they need it, LF line ends.
QByteArray csvLine(const QStringList &fields);
void appendCsvLine(QByteArray *out, const QStringList &fields);

} // namespace zorvatel::data
