#pragma once
// Where a layer's notices go: to the sink the program installs, called after the lock is released so a
// sink may post again; kept in order while no sink is installed, so nothing said before start-up is lost.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace quorlen {

template <class Notice> class KeptNotices {
public:
    using Sink = std::function<void(const Notice&)>;

    void Post(const Notice& notice) {
        Sink sink;
        {
            std::lock_guard lock(m_mutex);
            if (!m_sink) {
                m_kept.push_back(notice);
                return;
            }
            sink = m_sink;
        }
        sink(notice);
    }

    // Returns the sink it replaces.
    Sink SetSink(Sink sink) {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_sink, std::move(sink));
    }

    std::vector<Notice> TakeKept() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_kept, {});
    }

private:
    std::mutex m_mutex;
    Sink m_sink;
    std::vector<Notice> m_kept;
};

} // namespace quorlen
