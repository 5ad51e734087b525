/*
 * Builds, for each source table, one folded string of all its rows and a sorted index of where
 * every word starts, then answers multi-word prefix queries over them. The constructor folds each
 * row's cells except the key, records where each row ends and calls indexWords. find splits the
 * typed text with words and, for each source, searchSource either walks the rows of the rarest
 * word through searchRows or scans the text for the longest word and checks each hit's row for the
 * rest. highlights and shownText serve the view that lists the rows found; nothing is changed
 * after construction.
 */
#include "search/TextSearch.h"

#include "database/RecordTable.h"
#include "search/QuickSearch.h"

#include <algorithm>
#include <cstring>

namespace zorvatel::search {

namespace {

// Looked up by name in every source; that column is neither searched nor shown.
const QString keyColumnName = QStringLiteral("ID");

// Folded text is lower-case ASCII where it was Latin; any other byte of
// UTF-8 belongs to a letter of some other script and so to a word too.
bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Digits count as word bytes, so numbers are searchable words too.
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u >= 0x80;
}

bool isWordChar(QChar c)
{
    // The QChar counterpart of isWordByte, for highlights, which works on UTF-16 text rather than
    // UTF-8 bytes.
    return c.isLetterOrNumber() || c.unicode() >= 0x80;
}

bool beginsWord(const char *text, size_t at, size_t from)
{
    // A hit at `from`, the start of the range searched, counts as a word start whatever byte comes
    // before it.
    return at == from || !isWordByte(text[at - 1]);
}

// Whether the word begins a word somewhere in text[from, to).
bool hasWordStart(const char *text, size_t from, size_t to, const std::string &word)
{
    size_t at = from;
    while (at + word.size() <= to) {
        // memmem only looks in [at, to), so a hit never runs past the row's end into the next row.
        const void *hit = memmem(text + at, to - at, word.data(), word.size());
        if (!hit)
            return false;
        const size_t found = static_cast<size_t>(static_cast<const char *>(hit) - text);
        if (beginsWord(text, found, from))
            return true;
        // A hit inside a word does not end the search; it resumes one byte later. Example: in
        // "brno nove", "no" is first found at 2 after 'r', then at 5 after the space, which is a
        // word start.
        at = found + 1;
    }
    return false;
}

// The word that begins at `at`: word bytes up to the next other byte.
std::string_view wordAt(const std::string &text, size_t at)
{
    size_t end = at;
    // Stops at the column separator '\x1f', a space or the row's '\n', none of which is a word
    // byte.
    while (end < text.size() && isWordByte(text[end]))
        ++end;
    return {text.data() + at, end - at};
}

// The first eight bytes of a word as a number that orders as the bytes do;
// a shorter word is padded with zeros, which no word holds.
uint64_t headOf(std::string_view word)
{
    uint64_t head = 0;
    // Example: "brno" gives 0x62726E6F00000000; for a longer word only the first eight bytes count
    // here, and beyondHead compares the rest.
    for (size_t i = 0; i < 8 && i < word.size(); ++i)
        head |= uint64_t(static_cast<unsigned char>(word[i])) << (56 - 8 * i);
    return head;
}

// A word's place among words: by its head, then by the rest.
std::string_view beyondHead(std::string_view word)
{
    return word.size() > 8 ? word.substr(8) : std::string_view();
}

// A source is searched through its index when the rarest typed word
// begins at most one word in this many rows; otherwise one pass over the
// text costs less than sorting the rows the word is in.
constexpr size_t rowsPerIndexedHit = 16;

} // namespace

// Appends a WordStart for every word of every row, then sorts them so that words sharing a prefix
// stand together; text and rowEnds must be complete before this runs.
void TextSearch::indexWords(Folded *folded)
{
    const std::string &text = folded->text;
    size_t start = 0;
    for (uint32_t row = 0; row < folded->rowEnds.size(); ++row) {
        const size_t end = folded->rowEnds[row];
        for (size_t at = start; at < end; ++at) {
            // A word starts at a word byte that begins the row or follows a non-word byte.
            if (isWordByte(text[at]) && (at == start || !isWordByte(text[at - 1])))
                folded->words.push_back({headOf(wordAt(text, at)), static_cast<uint32_t>(at), row});
        }
        start = end;
    }
    // Heads settle most comparisons cheaply; only words with the same first eight bytes compare
    // their rests as strings.
    std::sort(folded->words.begin(), folded->words.end(), [&text](const WordStart &a, const WordStart &b) {
        if (a.head != b.head)
            return a.head < b.head;
        return beyondHead(wordAt(text, a.offset)) < beyondHead(wordAt(text, b.offset));
    });
}

