#include "search/SearchRunner.h"

namespace zorvatel::search {

SearchRunner::SearchRunner(SourceReader read, int limit, QObject *parent)
    : QObject(parent)
    , m_limit(limit)
{
    m_thread = std::thread([this, read = std::move(read)] { work(read); });
}

SearchRunner::~SearchRunner()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cancel = true;
    m_wake.notify_all();
    m_thread.join();
}

void SearchRunner::search(const QString &typed)
{
    {
        const std::lock_guard lock(m_mutex);
        m_wanted = typed;
        m_hasWanted = true;
        ++m_serial;
    }
    m_cancel = true;
    m_wake.notify_all();
}

std::shared_ptr<const TextSearch> SearchRunner::index() const
{
    const std::lock_guard lock(m_mutex);
    return m_index;
}

void SearchRunner::work(const SourceReader &read)
{
    auto index = std::make_shared<const TextSearch>(read());
    {
        const std::lock_guard lock(m_mutex);
        m_index = index;
    }
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT ready(); }, Qt::QueuedConnection);

    for (;;) {
        QString typed;
        quint64 serial = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_hasWanted; });
            if (m_stopping)
                return;
            typed = m_wanted;
            serial = m_serial;
            m_hasWanted = false;
            m_cancel = false;
        }
        // Parts and answers are posted; by the time they arrive, a newer
        // search may have made them stale.
        const auto post = [this, serial](const TextSearch::Answer &answer) {
            QMetaObject::invokeMethod(
                this,
                [this, serial, answer] {
                    if (serial == m_serial)
                        Q_EMIT answered(answer);
                },
                Qt::QueuedConnection);
        };
        const TextSearch::Answer answer = index->find(typed, m_limit, &m_cancel, post);
        if (!m_cancel)
            post(answer);
    }
}

} // namespace zorvatel::search
