#pragma once
// What an upload's work takes from the background job that runs it: Escape on the busy popup cancels the
// job and drops the frames still waiting in the send queue, and the wait for the device's answers pauses on
// the injected clock, ending at once with a cancel. The base-map and subtitle uploads share it.
#include <functional>

#include "link/AyncSendQueue.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

struct UploadControl {
    std::function<bool()> cancelled;
    // Waits a little for the queue; false when cancelled first.
    std::function<bool()> pause;
};

// The control of an upload run as `job` whose frames go through `queue`.
UploadControl UploadControlOfJob(JobControl& job, CAyncSendQueue& queue);

// Waits, a pause at a time, until the device has answered every frame of `upload`: false when the upload
// was cancelled first.
bool AwaitUploadAnswers(const TaggedUpload& upload, const UploadControl& control);

} // namespace quorlen
