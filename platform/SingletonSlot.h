#pragma once
// The one way the program holds an object that exists once per process: a slot, created on first use.
#include <atomic>
#include <mutex>

namespace quorlen {

// Who ends the object.
enum class SlotEnd {
    // Its owner calls Destroy(); a later Get() makes a fresh, empty object. Whatever is left at exit stays.
    ByOwner,
    // The process exit deletes it, before everything created earlier (the order a function-local static
    // would give); tools that hold no state the program resets.
    AtExit,
};

namespace detail {
// Has std::atexit run `end(object)`.
void EndAtExit(void (*end)(void*), void* object);
} // namespace detail

// Getters are reached from the GUI thread, the task runner and the SOAP and video workers, often before the
// object exists: creation happens under a lock so concurrent first calls still make exactly one object.
// A slot has no destructor work, so a global slot needs no exit-time ordering.
template <class T, SlotEnd End = SlotEnd::ByOwner> class SingletonSlot {
public:
    constexpr SingletonSlot() = default;
    SingletonSlot(const SingletonSlot&) = delete;
    SingletonSlot& operator=(const SingletonSlot&) = delete;

    // The object, created (default-constructed) by the first call. `created`, when given, tells whether
    // this call made it: the caller may then do a first fill that must run outside the lock.
    T* Get(bool* created = nullptr) {
        return GetWith([] { return new T(); }, created);
    }

    // As Get(), with `make` (returning a new T*) doing the creation: for classes that let only their
    // factory construct them.
    template <class Make> T* GetWith(Make make, bool* created = nullptr) {
        bool made = false;
        T* object = m_object.load(std::memory_order_acquire);
        if (!object) {
            std::lock_guard lock(m_mutex);
            object = m_object.load(std::memory_order_relaxed);
            if (!object) {
                object = make();
                m_object.store(object, std::memory_order_release);
                made = true;
                if constexpr (End == SlotEnd::AtExit) {
                    detail::EndAtExit([](void* slot) { static_cast<SingletonSlot*>(slot)->Destroy(); }, this);
                }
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
