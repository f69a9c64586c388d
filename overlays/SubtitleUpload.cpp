/*
 * Sends a subtitle's steps through the link in order and waits on the tagged send queue for the
 * device's answers. Send stops at the first step that fails and then ends the tagging.
 * RunSubtitleUpload clears the queue after a failed step or a cancel, and reports the outcome.
 */
#include "overlays/SubtitleUpload.h"

#include "link/LinkStatus.h"

namespace quorlen {

SubtitleUpload::SubtitleUpload(CCommunicateManager& link, CAyncSendQueue& queue)
    : m_link(link), m_queue(queue), m_tag(queue) {}

SubtitleUpload::Step SubtitleUpload::Send(const SubtitleUploadRequest& r) {
    const OneBitBitmap& bits = *r.bitmap;
    const int size =
        r.text ? m_link.CmdSTLTEx(kUnitDevice, kPrefixNone, r.wall, r.index, bits.width, bits.height,
                                  r.textWidth, r.textHeight, 1)
               : m_link.CmdSTLT(kUnitDevice, kPrefixNone, r.wall, r.index, bits.width, bits.height, 1);
    Step failed = Step::Queued;
    if (IsFailureStatus(size)) {
        failed = Step::Size;
    } else if (!IsAccepted(m_link.CmdWTLD(kUnitDevice, kPrefixNone, r.wall, r.index, bits.bytes))) {
        failed = Step::Bitmap;
    } else if (IsFailureStatus(
                   m_link.CmdSTLZ(kUnitDevice, kPrefixNone, r.wall, r.index, bits.width, bits.height))) {
        failed = Step::Zoom;
    } else if (IsFailureStatus(
                   m_link.CmdSTLC(kUnitDevice, kPrefixNone, r.wall, r.index, r.backColour, r.textColour))) {
        failed = Step::Colours;
    }
    // Tagging ends on every path, whether a step failed or not, before the step goes back to the
    // caller.
    m_tag.StopTagging();
    return failed;
}

SubtitleUploadOutcome RunSubtitleUpload(CCommunicateManager& link, const SubtitleUploadRequest& request,
                                        const UploadControl& control) {
    SubtitleUploadOutcome outcome;
    if (control.cancelled && control.cancelled()) {
        outcome.interrupted = true; // given up before anything went out
        return outcome;
    }
    SubtitleUpload upload(link, link.SendQueue());
    outcome.step = upload.Send(request);
    if (outcome.step != SubtitleUpload::Step::Queued) {
        // Clearing the queue here keeps the frames of the steps before the failed one from going
        // out alone.
        upload.Cancel();
        return outcome;
    }
    outcome.queued = true;
    outcome.interrupted = !upload.AwaitAnswers(control);
    if (outcome.interrupted) {
        upload.Cancel(); // frames pushed after the cancel had cleared the queue go too
    }
    // A download that was interrupted never counts as confirmed, even when the tag's state already
    // reads confirmed.
    outcome.confirmed = !outcome.interrupted && upload.State().Confirmed();
    return outcome;
}

// Each part is masked to its low byte, so WireColour(255, 128, 0) gives 0xFF8000 and a red of 256
// gives 0x00.
std::int32_t WireColour(int red, int green, int blue) {
    return static_cast<std::int32_t>(((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF));
}

} // namespace quorlen