// Narrows the sorted index in up to two steps: to the words whose head lies between the prefix's
// head and that head with its unused low bytes all set, then, for prefixes longer than eight
// bytes, to those whose rest begins with the prefix's rest.
std::pair<size_t, size_t> TextSearch::wordsBeginning(const Folded &folded, const std::string &prefix)
{
    const std::string_view wanted(prefix);
    const uint64_t head = headOf(wanted);
    // Every word whose head begins as the prefix's does.
    const uint64_t last = wanted.size() >= 8 ? head : head | (~uint64_t(0) >> (8 * wanted.size()));
    const auto begin = std::lower_bound(folded.words.begin(), folded.words.end(), head,
                                        [](const WordStart &w, uint64_t h) { return w.head < h; });
    auto end =
        std::upper_bound(begin, folded.words.end(), last, [](uint64_t h, const WordStart &w) { return h < w.head; });
    auto first = begin;
    if (wanted.size() > 8) {
        // Among the words of that head, those whose rest begins as the
        // prefix's rest.
        const std::string_view rest = beyondHead(wanted);
        const auto restOf = [&folded, &rest](const WordStart &w) {
            return beyondHead(wordAt(folded.text, w.offset)).substr(0, rest.size());
        };
        // Each rest cut to the length of the prefix's rest stays in sorted order, so both bounds
        // are binary searches within [begin, end).
        first =
            std::lower_bound(begin, end, rest, [&](const WordStart &w, std::string_view r) { return restOf(w) < r; });
        end = std::upper_bound(first, end, rest, [&](std::string_view r, const WordStart &w) { return r < restOf(w); });
    }
    return {size_t(first - folded.words.begin()), size_t(end - folded.words.begin())};
}

TextSearch::TextSearch(QList<Source> sources)
    : m_sources(std::move(sources))
{
    // m_folded and m_keyColumns get one entry per source, in source order, so one source index
    // picks its entries in both.
    m_folded.resize(static_cast<size_t>(m_sources.size()));
    for (qsizetype s = 0; s < m_sources.size(); ++s) {
        const database::RecordTable &rows = *m_sources.at(s).rows;
        const int key = rows.columnIndex(keyColumnName);
        m_keyColumns.push_back(key);
        Folded &folded = m_folded[static_cast<size_t>(s)];
        folded.rowEnds.reserve(static_cast<size_t>(rows.rowCount()));
        std::string cells;
        for (int row = 0; row < rows.rowCount(); ++row) {
            cells.clear();
            for (int column = 0; column < rows.columnCount(); ++column) {
                // If key is negative, no column is skipped.
                if (column == key)
                    continue;
                cells += rows.cell(row, column);
                // '\x1f' ends every cell; it is no word byte, so the last word of one column and
                // the first of the next stay separate words.
                cells += '\x1f';
            }
            folded.text += QuickSearch::fold(cells);
            folded.text += '\n';
            // rowEnds[r] is the offset past row r's '\n': row r spans [rowEnds[r-1], rowEnds[r]),
            // and row 0 starts at 0.
            folded.rowEnds.push_back(static_cast<uint32_t>(folded.text.size()));
        }
        indexWords(&folded);
    }
}

TextSearch::~TextSearch() = default;

int TextSearch::keyColumn(int source) const
{
    return m_keyColumns.at(static_cast<size_t>(source));
}

QStringList TextSearch::words(const QString &typed)
{
    const std::string folded = QuickSearch::fold(typed.toUtf8().toStdString());
    QStringList words;
    std::string word;
    // Running to size inclusive flushes the last word; a repeated word is kept once, in typed
    // order. Example: "Brno, BRNO 602" gives "brno" and "602".
    for (size_t i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && isWordByte(folded[i])) {
            word += folded[i];
        } else if (!word.empty()) {
            const QString w = QString::fromStdString(word);
            if (!words.contains(w))
                words << w;
            word.clear();
        }
    }
    return words;
}

