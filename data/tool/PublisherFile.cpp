/*
 * Reads a publisher's semicolon-separated list whose encoding is not known beforehand. decode
 * refuses UTF-16 and any NUL byte, tries UTF-8, falls back to windows-1250 through ICU only when
 * there is no byte order mark, and rejects text holding control characters. readPublisherFile then
 * splits the text into a trimmed header and non-blank records, each with the line it starts on,
 * and PublisherFile::column finds a header name's index.
 */
#include "PublisherFile.h"

#include <unicode/ucnv.h>

#include <QFile>
#include <QStringDecoder>

#include <memory>

namespace zorvatel::data {

namespace {

// windows-1250 through ICU; empty with `ok` false where a byte is no
// character of it.
QString fromWindows1250(const QByteArray &bytes, bool *ok)
{
    UErrorCode status = U_ZERO_ERROR;
    // The unique_ptr closes the converter on every return.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1250", &status), &ucnv_close);
    if (U_FAILURE(status)) {
        *ok = false;
        return {};
    }
    // The stop callback turns an unmappable byte into an error instead of a substitute character.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // windows-1250 is a single-byte encoding, so each byte yields at most one UTF-16 unit, and
    // bytes.size() units are room enough.
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                                         bytes.constData(), int32_t(bytes.size()), &status);
    *ok = U_SUCCESS(status);
    text.truncate(*ok ? length : 0);
    return text;
}

// The text of a publisher's file, or why it is not one.
QString decode(const QByteArray &bytes, QString *why)
{
    // Any NUL byte is refused along with either UTF-16 byte order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0')) {
        *why = QStringLiteral("is in an unexpected encoding (UTF-16?); windows-1250 or UTF-8 is expected");
        return {};
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bom ? bytes.mid(3) : bytes);
    if (utf8.hasError()) {
        // A byte order mark declares UTF-8, so invalid bytes are then refused rather than retried
        // as windows-1250.
        if (bom) {
            *why = QStringLiteral("says it is UTF-8 but is not valid UTF-8");
            return {};
        }
        bool ok = false;
        // Without a mark, any invalid UTF-8 means the whole file is decoded again as windows-1250
        // from its raw bytes.
        text = fromWindows1250(bytes, &ok);
        if (!ok) {
            *why = QStringLiteral("is in an unexpected encoding: it is neither UTF-8 nor windows-1250");
            return {};
        }
    }
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        // Text that decodes but holds such characters is taken as read under the wrong encoding.
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7f && u <= 0x9f)) {
            *why = QStringLiteral("is in an unexpected encoding: it holds control characters");
            return {};
        }
    }
    return text;
}

} // namespace

int PublisherFile::column(const QString &name) const
{
    // Returns -1 when the header has no such column.
    return int(header.indexOf(name));
}

bool readPublisherFile(const QString &path, PublisherFile *file, QList<Problem> *problems)
{
    file->path = path;
    file->header.clear();
    file->records.clear();
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, problems))
        return false;
    // A file of only whitespace is refused before any decoding.
    if (bytes.trimmed().isEmpty()) {
        problems->append({path, 0, QStringLiteral("is empty")});
        return false;
    }
    QString why;
    const QString text = decode(bytes, &why);
    if (!why.isEmpty()) {
        problems->append({path, 0, why});
        return false;
    }

    // Semicolon-separated; a field may be quoted ("a;b", "" for a quote).
    CsvRecord record{1, {}};
    QString field;
    bool quoted = false;
    int line = 1;
    bool first = true;
    const auto endRecord = [&] {
        record.fields.append(field);
        field.clear();
        // A line that is one whitespace-only field counts as blank.
        const bool blank = record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
        // The first record, even a blank one, becomes the header; its names lose any U+FEFF and
        // surrounding spaces.
        if (first) {
            file->header = record.fields;
            for (QString &name : file->header)
                name = name.remove(QChar(0xfeff)).trimmed();
            first = false;
        } else if (!blank) {
            file->records.append(record);
        }
        // endRecord runs before line is incremented for the newline, so the next record starts at
        // line + 1.
        record = {line + 1, {}};
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // Quoting opens whenever the field is still empty.
            quoted = true;
        } else if (c == u';') {
            record.fields.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            // A CR right before an LF is skipped; a lone CR stays as field text.
            continue;
        } else if (c == u'\n') {
            endRecord();
            ++line;
        } else {
            field += c;
        }
    }
    if (quoted) {
        problems->append({path, record.line, QStringLiteral("has a quote that is never closed")});
        return false;
    }
    // A last line without a newline still ends its record.
    if (!field.isEmpty() || !record.fields.isEmpty())
        endRecord();
    // A file with a header only is refused.
    if (file->records.isEmpty()) {
        problems->append({path, 0, QStringLiteral("has a header but no records")});
        return false;
    }
    return true;
}

} // namespace zorvatel::data
