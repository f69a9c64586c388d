#pragma once
// A process-wide value that any thread reads and replaces: settings, the current user, and the
// replaceable services (message boxes, the busy popup) whose holders keep a shared pointer.
#include <mutex>
#include <utility>

namespace quorlen {

template <class T> class GuardedValue {
public:
    GuardedValue() = default;
    explicit GuardedValue(T value) : m_value(std::move(value)) {}
    GuardedValue(const GuardedValue&) = delete;
    GuardedValue& operator=(const GuardedValue&) = delete;

    // A copy: readers never see a half-written value.
    T Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    // Replaces the value; returns the previous one.
    T Set(T value) {
        std::lock_guard lock(m_mutex);
        std::swap(m_value, value);
        return value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

} // namespace quorlen
