#include "database/EditedText.h"

#include <algorithm>
#include <vector>

namespace zorvatel::database {

namespace {

constexpr QChar separator = QChar::ParagraphSeparator;
constexpr QChar replacement = QChar::ReplacementCharacter;
constexpr char cr = '\r';
constexpr char lf = '\n';

bool continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `s` (at most `left` bytes) and
// its code point; 0 when the bytes there are not valid UTF-8.
int sequenceAt(const unsigned char *s, qsizetype left, char32_t *code)
{
    const unsigned char b = s[0];
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (left < length || s[1] < low || s[1] > high)
        return 0;
    char32_t c = b & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if (!continuation(s[i]))
            return 0;
        c = (c << 6) | (s[i] & 0x3F);
    }
    *code = c;
    return length;
}

// The stored bytes as a box shows them, and where each shown character
// begins in the stored bytes (both halves of a surrogate pair at the start
// of their code point), with one past the end.
QString shownForm(const QByteArray &stored, EditedText::Lines lines, QList<qsizetype> *storedAt)
{
    QString shown;
    shown.reserve(stored.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(stored.constData());
    const qsizetype size = stored.size();
    const auto put = [&](QChar c, qsizetype at) {
        shown.append(c);
        if (storedAt)
            storedAt->append(at);
    };
    for (qsizetype i = 0; i < size;) {
        const qsizetype at = i;
        if (lines == EditedText::Lines::Multi && (bytes[i] == cr || bytes[i] == lf)) {
            i += bytes[i] == cr && i + 1 < size && bytes[i + 1] == lf ? 2 : 1;
            put(separator, at);
            continue;
        }
        char32_t code = 0;
        const int length = sequenceAt(bytes + i, size - i, &code);
        if (length == 0) {
            put(replacement, at); // a byte that is not UTF-8 shows as U+FFFD
            ++i;
            continue;
        }
        i += length;
        // The text box takes the two frame marks (noncharacters) for line
        // breaks too.
        if (lines == EditedText::Lines::Multi && (code == 0xFDD0 || code == 0xFDD1)) {
            put(separator, at);
        } else if (QChar::requiresSurrogates(code)) {
            put(QChar(QChar::highSurrogate(code)), at);
            put(QChar(QChar::lowSurrogate(code)), at);
        } else {
            put(QChar(char16_t(code)), at);
        }
    }
    if (storedAt)
        storedAt->append(size);
    return shown;
}

// One stretch of the shown text that an edit changed: [oldFrom, oldTo) of
// what was shown became [newFrom, newTo) of what is shown now.
struct Stretch
{
    qsizetype oldFrom, oldTo, newFrom, newTo;
};

// The stretches that turn `a` into `b`, the fewest characters changed
// (Myers' difference), in order; false when more than `most` characters
// differ.
bool changedStretches(QStringView a, QStringView b, int most, std::vector<Stretch> *stretches)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const qsizetype offset = most + 1;
    std::vector<qsizetype> v(size_t(2 * offset + 1), 0);
    // Each round's furthest points, kept for tracing the path back.
    std::vector<std::vector<qsizetype>> rounds;
    for (qsizetype d = 0; d <= most; ++d) {
        rounds.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
        for (qsizetype k = -d; k <= d; k += 2) {
            qsizetype x = k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)])
                ? v[size_t(offset + k + 1)]
                : v[size_t(offset + k - 1)] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x < n || y < m)
                continue;
            // Back from the end, one changed character a round.
            std::vector<Stretch> reversed;
            for (qsizetype round = d; round > 0; --round) {
                const std::vector<qsizetype> &before = rounds[size_t(round)];
                const auto at = [&](qsizetype kk) { return before[size_t(kk + round)]; };
                const qsizetype kk = x - y;
                const bool down = kk == -round || (kk != round && at(kk - 1) < at(kk + 1));
                const qsizetype previousX = at(down ? kk + 1 : kk - 1);
                const qsizetype previousY = previousX - (down ? kk + 1 : kk - 1);
                // One character taken from `b` (down) or left out of `a`,
                // then equal characters up to (x, y).
                const qsizetype stepX = down ? previousX : previousX + 1;
                reversed.push_back({previousX, stepX, previousY, stepX - kk});
                x = previousX;
                y = previousY;
            }
            for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
                if (!stretches->empty() && stretches->back().oldTo == it->oldFrom
                    && stretches->back().newTo == it->newFrom) {
                    stretches->back().oldTo = it->oldTo;
                    stretches->back().newTo = it->newTo;
                } else {
                    stretches->push_back(*it);
                }
            }
            return true;
        }
    }
    return false;
}

