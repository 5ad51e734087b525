#include "search/SearchRunner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace zorvatel::search {

SearchRunner::SearchRunner(SourceReader read, int limit, QObject *parent)
    : QObject(parent)
    , m_limit(limit)
{
    m_making = QtConcurrent::run([read = std::move(read)] { return std::make_shared<const TextSearch>(read()); });
    auto *made = new QFutureWatcher<std::shared_ptr<const TextSearch>>(this);
    connect(made, &QFutureWatcherBase::finished, this, [this, made] {
        m_index = made->result();
        Q_EMIT ready();
        if (m_hasWaiting) {
            m_hasWaiting = false;
            start(m_waiting);
        }
    });
    made->setFuture(m_making);
}

SearchRunner::~SearchRunner()
{
    if (m_cancel)
        *m_cancel = true;
    // No task outlives the runner: a search posts to it.
    for (QFuture<void> &search : m_searches)
        search.waitForFinished();
    m_making.waitForFinished();
}

void SearchRunner::search(const QString &typed)
{
    ++m_serial;
    if (m_cancel)
        *m_cancel = true;
    if (!m_index) {
        m_waiting = typed;
        m_hasWaiting = true;
        return;
    }
    start(typed);
}

void SearchRunner::start(const QString &typed)
{
    // A cancelled search ends at its next check; meanwhile the new one runs
    // beside it, over the same text, which neither changes.
    m_searches.removeIf([](const QFuture<void> &search) { return search.isFinished(); });
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_searches << QtConcurrent::run([this, index = m_index, cancel = m_cancel, serial = m_serial, typed] {
        const TextSearch::Answer answer =
            index->find(typed, m_limit, cancel.get(), [&](const TextSearch::Answer &part) { post(serial, part); });
        if (!*cancel)
            post(serial, answer);
    });
}

void SearchRunner::post(quint64 serial, const TextSearch::Answer &answer)
{
    // Parts and answers are posted; by the time they arrive, a newer search
    // may have made them stale.
    QMetaObject::invokeMethod(
        this,
        [this, serial, answer] {
            if (serial == m_serial)
                Q_EMIT answered(answer);
        },
        Qt::QueuedConnection);
}

} // namespace zorvatel::search
