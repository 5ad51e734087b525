#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zorvatel::database {

// A stored value as a text box shows it, and the value to store once the
// user has edited the box.
//
// The stored value is kept as the bytes the file holds. A multi-line box
// shows each line break of the stored text (CR LF, a lone CR or a lone LF,
// and the noncharacters U+FDD0 and U+FDD1, which it takes for breaks too)
// as one paragraph separator (U+2029); a byte that is not part of valid
// UTF-8 shows as U+FFFD; everything else shows as it is stored. An edit
// keeps every stretch the user did not change exactly as it was stored,
// however many places were edited, so line ends, characters the box cannot
// tell apart and bytes another program wrote survive; a line break the user
// types is stored as CR LF. Should the box show something other than
// expected, its whole text is stored.
class EditedText
{
public:
    enum class Lines { Single, Multi };

    EditedText() = default;
    // `shown` is what the box showed right after being given `stored`.
    EditedText(const QByteArray &stored, const QString &shown, Lines lines);

    // What a box is given to show the stored value.
    static QString showable(const QByteArray &stored, Lines lines);

    const QByteArray &stored() const { return m_stored; }
    // The value to store for what the box shows now.
    QByteArray storedFor(const QString &shownNow) const;
    // The same text after one edit the box reported: `removed` shown
    // characters at `position` replaced by `added` ones, giving `shownNow`.
    // Where one stretch could have gone as well as another (one of two
    // line breaks stored differently), the one the user took goes.
    EditedText changed(const QString &shownNow, qsizetype position, qsizetype removed, qsizetype added) const;

private:
    // The stored bytes of the shown characters [from, to).
    QByteArray storedOf(qsizetype from, qsizetype to) const;
    // The stored form of a stretch the user typed.
    QByteArray storedForm(QStringView typed) const;

    QByteArray m_stored;
    QString m_shown;
    Lines m_lines = Lines::Single;
    // Where each shown character begins in the stored bytes, and one past
    // the end; empty when the box showed something unexpected.
    QList<qsizetype> m_storedAt;
};

} // namespace zorvatel::database
