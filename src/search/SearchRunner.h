#pragma once

#include "search/TextSearch.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zorvatel::search {

// Runs text searches in a thread of its own, so that typing never waits:
// a search asked for while another runs cancels that one, and only the
// newest is answered. The searched text is made in the same thread first,
// from sources that a given function reads there.
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    using SourceReader = std::function<QList<TextSearch::Source>()>;

    // Starts reading the sources at once.
    explicit SearchRunner(SourceReader read, int limit, QObject *parent = nullptr);
    ~SearchRunner() override;

    // Asks for a search; its answers come with answered(), parts first.
    // Answers of an earlier search that arrive after it are dropped.
    void search(const QString &typed);

    // The searched text, once made (null before): for showing the rows of
    // an answer.
    std::shared_ptr<const TextSearch> index() const;

Q_SIGNALS:
    // The sources have been read and the text made.
    void ready();
    void answered(const zorvatel::search::TextSearch::Answer &answer);

private:
    void work(const SourceReader &read);

    const int m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<const TextSearch> m_index;
    QString m_wanted;
    std::atomic<quint64> m_serial{0}; // of the newest search asked for
    bool m_hasWanted = false;
    bool m_stopping = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

} // namespace zorvatel::search
