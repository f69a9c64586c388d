#pragma once
// A blocking hand-over from a worker to the GUI thread that is safe at exit. The worker posts the work
// with `post` and waits for its result; once the program is closing the wait ends at once with nothing
// (the "closing" answer), and work that had not begun then never runs. The work keeps what it needs by
// value: it may still be running on the GUI thread when the worker has gone on.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/Workers.h"

namespace quorlen {

namespace handoff_detail {

template <class R> struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<R> result;
    bool finished = false;
    bool abandoned = false;
};

// Ends the worker's wait when the posted call is dropped unrun (its receiver is gone).
template <class R> struct DropGuard {
    explicit DropGuard(std::shared_ptr<State<R>> s) : state(std::move(s)) {}
    DropGuard(const DropGuard&) = delete;
    DropGuard& operator=(const DropGuard&) = delete;
    std::shared_ptr<State<R>> state;
    ~DropGuard() {
        {
            std::lock_guard lock(state->mutex);
            state->finished = true;
        }
        state->changed.notify_all();
    }
};

} // namespace handoff_detail

// `post` queues a call on the GUI thread (it is handed a copyable callable). Returns the work's result, or
// nothing when closing came first or the call was dropped.
template <class R>
std::optional<R> HandOffAndWait(const std::function<void(std::function<void()>)>& post,
                                std::function<R()> work) {
    using State = handoff_detail::State<R>;
    auto state = std::make_shared<State>();
    if (IsClosing()) {
        return std::nullopt;
    }
    auto guard = std::make_shared<handoff_detail::DropGuard<R>>(state);
    post([state, guard, work = std::move(work)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->abandoned || IsClosing()) {
                return;
            }
        }
        std::optional<R> result(work());
        {
            std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->finished = true;
        }
        state->changed.notify_all();
    });
    guard.reset();
    const std::uint64_t listener = AddClosingListener([state] {
        {
            std::lock_guard lock(state->mutex);
            state->abandoned = true;
        }
        state->changed.notify_all();
    });
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return state->finished || state->abandoned; });
    state->abandoned = true;
    std::optional<R> result = std::move(state->result);
    lock.unlock();
    RemoveClosingListener(listener);
    return result;
}

// The same for work without a result: true when it ran to its end.
inline bool HandOffAndWait(const std::function<void(std::function<void()>)>& post,
                           std::function<void()> work) {
    return HandOffAndWait<bool>(post, std::function<bool()>([work = std::move(work)] {
                                    work();
                                    return true;
                                }))
        .value_or(false);
}

} // namespace quorlen
