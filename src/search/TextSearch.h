#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorvatel::database {
class RecordTable;
}

namespace zorvatel::search {

// Finds records of several tables by the beginnings of words anywhere in
// them: every typed word must begin some word of the record, in any of its
// columns but the key. Case and accents do not count ("zdrav palack" finds
// "Ministerstvo zdravotnictví" on "Palackého náměstí").
//
// The folded text of every row is made once; a search is a pass over it.
// The object is immutable once made, so one thread may search while
// another makes the next.
class TextSearch
{
public:
    struct Source
    {
        QString name;
        std::shared_ptr<const database::RecordTable> rows;
    };

    // The rows of one source that match, in the order of its table: at most
    // `limit` of them kept, all of them counted.
    struct Group
    {
        int source = 0;
        int count = 0;
        std::vector<int> rows;
    };

    // The whole answer; `complete` is false for a part handed over while the
    // search still runs.
    struct Answer
    {
        QStringList words;
        QList<Group> groups;
        bool complete = true;
    };

    // Told the answer so far while a search runs: after each source, and as
    // soon as a source has its `limit` rows.
    using Progress = std::function<void(const Answer &)>;

    explicit TextSearch(QList<Source> sources);
    ~TextSearch();
    Q_DISABLE_COPY_MOVE(TextSearch)

    const QList<Source> &sources() const { return m_sources; }
    int keyColumn(int source) const;

    // The typed words, folded; what the search looks for.
    static QStringList words(const QString &typed);

    // The groups of every source with at least one match, in the order of
    // the sources. Stops early, with an incomplete answer, once `cancelled`
    // turns true.
    Answer find(const QString &typed, int limit, const std::atomic<bool> *cancelled = nullptr,
                const Progress &progress = {}) const;

    // Where the words begin words of a shown text, as (start, length) pairs
    // in its characters: what a view highlights.
    static QList<QPair<int, int>> highlights(const QString &text, const QStringList &words);

    // A row as a search result shows it: its columns but the key, the empty
    // ones left out, joined by ", ".
    QString shownText(int source, int row) const;

    // One plain pass over all the folded text (looking for a byte that is
    // never there): the floor a search is measured against.
    size_t plainPass() const;

private:
    // Where a word begins in the folded text, and its row; sorted by the
    // word (its first eight bytes as a number, then the rest), so that the
    // words beginning with a prefix stand together.
    struct WordStart
    {
        uint64_t head;
        uint32_t offset;
        uint32_t row;
    };

    struct Folded
    {
        std::string text;              // the rows' folded cells, each row ending in '\n'
        std::vector<uint32_t> rowEnds; // the offset after each row's '\n'
        std::vector<WordStart> words;  // every word of every row
    };

    static void indexWords(Folded *folded);
    // The words of the index that begin with `prefix`, as [first, last).
    static std::pair<size_t, size_t> wordsBeginning(const Folded &folded, const std::string &prefix);

    void searchSource(int source, const std::vector<std::string> &words, int limit, const std::atomic<bool> *cancelled,
                      Group *group, const std::function<void()> &filled) const;
    // The same through the index: the rows of the rarest word, each checked
    // for the other words.
    void searchRows(const Folded &folded, std::vector<uint32_t> rows, const std::vector<std::string> &words,
                    size_t anchor, int limit, const std::atomic<bool> *cancelled, Group *group,
                    const std::function<void()> &filled) const;

    QList<Source> m_sources;
    std::vector<Folded> m_folded;
    std::vector<int> m_keyColumns;
};

} // namespace zorvatel::search
