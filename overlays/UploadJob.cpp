/*
 * Ties an upload to a background job: a cancel of the job clears the send queue, and the wait for
 * answers polls the tag between pauses.
 */
#include "overlays/UploadJob.h"

#include <chrono>

namespace quorlen {

namespace {
constexpr std::chrono::milliseconds kQueuePause{10};
} // namespace

UploadControl UploadControlOfJob(JobControl& job, CAyncSendQueue& queue) {
    job.OnCancel([&queue] { queue.Clear(); });
    UploadControl control;
    control.cancelled = [&job] { return job.Cancelled(); };
    // A pause that returns false ends the wait as an interruption.
    control.pause = [&job] { return job.Pause(kQueuePause); };
    return control;
}

bool AwaitUploadAnswers(const TaggedUpload& upload, const UploadControl& control) {
    const auto cancelled = [&control] { return control.cancelled && control.cancelled(); };
    while (!upload.State().Done()) {
        if (cancelled() || (control.pause && !control.pause())) {
            return false;
        }
    }
    // A cancel that comes just as the last answer lands still counts as an interruption.
    return !cancelled();
}

} // namespace quorlen
