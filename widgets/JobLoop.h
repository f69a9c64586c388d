#pragma once
// The GUI side of a background job whose starter needs the result before it goes on but must keep the
// program answering meanwhile (a search behind a progress dialog, say): a local event loop runs until the
// job's result is back by its queued call.
#include <functional>
#include <optional>

#include "platform/BackgroundJob.h"

namespace quorlen {

// GUI thread. Runs `work` as `job` and returns once it has ended: true when its result came back, false
// when the program began closing first (the job is then stopped and joined before this returns).
bool RunJobWhileHandlingEvents(BackgroundJob& job, std::function<void(JobControl&)> work);

template <class R>
std::optional<R> RunJobWhileHandlingEvents(BackgroundJob& job, std::function<R(JobControl&)> work) {
    std::optional<R> result;
    if (!RunJobWhileHandlingEvents(job, [&](JobControl& control) { result.emplace(work(control)); })) {
        return std::nullopt;
    }
    return result;
}

} // namespace quorlen
