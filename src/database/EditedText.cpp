#include "database/EditedText.h"

#include <algorithm>
#include <numeric>

namespace zorvatel::database {

namespace {

constexpr QChar separator = QChar::ParagraphSeparator;
constexpr QChar cr = u'\r';
constexpr QChar lf = u'\n';

// The stored text's line breaks as shown, and where each shown character
// begins in the stored text.
QString shownForm(const QString &stored, EditedText::Lines lines, QList<qsizetype> *storedAt)
{
    if (lines == EditedText::Lines::Single) {
        if (storedAt) {
            storedAt->resize(stored.size() + 1);
            std::iota(storedAt->begin(), storedAt->end(), qsizetype(0));
        }
        return stored;
    }
    QString shown;
    shown.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (storedAt)
            storedAt->append(i);
        const QChar c = stored.at(i);
        // The text box takes the two frame marks (noncharacters) for line
        // breaks too.
        if (c == cr || c == lf || c == u'\uFDD0' || c == u'\uFDD1') {
            if (c == cr && i + 1 < stored.size() && stored.at(i + 1) == lf)
                ++i;
            shown.append(separator);
        } else {
            shown.append(c);
        }
    }
    if (storedAt)
        storedAt->append(stored.size());
    return shown;
}

QString storedForm(QStringView shown, EditedText::Lines lines)
{
    QString stored;
    stored.reserve(shown.size());
    for (const QChar c : shown) {
        if (lines == EditedText::Lines::Multi && (c == separator || c == lf))
            stored.append(QStringLiteral("\r\n"));
        else
            stored.append(c);
    }
    return stored;
}

} // namespace

EditedText::EditedText(const QString &stored, const QString &shown, Lines lines)
    : m_stored(stored)
    , m_shown(shown)
    , m_lines(lines)
{
    QList<qsizetype> storedAt;
    if (shownForm(stored, lines, &storedAt) == shown)
        m_storedAt = std::move(storedAt);
}

QString EditedText::showable(const QString &stored, Lines lines)
{
    if (lines == Lines::Single)
        return stored;
    QString text = shownForm(stored, lines, nullptr);
    text.replace(separator, lf);
    return text;
}

QString EditedText::storedFor(const QString &shownNow) const
{
    if (shownNow == m_shown)
        return m_stored;
    if (m_storedAt.isEmpty())
        return storedForm(shownNow, m_lines);
    // The part that changed lies between what both texts begin and end with.
    const qsizetype shorter = std::min(m_shown.size(), shownNow.size());
    qsizetype head = 0;
    while (head < shorter && m_shown.at(head) == shownNow.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && m_shown.at(m_shown.size() - 1 - tail) == shownNow.at(shownNow.size() - 1 - tail))
        ++tail;
    const qsizetype storedHead = m_storedAt.at(head);
    const qsizetype storedTail = m_storedAt.at(m_shown.size() - tail);
    return m_stored.left(storedHead)
        + storedForm(QStringView(shownNow).mid(head, shownNow.size() - tail - head), m_lines)
        + m_stored.mid(storedTail);
}

} // namespace zorvatel::database
