#pragma once
// How the application's context holds the long-lived objects it owns, and how the getters kept for code
// that is not handed them yet reach them.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace quorlen {

namespace detail {
// Writes what was asked for to stderr, then aborts.
[[noreturn]] void FailUnbound(const char* what);
} // namespace detail

// One object the context owns: made with the context, deleted when the context releases it (at shutdown,
// in a fixed order). Reading a released part fails loudly instead of making a new, empty object.
template <class T> class ContextPart {
public:
    ContextPart() = default;
    explicit ContextPart(std::unique_ptr<T> object) : m_object(object.release()) {}
    ~ContextPart() { Release(); }
    ContextPart(const ContextPart&) = delete;
    ContextPart& operator=(const ContextPart&) = delete;

    T& operator*() const {
        T* object = m_object.load(std::memory_order_acquire);
        if (!object) {
            detail::FailUnbound(typeid(T).name());
        }
        return *object;
    }
    T* operator->() const { return &**this; }
    T* get() const { return &**this; }
    bool Alive() const { return m_object.load(std::memory_order_acquire) != nullptr; }

    // Deletes the object; callers make sure nobody still uses it. The pointer is emptied first, so a
    // destructor that reaches its own getter fails loudly instead of seeing half an object.
    void Release() { delete m_object.exchange(nullptr, std::memory_order_acq_rel); }
    // Hands the object over and leaves the part empty, as Release does, for an owner that deletes it
    // outside its own lock.
    std::unique_ptr<T> Take() {
        return std::unique_ptr<T>(m_object.exchange(nullptr, std::memory_order_acq_rel));
    }
    // Puts `object` in the place of the one held (which is deleted).
    void Replace(std::unique_ptr<T> object) {
        delete m_object.exchange(object.release(), std::memory_order_acq_rel);
    }

private:
    std::atomic<T*> m_object{nullptr};
};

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

// The parts a context keeps for code it cannot name (the subsystems above it, the log below the model):
// each is made, holding a new T, by the first call for it, on any thread, and released by its owner or
// all at once at shutdown, the last made first. A released part's reader fails loudly instead of making
// a new, empty object; only MakeMissing (a start of the managers after a stop) makes it again.
class ContextShelf {
public:
    ContextShelf() = default;
    ~ContextShelf() { ReleaseAll(); }
    ContextShelf(const ContextShelf&) = delete;
    ContextShelf& operator=(const ContextShelf&) = delete;

    template <class T> ContextPart<T>& Part() { return *SharedPart<T>(); }

    // The part itself (not its object) for a holder that may outlive this shelf, such as a guard
    // installed process-wide: after the shelf is gone it finds the part empty instead of freed.
    template <class T> std::shared_ptr<ContextPart<T>> SharedPart() {
        std::lock_guard lock(m_mutex);
        for (const Shelved& shelved : m_parts) {
            if (shelved.type == std::type_index(typeid(T))) {
                return std::shared_ptr<ContextPart<T>>(shelved.part,
                                                       static_cast<ContextPart<T>*>(shelved.part.get()));
            }
        }
        auto part = std::make_shared<ContextPart<T>>(std::make_unique<T>());
        std::shared_ptr<ContextPart<T>> made = part;
        m_parts.push_back({std::type_index(typeid(T)), std::move(part),
                           [](void* p) { static_cast<ContextPart<T>*>(p)->Release(); },
                           [](void* p) {
                               auto& released = *static_cast<ContextPart<T>*>(p);
                               if (!released.Alive()) {
                                   released.Replace(std::make_unique<T>());
                               }
                           }});
        return made;
    }

    // Makes each released part again, holding a new, empty object.
    void MakeMissing();

    // Deletes every object, the last made first; the parts stay, empty, so that a destructor asking for
    // one already gone fails loudly.
    void ReleaseAll();

private:
    struct Shelved {
        std::type_index type;
        std::shared_ptr<void> part;
        void (*release)(void*);
        void (*make)(void*);
    };
    // Calls `each` on every part, outside the lock, the last made first.
    void forEachNewestFirst(void (*Shelved::*each)(void*));
    // Recursive: a part's constructor may ask for another part.
    std::recursive_mutex m_mutex;
    std::vector<Shelved> m_parts;
};

} // namespace quorlen
