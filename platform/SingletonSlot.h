#pragma once
// The one way the program holds an object that exists once per process: a slot, created on first use.
#include <atomic>
#include <mutex>
#include <typeinfo>

namespace quorlen {

// Who ends the object.
enum class SlotEnd {
    // Its owner calls Destroy(); a later Get() makes a fresh, empty object, except after the application
    // has released its managers (see ReleaseSlotsForShutdown). Whatever is left at exit stays.
    ByOwner,
    // The process exit deletes it, before everything created earlier (the order a function-local static
    // would give); tools that hold no state the program resets.
    AtExit,
};

namespace detail {
// Has std::atexit run `end(object)`.
void EndAtExit(void (*end)(void*), void* object);
bool ShuttingDown();
// Writes which object was asked for after shutdown to stderr, then aborts.
[[noreturn]] void FailAfterShutdown(const char* type);
} // namespace detail

// The application object marks its shutdown: from the release of its managers (true) to its own end
// (false). Meanwhile a slot emptied by that release makes no new object: a late caller fails loudly
// instead of getting a new, empty manager that nobody ends.
void MarkShutdown(bool shuttingDown);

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
                if (End == SlotEnd::ByOwner && m_endedInShutdown && detail::ShuttingDown()) {
                    detail::FailAfterShutdown(typeid(T).name());
                }
                m_endedInShutdown = false;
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
            m_endedInShutdown = detail::ShuttingDown();
        }
        delete object; // outside the lock: a destructor may reach other getters
    }

private:
    std::mutex m_mutex;
    std::atomic<T*> m_object{nullptr};
    bool m_endedInShutdown = false; // guarded by m_mutex
};

} // namespace quorlen
