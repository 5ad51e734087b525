/*
 * Reads and writes the comma-separated data files and the whole-file input they start from.
 * readWholeFile refuses anything but a regular file within the size limit. readCsv then rejects
 * invalid UTF-8 by line, drops a leading byte order mark, and parses quoted fields into records
 * that keep the line each one starts on, taking the first non-blank record as the header.
 * appendCsvLine and csvLine write the same format back, and Problem carries the file, line and
 * message that every step reports.
 */
#include "Csv.h"

#include <QFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace zorvatel::data {

QString Problem::toString() const
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                    : QStringLiteral("%1: %2").arg(file, message);
}

namespace {

// The line of the first byte that is not valid UTF-8, or 0.
int firstInvalidUtf8Line(const QByteArray &bytes)
{
    // Each line is decoded on its own with a fresh decoder, so the first failing one names its
    // line; in UTF-8 the byte 0x0A only ever encodes a newline, so splitting there never cuts a
    // character.
    int line = 1;
    qsizetype lineStart = 0;
    // Running up to bytes.size() itself checks a last line that has no newline.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes.at(i) == '\n') {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder.decode(QByteArrayView(bytes).sliced(lineStart, i - lineStart));
            if (decoder.hasError())
                return line;
            ++line;
            lineStart = i + 1;
        }
    }
    return 0;
}

} // namespace

bool readWholeFile(const QString &path, QByteArray *bytes, QList<Problem> *problems)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        problems->append({path, 0, QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno)))});
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        problems->append({path, 0, QStringLiteral("is not a regular file")});
        return false;
    }
    if (status.st_size > largestInputFile) {
        // Shifting by 20 gives whole MiB, rounded down: a file of 300.5 MiB is reported as 300
        // against the limit of 256.
        problems->append({path, 0,
                          QStringLiteral("is %1 MiB, larger than the %2 MiB a list may have")
                              .arg(status.st_size >> 20)
                              .arg(largestInputFile >> 20)});
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        problems->append({path, 0, QStringLiteral("cannot be read: %1").arg(in.errorString())});
        return false;
    }
    // As large as it was found, no more: a file that grows meanwhile is
    // refused, not read without end.
    *bytes = in.read(qint64(status.st_size) + 1);
    // Reading one byte past the size found lets growth show: if stat saw 1000 bytes and 1001 are
    // read, the file grew and is refused.
    if (bytes->size() > status.st_size || in.error() != QFileDevice::NoError) {
        problems->append({path, 0, QStringLiteral("changed while it was read, or cannot be read whole")});
        return false;
    }
    return true;
}

bool readCsv(const QString &path, CsvFile *file, QList<Problem> *problems)
{
    file->path = path;
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, problems))
        return false;
    // This runs before decoding so the problem names the bad line rather than only the file.
    if (const int bad = firstInvalidUtf8Line(bytes)) {
        problems->append({path, bad, QStringLiteral("text is not valid UTF-8")});
        return false;
    }
    // A leading UTF-8 byte order mark is dropped so it does not become part of the first header
    // name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);

    QList<CsvRecord> records;
    CsvRecord record{1, {}};
    QString field;
    // A quote opens quoting only at the start of a field and only once per field; elsewhere it is
    // kept as text, and text after a closing quote joins the same field.
    bool quoted = false;
    bool fieldWasQuoted = false;
    int line = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one quote character.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Newlines inside a quoted field still count, so the next record's line stays
                // right.
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !fieldWasQuoted) {
            quoted = true;
            fieldWasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            record.fields.append(field);
            field.clear();
            fieldWasQuoted = false;
        } else if (c == QLatin1Char('\r')) {
            // CRLF line ends read like LF.
        } else if (c == QLatin1Char('\n')) {
            record.fields.append(field);
            records.append(record);
            field.clear();
            fieldWasQuoted = false;
            // Each record remembers the line it starts on.
            record = CsvRecord{++line, {}};
        } else {
            field += c;
        }
    }
    if (quoted) {
        problems->append({path, record.line, QStringLiteral("a quoted field is never closed")});
        return false;
    }
    // The last record is kept even without a final newline; fieldWasQuoted keeps a lone "" as a
    // record.
    if (!field.isEmpty() || !record.fields.isEmpty() || fieldWasQuoted) {
        record.fields.append(field);
        records.append(record);
    }
    // Blank lines carry nothing.
    records.removeIf([](const CsvRecord &r) { return r.fields.size() == 1 && r.fields.first().isEmpty(); });

    if (records.isEmpty()) {
        problems->append({path, 0, QStringLiteral("has no header line")});
        return false;
    }
    // The first remaining record, that is the first non-blank line, is the header.
    file->header = records.takeFirst().fields;
    file->records = records;
    return true;
}

void appendCsvLine(QByteArray *out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out->append(',');
        const QString &f = fields.at(i);
        // Only fields holding a comma, quote or newline are quoted, with their quotes doubled: a"b
        // is written as "a""b".
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))) {
            out->append('"');
            out->append(QString(f).replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8());
            out->append('"');
        } else {
            out->append(f.toUtf8());
        }
    }
    out->append('\n');
}

QByteArray csvLine(const QStringList &fields)
{
    QByteArray out;
    appendCsvLine(&out, fields);
    return out;
}

} // namespace zorvatel::data
