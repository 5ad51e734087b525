#pragma once

#include <QList>
#include <QString>

namespace zorvatel::database {

// A stored value as a text box shows it, and the value to store once the
// user has edited the box.
//
// A multi-line box shows each line break of the stored text (CR LF, a lone
// CR or a lone LF, and the noncharacters U+FDD0 and U+FDD1, which it takes
// for breaks too) as one paragraph separator (U+2029); everything else
// shows as it is stored. An edit keeps the stored text's stretches before
// and after the part the user changed exactly as they were, so line ends and
// characters the box cannot tell apart survive; a line break the user types
// is stored as CR LF. Should the box show something other than expected,
// its whole text is stored.
class EditedText
{
public:
    enum class Lines { Single, Multi };

    EditedText() = default;
    // `shown` is what the box showed right after being given `stored`.
    EditedText(const QString &stored, const QString &shown, Lines lines);

    // What a box is given to show the stored value.
    static QString showable(const QString &stored, Lines lines);

    const QString &stored() const { return m_stored; }
    // The value to store for what the box shows now.
    QString storedFor(const QString &shownNow) const;

private:
    QString m_stored;
    QString m_shown;
    Lines m_lines = Lines::Single;
    // Where each shown character begins in the stored text, and one past the
    // end; empty when the box showed something unexpected.
    QList<qsizetype> m_storedAt;
};

} // namespace zorvatel::database
