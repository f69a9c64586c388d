#pragma once
// Holder of one long-lived manager, created on first use.
#include <atomic>
#include <mutex>

namespace quorlen {

// Getters are reached from the GUI thread, the task runner and the SOAP and video workers, often before the
// object exists: creation happens under a lock so concurrent first calls still make exactly one object.
// A slot has no destructor work, so a global slot needs no exit-time ordering; owners call Destroy().
template <class T> class SingletonSlot {
public:
    constexpr SingletonSlot() = default;
    SingletonSlot(const SingletonSlot&) = delete;
    SingletonSlot& operator=(const SingletonSlot&) = delete;

    // The object, created (default-constructed) by the first call. `created`, when given, tells whether
    // this call made it: the caller may then do a first fill that must run outside the lock.
    T* Get(bool* created = nullptr) {
        bool made = false;
        T* object = m_object.load(std::memory_order_acquire);
        if (!object) {
            std::lock_guard lock(m_mutex);
            object = m_object.load(std::memory_order_relaxed);
            if (!object) {
                object = new T();
                m_object.store(object, std::memory_order_release);
                made = true;
            }
        }
        if (created) {
            *created = made;
        }
        return object;
    }

    // Deletes the object; the next Get() makes a fresh one. Callers make sure nobody still uses it.
    void Destroy() {
        T* object = nullptr;
        {
            std::lock_guard lock(m_mutex);
            object = m_object.exchange(nullptr, std::memory_order_acq_rel);
        }
        delete object; // outside the lock: a destructor may reach other getters
    }

private:
    std::mutex m_mutex;
    std::atomic<T*> m_object{nullptr};
};

} // namespace quorlen
