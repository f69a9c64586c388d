#pragma once
// Calls queued to another thread through Qt's event loop. The system's Qt is not built with the thread
// sanitizer, so the lock inside its queue is invisible to it and every queued call would look like a
// race. `MarkHandOff` wraps the call that goes into the queue: whatever the sending thread did before
// queuing it happens before the call runs or is dropped on the receiving side. A report about a queued
// call is then a real race. Outside the thread-sanitized build the wrapper costs nothing.
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define QUORLEN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORLEN_THREAD_SANITIZER 1
#endif
#endif

#if defined(QUORLEN_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace quorlen {

namespace handoff_detail {

inline void MarkReleased([[maybe_unused]] void* at) {
#if defined(QUORLEN_THREAD_SANITIZER)
    __tsan_release(at);
#endif
}

inline void MarkAcquired([[maybe_unused]] void* at) {
#if defined(QUORLEN_THREAD_SANITIZER)
    __tsan_acquire(at);
#endif
}

} // namespace handoff_detail

// The queue stores the call by moving it into place; each copy or move releases on its own address as
// its last step, after every write to the queue's record that wraps it, and the call or its destruction
// acquires on that same address first. The address is the object itself, so reaching the mark reads no
// memory the sender wrote. Qt may free the queued call on the sending thread after it has run (whichever
// side lets go of the queued record last frees it), so running it releases again as its last step.
template <class F> class PostedCall {
public:
    explicit PostedCall(F call) : m_call(std::move(call)) { handoff_detail::MarkReleased(this); }
    PostedCall(const PostedCall& other) : m_call(other.m_call) { handoff_detail::MarkReleased(this); }
    PostedCall(PostedCall&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
        : m_call(std::move(other.m_call)) {
        handoff_detail::MarkReleased(this);
    }
    PostedCall& operator=(const PostedCall&) = delete;
    PostedCall& operator=(PostedCall&&) = delete;
    ~PostedCall() { handoff_detail::MarkAcquired(this); }

    decltype(auto) operator()() {
        handoff_detail::MarkAcquired(this);
        const ReleaseWhenDone release{this};
        return m_call();
    }

private:
    struct ReleaseWhenDone {
        void* at;
        ~ReleaseWhenDone() { handoff_detail::MarkReleased(at); }
    };

    F m_call;
};

// What every call queued to another thread goes through: `QMetaObject::invokeMethod(receiver,
// MarkHandOff(std::move(call)), Qt::QueuedConnection)`.
template <class F> PostedCall<std::decay_t<F>> MarkHandOff(F&& call) {
    return PostedCall<std::decay_t<F>>(std::forward<F>(call));
}

} // namespace quorlen