// A stretch widened where it would cut a surrogate pair in two.
void keepPairsWhole(QStringView a, QStringView b, std::vector<Stretch> *stretches)
{
    const auto lowAt = [](QStringView text, qsizetype i) {
        return i > 0 && i < text.size() && text[i].isLowSurrogate();
    };
    std::vector<Stretch> whole;
    for (Stretch s : *stretches) {
        if (lowAt(a, s.oldFrom) || lowAt(b, s.newFrom)) {
            --s.oldFrom;
            --s.newFrom;
        }
        if (lowAt(a, s.oldTo) || lowAt(b, s.newTo)) {
            ++s.oldTo;
            ++s.newTo;
        }
        if (!whole.empty() && whole.back().oldTo >= s.oldFrom) {
            whole.back().oldTo = s.oldTo;
            whole.back().newTo = s.newTo;
        } else {
            whole.push_back(s);
        }
    }
    *stretches = std::move(whole);
}

// How many characters an edit may change for its stretches to be told apart
// one by one; a larger edit is stored as one stretch from its first change to
// its last.
constexpr int mostTracedChanges = 400;

} // namespace

EditedText::EditedText(const QByteArray &stored, const QString &shown, Lines lines)
    : m_stored(stored)
    , m_shown(shown)
    , m_lines(lines)
{
    QList<qsizetype> storedAt;
    storedAt.reserve(stored.size() + 1);
    if (shownForm(stored, lines, &storedAt) == shown)
        m_storedAt = std::move(storedAt);
}

QString EditedText::showable(const QByteArray &stored, Lines lines)
{
    QString text = shownForm(stored, lines, nullptr);
    if (lines == Lines::Multi)
        text.replace(separator, QLatin1Char(lf));
    return text;
}

QByteArray EditedText::storedOf(qsizetype from, qsizetype to) const
{
    return m_stored.mid(m_storedAt.at(from), m_storedAt.at(to) - m_storedAt.at(from));
}

QByteArray EditedText::storedForm(QStringView typed) const
{
    QString stored;
    stored.reserve(typed.size());
    for (const QChar c : typed) {
        if (m_lines == Lines::Multi && (c == separator || c == QLatin1Char(lf)))
            stored.append(QStringLiteral("\r\n"));
        else
            stored.append(c);
    }
    return stored.toUtf8();
}

EditedText EditedText::changed(const QString &shownNow, qsizetype position, qsizetype removed, qsizetype added) const
{
    const QStringView before(m_shown);
    const QStringView after(shownNow);
    const bool told = !m_storedAt.isEmpty() && position >= 0 && removed >= 0 && added >= 0
        && position + removed <= before.size() && before.size() - removed + added == after.size()
        && before.left(position) == after.left(position)
        && before.mid(position + removed) == after.mid(position + added);
    if (!told)
        return EditedText(storedFor(shownNow), shownNow, m_lines);
    // A box may report more than it changed: what stayed the same at either
    // end of the stretch stays as stored.
    while (removed > 0 && added > 0 && before[position] == after[position]) {
        ++position;
        --removed;
        --added;
    }
    while (removed > 0 && added > 0 && before[position + removed - 1] == after[position + added - 1]) {
        --removed;
        --added;
    }
    std::vector<Stretch> stretches{{position, position + removed, position, position + added}};
    keepPairsWhole(before, after, &stretches);
    const Stretch &s = stretches.front();
    return EditedText(storedOf(0, s.oldFrom) + storedForm(after.mid(s.newFrom, s.newTo - s.newFrom))
                          + storedOf(s.oldTo, before.size()),
                      shownNow, m_lines);
}

QByteArray EditedText::storedFor(const QString &shownNow) const
{
    if (shownNow == m_shown)
        return m_stored;
    if (m_storedAt.isEmpty())
        return storedForm(shownNow);
    // The changes lie between what both texts begin and end with.
    const qsizetype shorter = std::min(m_shown.size(), shownNow.size());
    qsizetype head = 0;
    while (head < shorter && m_shown.at(head) == shownNow.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && m_shown.at(m_shown.size() - 1 - tail) == shownNow.at(shownNow.size() - 1 - tail))
        ++tail;
    const QStringView before = QStringView(m_shown).mid(head, m_shown.size() - tail - head);
    const QStringView after = QStringView(shownNow).mid(head, shownNow.size() - tail - head);
    std::vector<Stretch> stretches;
    if (!changedStretches(before, after, mostTracedChanges, &stretches))
        stretches = {{0, before.size(), 0, after.size()}};
    for (Stretch &s : stretches) {
        s.oldFrom += head;
        s.oldTo += head;
        s.newFrom += head;
        s.newTo += head;
    }
    keepPairsWhole(m_shown, shownNow, &stretches);

    QByteArray result;
    result.reserve(m_stored.size() + (shownNow.size() - m_shown.size()) * 3);
    qsizetype kept = 0;
    for (const Stretch &s : stretches) {
        result += storedOf(kept, s.oldFrom);
        result += storedForm(QStringView(shownNow).mid(s.newFrom, s.newTo - s.newFrom));
        kept = s.oldTo;
    }
    result += storedOf(kept, m_shown.size());
    return result;
}

} // namespace zorvatel::database
