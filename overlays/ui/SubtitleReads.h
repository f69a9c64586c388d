#pragma once
// The subtitle dialog's reads of the device: through the link's calls, the reply on the GUI thread. A
// program without a GUI thread (a headless walk of the dialogs) reads at once on the calling thread, since
// the reply would otherwise come on the link's worker.
#include <string>
#include <utility>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"

namespace quorlen {

template <class R, class W, class D>
void ReadForSubtitleDialog(CCommunicateManager& link, const LinkCallReceiver& receiver, std::string name,
                           W work, D done) {
    CallLinkFromWindow<R>(link.Calls(), receiver, std::move(name), std::move(work), std::move(done));
}

} // namespace quorlen