TextSearch::Answer TextSearch::find(const QString &typed, int limit, const std::atomic<bool> *cancelled,
                                    const Progress &progress) const
{
    Answer answer;
    answer.words = words(typed);
    if (answer.words.isEmpty())
        return answer;
    // The longest word is looked for first: it occurs least often.
    std::vector<std::string> wanted;
    for (const QString &word : std::as_const(answer.words))
        wanted.push_back(word.toStdString());
    // A stable sort keeps typed order among words of equal length; the first word, which
    // searchSource scans for, is the longest.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const std::string &a, const std::string &b) { return a.size() > b.size(); });

    // A part copies the answer so far and adds the source still being searched when it has counted
    // matches, so a view can show rows before that source ends.
    const auto tell = [&](const Group *running) {
        if (!progress)
            return;
        Answer part = answer;
        part.complete = false;
        if (running && running->count > 0)
            part.groups.append(*running);
        progress(part);
    };
    for (int source = 0; source < m_sources.size(); ++source) {
        Group group;
        group.source = source;
        searchSource(source, wanted, limit, cancelled, &group, [&] { tell(&group); });
        // A cancelled search drops the source it was in and returns what earlier sources found,
        // marked incomplete.
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            answer.complete = false;
            return answer;
        }
        if (group.count > 0)
            answer.groups.append(std::move(group));
        // No part is told after the last source: the returned answer stands for it.
        if (source + 1 < m_sources.size())
            tell(nullptr);
    }
    return answer;
}

void TextSearch::searchSource(int source, const std::vector<std::string> &words, int limit,
                              const std::atomic<bool> *cancelled, Group *group,
                              const std::function<void()> &filled) const
{
    const Folded &folded = m_folded[static_cast<size_t>(source)];
    // The rarest word: if few rows have it, only they are looked at.
    size_t rarest = 0;
    std::pair<size_t, size_t> range{0, folded.words.size()};
    for (size_t w = 0; w < words.size(); ++w) {
        const auto found = wordsBeginning(folded, words[w]);
        // Only a strictly smaller range replaces the best so far; starting from the whole index,
        // rarest stays 0 unless some word begins fewer words than the index holds.
        if (found.second - found.first < range.second - range.first) {
            range = found;
            rarest = w;
        }
    }
    // Example: with 10,000 rows, a rarest word with 500 starts gives 8,000, which is at most
    // 10,000, so the index is used; with 700 starts it gives 11,200 and the plain scan runs.
    if ((range.second - range.first) * rowsPerIndexedHit <= folded.rowEnds.size()) {
        std::vector<uint32_t> rows;
        rows.reserve(range.second - range.first);
        for (size_t i = range.first; i < range.second; ++i)
            rows.push_back(folded.words[i].row);
        searchRows(folded, std::move(rows), words, rarest, limit, cancelled, group, filled);
        return;
    }

    const char *text = folded.text.data();
    const size_t size = folded.text.size();
    const std::string &anchor = words.front();
    size_t at = 0;
    auto rowEnd = folded.rowEnds.begin();
    while (at < size) {
        // Cancellation is checked before each search for the next hit.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return;
        const void *hit = memmem(text + at, size - at, anchor.data(), anchor.size());
        if (!hit)
            return;
        const size_t found = static_cast<size_t>(static_cast<const char *>(hit) - text);
        if (!beginsWord(text, found, 0)) {
            at = found + 1;
            continue;
        }
        // Hits come at rising offsets, so the lookup resumes from the previous row end; the first
        // row end past the hit belongs to the hit's row.
        rowEnd = std::upper_bound(rowEnd, folded.rowEnds.end(), static_cast<uint32_t>(found));
        const auto row = static_cast<int>(rowEnd - folded.rowEnds.begin());
        const size_t start = row == 0 ? 0 : folded.rowEnds[static_cast<size_t>(row) - 1];
        const size_t end = *rowEnd;
        // The anchor already begins a word here, so only the other words are checked, each within
        // this row's bytes.
        const bool all = std::all_of(words.begin() + 1, words.end(),
                                     [&](const std::string &word) { return hasWordStart(text, start, end, word); });
        if (all) {
            ++group->count;
            // Every match is counted, but rows are kept only up to limit; filled is called once,
            // when the kept rows reach it.
            if (static_cast<int>(group->rows.size()) < limit) {
                group->rows.push_back(row);
                if (static_cast<int>(group->rows.size()) == limit && filled)
                    filled();
            }
        }
        // Jumping to the row's end counts each row once, however often the anchor occurs in it.
        at = end;
    }
}

