#include "directories/RecordText.h"

#include "directories/Catalogue.h"

#include <QMimeData>

namespace zorvatel::directories {

namespace RecordText {

namespace {

// A value on one line: each line break (CR LF, a lone CR or LF, the
// Unicode line and paragraph separators) as `lineBreak`, the characters in
// `escapedChars` behind a backslash, other control characters but tabs
// left out.
QString oneLine(const QString &value, QLatin1String lineBreak, QLatin1String escapedChars = {})
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (escapedChars.contains(c)) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
                ++i;
            out += lineBreak;
        } else if (c == u'\t' || c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    return out;
}

// A text value as vCard writes it: \ , ; escaped, line breaks as \n; a
// content line may hold no control character.
QString escaped(const QString &value)
{
    return oneLine(value, QLatin1String("\\n"), QLatin1String("\\,;"));
}

// A value as one line of plain text: a line break a space, other control
// characters (a terminal's escapes, a bell, NUL) left out.
QString plainLine(const QString &value)
{
    return oneLine(value, QLatin1String(" "));
}

// A content line folded after at most 75 octets, never inside a character.
QByteArray folded(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    int length = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(utf8.at(i)) & 0xC0) == 0x80;
        if (length >= 74 && !continuation) {
            out += "\r\n ";
            length = 1;
        }
        out += utf8.at(i);
        ++length;
    }
    return out + "\r\n";
}

QString valueOf(const Directory &directory, const QStringList &boxTexts, FieldRole role)
{
    for (qsizetype i = 0; i < directory.fields.size(); ++i) {
        if (directory.fields.at(i).role == role)
            return boxTexts.value(i).trimmed();
    }
    return {};
}

} // namespace

} // namespace RecordText

QString ShownRecord::value(FieldRole role) const
{
    return directory ? RecordText::valueOf(*directory, texts, role) : QString();
}

namespace RecordText {

QStringList lines(const Directory &directory, const QStringList &boxTexts)
{
    QStringList result;
    for (qsizetype i = 0; i < directory.fields.size(); ++i)
        result << directory.fields.at(i).caption + QLatin1Char(' ') + plainLine(boxTexts.value(i));
    return result;
}

QString noteName(const Directory &directory, const QStringList &boxTexts)
{
    QString shown;
    for (qsizetype i = 0; i < directory.fields.size(); ++i) {
        if (directory.fields.at(i).column == directory.listColumn)
            shown = boxTexts.value(i).trimmed();
    }
    return shown + QStringLiteral(" (") + directory.name + QLatin1Char(')');
}

QByteArray vCard(const Directory &directory, const QStringList &boxTexts)
{
    const auto value = [&](FieldRole role) { return valueOf(directory, boxTexts, role); };
    const QString name = value(FieldRole::Name);
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    card += folded(QStringLiteral("FN:") + escaped(name));
    // An office or a place, not a person: the name has no parts.
    card += folded(QStringLiteral("N:") + escaped(name) + QStringLiteral(";;;;"));
    if (directory.id != DirectoryId::Psc)
        card += folded(QStringLiteral("ORG:") + escaped(name));
    const QStringList address{value(FieldRole::Street), value(FieldRole::City), value(FieldRole::Region),
                              value(FieldRole::PostalCode)};
    if (!QString(address.join(QString())).isEmpty()) {
        card += folded(
            QStringLiteral("ADR;TYPE=WORK:;;%1;%2;%3;%4;Česká republika")
                .arg(escaped(address.at(0)), escaped(address.at(1)), escaped(address.at(2)), escaped(address.at(3))));
    }
    if (const QString telephone = value(FieldRole::Telephone); !telephone.isEmpty())
        card += folded(QStringLiteral("TEL;TYPE=WORK,VOICE:") + escaped(telephone));
    if (const QString fax = value(FieldRole::Fax); !fax.isEmpty())
        card += folded(QStringLiteral("TEL;TYPE=WORK,FAX:") + escaped(fax));
    if (const QString web = value(FieldRole::Web); !web.isEmpty())
        card += folded(QStringLiteral("URL:") + escaped(web));
    QStringList others;
    for (qsizetype i = 0; i < directory.fields.size(); ++i) {
        if (directory.fields.at(i).role == FieldRole::Other && !boxTexts.value(i).trimmed().isEmpty())
            others << directory.fields.at(i).caption + QLatin1Char(' ') + boxTexts.value(i).trimmed();
    }
    if (!others.isEmpty())
        card += folded(QStringLiteral("NOTE:") + escaped(others.join(QLatin1Char('\n'))));
    card += folded(QStringLiteral("CATEGORIES:") + escaped(directory.name));
    card += "END:VCARD\r\n";
    return card;
}

QMimeData *mimeData(const Directory &directory, const QStringList &boxTexts)
{
    auto *data = new QMimeData;
    data->setText(lines(directory, boxTexts).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QByteArray card = vCard(directory, boxTexts);
    data->setData(QStringLiteral("text/vcard"), card);
    // What older contacts programs look for.
    data->setData(QStringLiteral("text/x-vcard"), card);
    return data;
}

} // namespace RecordText

} // namespace zorvatel::directories
