#pragma once
// How the application's context holds the long-lived objects it owns, and how the getters kept for code
// that is not handed them yet reach them.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>

namespace quorlen {

namespace detail {
// Writes what was asked for to stderr, then aborts.
[[noreturn]] void FailUnbound(const char* what);
} // namespace detail

// Asks a part to be made by its first read rather than with its owner.
struct MadeOnFirstRead {};

// One object the context owns: made with the context (or by its first read), deleted when the context
// releases it (at shutdown, in a fixed order). Reading a released part fails loudly instead of making a
// new, empty object; only Replace makes it again.
template <class T> class ContextPart {
public:
    ContextPart() = default;
    explicit ContextPart(std::unique_ptr<T> object) : m_object(object.release()) {}
    // Made, holding a new T, by the first read on any thread: for an object whose constructor reads what
    // is settled only later (the data folder, the device folder).
    explicit ContextPart(MadeOnFirstRead) : m_onFirstRead(true) {
        static_assert(std::is_default_constructible_v<T>);
    }
    ~ContextPart() { Release(); }
    ContextPart(const ContextPart&) = delete;
    ContextPart& operator=(const ContextPart&) = delete;

    T& operator*() const {
        T* object = m_object.load(std::memory_order_acquire);
        if (!object) {
            object = makeFirst();
        }
        return *object;
    }
    T* operator->() const { return &**this; }
    T* get() const { return &**this; }
    bool Alive() const { return m_object.load(std::memory_order_acquire) != nullptr; }

    // Deletes the object; callers make sure nobody still uses it. The pointer is emptied first, so a
    // destructor that reaches its own getter fails loudly instead of seeing half an object.
    void Release() {
        settleFirst();
        delete m_object.exchange(nullptr, std::memory_order_acq_rel);
    }
    // Hands the object over and leaves the part empty, as Release does, for an owner that deletes it
    // outside its own lock.
    std::unique_ptr<T> Take() {
        settleFirst();
        return std::unique_ptr<T>(m_object.exchange(nullptr, std::memory_order_acq_rel));
    }
    // Puts `object` in the place of the one held (which is deleted).
    void Replace(std::unique_ptr<T> object) {
        settleFirst();
        delete m_object.exchange(object.release(), std::memory_order_acq_rel);
    }

private:
    // The object of the first read of a part made on first read, made once however many threads ask;
    // otherwise (or once released) a loud failure.
    T* makeFirst() const {
        if constexpr (std::is_default_constructible_v<T>) {
            if (m_onFirstRead) {
                std::call_once(m_first, [this] { m_object.store(new T, std::memory_order_release); });
            }
        }
        T* object = m_object.load(std::memory_order_acquire);
        if (!object) {
            detail::FailUnbound(typeid(T).name());
        }
        return object;
    }
    // A release or replacement before the first read: that read no longer makes anything.
    void settleFirst() {
        if (m_onFirstRead) {
            std::call_once(m_first, [] {});
        }
    }

    mutable std::atomic<T*> m_object{nullptr};
    mutable std::once_flag m_first;
    const bool m_onFirstRead = false;
};

// The object of a part an object was handed by its owner; `part` is null for an object of its own (a copy,
// a scratch list), which fails loudly, naming `what`, when asked for it.
template <class T> T& HandedPart(const ContextPart<T>* part, const char* what) {
    if (part == nullptr) {
        detail::FailUnbound(what);
    }
    return **part;
}

// What a kept getter reads: the parts of type `Parts` that their owner bound, for as long as the owner's
// scope lasts. A scope opened while another is open (an application made inside a test's own context)
// shadows the earlier one until it ends; scopes open and end on one thread, innermost first.
template <class Parts> class ContextBinding {
public:
    static Parts& Get() {
        Parts* parts = s_bound.load(std::memory_order_acquire);
        if (!parts) {
            detail::FailUnbound(typeid(Parts).name());
        }
        return *parts;
    }
    static bool Bound() { return s_bound.load(std::memory_order_acquire) != nullptr; }

    class Scope {
    public:
        explicit Scope(Parts& parts) : m_previous(s_bound.exchange(&parts, std::memory_order_acq_rel)) {}
        ~Scope() { s_bound.store(m_previous, std::memory_order_release); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Parts* m_previous;
    };

private:
    static constinit inline std::atomic<Parts*> s_bound{nullptr};
};

} // namespace quorlen
