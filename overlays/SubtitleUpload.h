#pragma once
// One subtitle download: STLT (with the text's size for a rendered text), the bitmap in WTLD frames, STLZ
// and STLC, all tagged in the send queue so that the download counts as done only when the device answered
// every one of its frames with "RTOK". It runs on a background job's worker (RunSubtitleUpload): the tag
// follows the frames its thread pushes.
#include <cstdint>

#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "overlays/OneBitBitmap.h"
#include "overlays/UploadJob.h"

namespace quorlen {

// The largest text bitmap a subtitle is rendered into. A side beyond the device's 16-bit wall coordinates
// could never be shown, and a canvas is held to the 128 MB that a picture subtitle may take when it is read.
inline constexpr TextBitmapLimit kSubtitleTextLimit{65535, 65535, 128 * 1024 * 1024 / 4};

struct SubtitleUploadRequest {
    int wall = 0;  // 0 to 5
    int index = 0; // 0-based; the wire number is index + 1
    const OneBitBitmap* bitmap = nullptr;
    bool text = true;  // a rendered text also sends its own width and height
    int textWidth = 0; // the canvas before padding
    int textHeight = 0;
    std::int32_t backColour = 0; // 0xRRGGBB
    std::int32_t textColour = 0; // 0xRRGGBB
};

class SubtitleUpload {
public:
    // The step that could not be queued (no link), or Queued when every frame is on its way.
    enum class Step { Queued, Size, Bitmap, Zoom, Colours };

    SubtitleUpload(CCommunicateManager& link, CAyncSendQueue& queue);

    // Sends in order and stops at the first step that fails.
    Step Send(const SubtitleUploadRequest& request);
    // What became of the frames sent so far.
    CAyncSendQueue::TagState State() const { return m_tag.State(); }
    // Waits until the device answered every frame sent: false when cancelled first.
    bool AwaitAnswers(const UploadControl& control) const { return AwaitUploadAnswers(m_tag, control); }
    // The operator gave up: frames not yet sent are dropped (and count as failed).
    void Cancel() { m_queue.Clear(); }

private:
    CCommunicateManager& m_link;
    CAyncSendQueue& m_queue;
    TaggedUpload m_tag;
};

// What became of a download.
struct SubtitleUploadOutcome {
    SubtitleUpload::Step step = SubtitleUpload::Step::Queued; // the step that could not be queued
    bool queued = false;                                      // every frame went out
    bool interrupted = false; // cancelled before the device had answered every frame
    bool confirmed = false;   // every frame answered "RTOK"
};

// Sends the download and waits for the device's answers; on a background job's worker. A step that could
// not be queued drops the frames queued before it; a cancel drops what has not gone yet (all of it when it
// came first).
SubtitleUploadOutcome RunSubtitleUpload(CCommunicateManager& link, const SubtitleUploadRequest& request,
                                        const UploadControl& control);

// 0xRRGGBB as the device takes colours.
std::int32_t WireColour(int red, int green, int blue);

} // namespace quorlen
