/*
 * Uploads the EDID prepared for input `index`. When preparation already yields an outcome, that
 * outcome is reported at once and nothing is sent. Otherwise the prepared upload goes over the
 * link as a "WEDI" call, and its outcome is reported when the reply comes.
 */
#include "widgets/EdidUploadCall.h"

#include <variant>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "model/InputManager.h"
#include "model/ModelNotice.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

void UpdateEdidFromWindow(CCommunicateManager& link, LinkCallReceiver& receiver, const CInputManager& inputs,
                          int index) {
    const auto upload = inputs.PrepareEdid(index);
    // PrepareEdid gives either an outcome or an upload; when NoticeOf gives no notice for the
    // outcome, nothing is shown.
    if (const auto* outcome = std::get_if<EdidOutcome>(&upload)) {
        if (const auto notice = NoticeOf(*outcome)) {
            PresentNotice(*notice);
        }
        return;
    }
    CallLink<EdidOutcome>(
        link.Calls(), receiver, "WEDI",
        [upload = std::get<EdidUpload>(upload)](CCommunicateManager& on) {
            return CInputManager::SendEdid(on, upload);
        },
        [](const LinkReply<EdidOutcome>& reply) {
            // Dropped by a disconnect: not sent, as a refusal.
            if (const auto notice = NoticeOf(reply.Cancelled() ? EdidOutcome::Refused : reply.Value())) {
                PresentNotice(*notice);
            }
        });
}

} // namespace quorlen
