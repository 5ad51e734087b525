#pragma once

// The refresh's own pieces: the values a publisher's list gives, and the
// records the list makes, found by their keys.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace zorvatel::data::refreshing {

// A postal code's number, from five digits with or without spaces among
// them; -1 for anything else.
inline int postalNumber(QStringView value)
{
    int number = 0;
    int digits = 0;
    for (const QChar c : value) {
        if (c == u' ')
            continue;
        if (c < u'0' || c > u'9' || ++digits > 5)
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return digits == 5 ? number : -1;
}

// The postal codes as our data writes them ("ddd dd"), each made once and
// shared by every row that has it.
class PostalCodes
{
public:
    PostalCodes()
        : m_written(100000)
    {
    }
    // Empty when the value is not a postal code; kept while this lives.
    QStringView operator()(QStringView value)
    {
        const int number = postalNumber(value);
        if (number < 0)
            return {};
        QString &written = m_written[size_t(number)];
        if (written.isEmpty())
            written = QStringLiteral("%1 %2")
                          .arg(number / 100, 3, 10, QLatin1Char('0'))
                          .arg(number % 100, 2, 10, QLatin1Char('0'));
        return written;
    }

private:
    std::vector<QString> m_written;
};

inline bool isBankCode(QStringView value)
{
    if (value.size() != 4)
        return false;
    return std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What identifies a record: up to three of its values (the others empty),
// seen where the files read keep them.
struct Key
{
    QStringView a, b, c;
    bool operator==(const Key &other) const { return a == other.a && b == other.b && c == other.c; }
};

inline size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.a, key.b, key.c);
}

// A record the publisher's list makes: its key, and the value it gives
// besides (a changed one is taken).
struct Target
{
    Key key;
    QStringView value;
};

// Places in a list found by their records' keys: open addressing, each
// slot holding a part of the key's hash beside the place, so that a probe
// compares keys only where the hashes agree.
class KeyIndex
{
public:
    // Room for `count` keys; before the first is stored.
    void reserve(qsizetype count)
    {
        Q_ASSERT(m_count == 0);
        rehash(capacityFor(count));
    }

    // The place of the key, where `keyAt` gives the key of a place; -1
    // without one.
    template <typename KeyAt>
    qsizetype find(const Key &key, KeyAt keyAt) const
    {
        return m_slots.empty() ? -1 : m_slots[slotOf(key, qHash(key), keyAt)].place;
    }

    // The place of the key if it has one; otherwise stores `place` for it
    // (the caller puts the key there) and gives -1.
    template <typename KeyAt>
    qsizetype findOrInsert(const Key &key, qsizetype place, KeyAt keyAt)
    {
        if (size_t(m_count + 1) * 2 > m_slots.size()) {
            // The places so far, again under a wider mask.
            std::vector<Slot> old;
            old.swap(m_slots);
            rehash(capacityFor(m_count * 2 + 1));
            for (const Slot &slot : old) {
                if (slot.place >= 0)
                    put(qHash(keyAt(slot.place)), slot.place);
            }
        }
        const size_t hash = qHash(key);
        Slot &slot = m_slots[slotOf(key, hash, keyAt)];
        if (slot.place >= 0)
            return slot.place;
        slot = Slot{tagOf(hash), qint32(place)};
        ++m_count;
        return -1;
    }

private:
    struct Slot
    {
        quint32 tag = 0;
        qint32 place = -1;
    };

    // A power of two, at most half full with `count` keys.
    static size_t capacityFor(qsizetype count)
    {
        size_t capacity = 16;
        while (capacity < size_t(count) * 2)
            capacity *= 2;
        return capacity;
    }

    // The slot that holds the key, or the empty one where it would go.
    template <typename KeyAt>
    size_t slotOf(const Key &key, size_t hash, KeyAt keyAt) const
    {
        size_t i = hash & m_mask;
        while (m_slots[i].place >= 0 && !(m_slots[i].tag == tagOf(hash) && keyAt(m_slots[i].place) == key))
            i = (i + 1) & m_mask;
        return i;
    }

    static quint32 tagOf(size_t hash) { return quint32(hash >> 32) ^ quint32(hash); }

    void rehash(size_t capacity)
    {
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
    }

    void put(size_t hash, qsizetype place)
    {
        size_t i = hash & m_mask;
        while (m_slots[i].place >= 0)
            i = (i + 1) & m_mask;
        m_slots[i] = Slot{tagOf(hash), qint32(place)};
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    qsizetype m_count = 0;
};

// The records of the list in its order, found by key. The views point into
// the publisher's file as read, which outlives them.
struct Targets
{
    QList<Target> list;
    KeyIndex index;
    int valueColumn = -1; // the table column of `Target::value`; -1: none

    void reserve(qsizetype count)
    {
        list.reserve(count);
        index.reserve(count);
    }
    // False when the key is there already.
    bool add(const Target &target)
    {
        if (index.findOrInsert(target.key, list.size(), KeyAt{list}) >= 0)
            return false;
        list.append(target);
        return true;
    }
    // The record of the key's place in the list; -1 without one.
    qsizetype find(const Key &key) const { return index.find(key, KeyAt{list}); }

private:
    struct KeyAt
    {
        const QList<Target> &list;
        const Key &operator()(qsizetype place) const { return list.at(place).key; }
    };
};

} // namespace zorvatel::data::refreshing
