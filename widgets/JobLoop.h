#pragma once
// The GUI side of a background job whose starter needs the result before it goes on but must keep the
// program answering meanwhile (a search behind a progress dialog, say): a local event loop runs until the
// job's result is back by its queued call.
#include <functional>
#include <memory>
#include <optional>

#include "platform/BackgroundJob.h"

namespace quorlen {

// GUI thread. Runs `work` as `job` and returns once it has ended: true when its result came back, false
// when the program began closing first (the job is then abandoned: the quit waits for it, not this call,
// so `work` must own what it touches).
bool RunJobWhileHandlingEvents(BackgroundJob& job, std::function<void(JobControl&)> work);

template <class R>
std::optional<R> RunJobWhileHandlingEvents(BackgroundJob& job, std::function<R(JobControl&)> work) {
    auto result = std::make_shared<std::optional<R>>();
    if (!RunJobWhileHandlingEvents(
            job, [result, work = std::move(work)](JobControl& control) { result->emplace(work(control)); })) {
        return std::nullopt;
    }
    return std::move(*result);
}

} // namespace quorlen