void TextSearch::searchRows(const Folded &folded, std::vector<uint32_t> rows, const std::vector<std::string> &words,
                            size_t anchor, int limit, const std::atomic<bool> *cancelled, Group *group,
                            const std::function<void()> &filled) const
{
    // In the table's order, each row once.
    std::sort(rows.begin(), rows.end());
    // Index entries come in word order, and a word may start several times in one row; sorting and
    // dropping repeats gives each candidate row once, in table order.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const char *text = folded.text.data();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Cancellation is checked once every 4096 rows.
        if (i % 4096 == 0 && cancelled && cancelled->load(std::memory_order_relaxed))
            return;
        const uint32_t row = rows[i];
        const size_t start = row == 0 ? 0 : folded.rowEnds[row - 1];
        const size_t end = folded.rowEnds[row];
        bool all = true;
        for (size_t w = 0; all && w < words.size(); ++w)
            all = w == anchor || hasWordStart(text, start, end, words[w]);
        if (!all)
            continue;
        ++group->count;
        if (static_cast<int>(group->rows.size()) < limit) {
            group->rows.push_back(static_cast<int>(row));
            if (static_cast<int>(group->rows.size()) == limit && filled)
                filled();
        }
    }
}

QList<QPair<int, int>> TextSearch::highlights(const QString &text, const QStringList &words)
{
    // Folded a character at a time, so that places in it are places in the text.
    QString folded(text.size(), QChar());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::string one = QuickSearch::fold(QString(text.at(i)).toStdString());
        // A character that folds to a single byte takes that byte; any other is lower-cased, so
        // folded keeps one QChar per character of text.
        folded[i] = one.size() == 1 ? QChar::fromLatin1(one.front()) : text.at(i).toLower();
    }
    std::vector<bool> marked(static_cast<size_t>(text.size()), false);
    for (const QString &word : words) {
        // Every occurrence is tried, overlapping ones too; only those at a word start are marked.
        for (qsizetype at = folded.indexOf(word); at >= 0; at = folded.indexOf(word, at + 1)) {
            if (at == 0 || !isWordChar(folded.at(at - 1)))
                std::fill(marked.begin() + at, marked.begin() + at + word.size(), true);
        }
    }
    QList<QPair<int, int>> spans;
    for (int i = 0; i < text.size(); ++i) {
        if (!marked[static_cast<size_t>(i)])
            continue;
        // Adjacent marked characters merge into one span. Example: "Brno 602" with "brno" and "60"
        // gives (0, 4) and (5, 2).
        if (!spans.isEmpty() && spans.last().first + spans.last().second == i)
            ++spans.last().second;
        else
            spans.append({i, 1});
    }
    return spans;
}

QString TextSearch::shownText(int source, int row) const
{
    const database::RecordTable &rows = *m_sources.at(source).rows;
    // A line of a list: a huge value is cut, as the directory views cut it.
    constexpr qsizetype longest = 1000;
    QStringList parts;
    for (int column = 0; column < rows.columnCount(); ++column) {
        if (column == keyColumn(source))
            continue;
        const QString value = rows.shownText(row, column, longest).trimmed();
        if (!value.isEmpty())
            parts << value;
    }
    QString shown = parts.join(QStringLiteral(", "));
    if (shown.size() > longest)
        shown = shown.left(longest) + QChar(0x2026);
    return shown;
}

size_t TextSearch::plainPass() const
{
    size_t seen = 0;
    for (const Folded &folded : m_folded) {
        const void *found = memchr(folded.text.data(), '\x02', folded.text.size());
        seen += found ? 1 : folded.text.size();
    }
    return seen;
}

} // namespace zorvatel::search
