#pragma once

#include "search/TextSearch.h"

#include <QFuture>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace zorvatel::search {

// Runs text searches off the screen thread, so that typing never waits: a
// search asked for while another runs cancels that one, and only the
// newest is answered. The searched text is made first, off the screen
// thread too, from sources that a given function reads there.
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    using SourceReader = std::function<QList<TextSearch::Source>()>;

    // Starts reading the sources at once.
    explicit SearchRunner(SourceReader read, int limit, QObject *parent = nullptr);
    ~SearchRunner() override;
    Q_DISABLE_COPY_MOVE(SearchRunner)

    // Asks for a search; its answers come with answered(), parts first.
    // Answers of an earlier search that arrive after it are dropped.
    void search(const QString &typed);

    // The searched text, once made (null before): for showing the rows of
    // an answer.
    std::shared_ptr<const TextSearch> index() const { return m_index; }

Q_SIGNALS:
    // The sources have been read and the text made.
    void ready();
    void answered(const zorvatel::search::TextSearch::Answer &answer);

private:
    void start(const QString &typed);
    // Hands an answer over on the screen thread, unless a newer search has
    // been asked for meanwhile.
    void post(quint64 serial, const TextSearch::Answer &answer);

    const int m_limit;
    QFuture<std::shared_ptr<const TextSearch>> m_making;
    std::shared_ptr<const TextSearch> m_index;
    QList<QFuture<void>> m_searches;             // those that may still run
    std::shared_ptr<std::atomic<bool>> m_cancel; // the newest search's
    QString m_waiting;                           // asked for before the text was made
    bool m_hasWaiting = false;
    quint64 m_serial = 0; // of the newest search asked for
};

} // namespace zorvatel::search
