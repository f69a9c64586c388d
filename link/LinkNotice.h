#pragma once
// A message a transport raises during an exchange. It is shown only after the exchange lock is released,
// so a worker never waits for the operator while other threads wait for the link.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UiNotifier.h"

namespace quorlen {

struct LinkNotice {
    std::string text;
    MsgIcon icon = MsgIcon::None;
};

// "Error! Device unreachable, check network setting and cables!"
LinkNotice DeviceUnreachableNotice(MsgIcon icon);

// Where a transport's notices go: to the installed sink, or kept until someone takes them.
class LinkNoticeQueue {
public:
    // Called outside the queue's lock, so a sink may take its time.
    void Notify(LinkNotice notice);
    void SetSink(std::function<void(LinkNotice)> sink);
    std::vector<LinkNotice> Take();

private:
    std::mutex m_mutex;
    std::function<void(LinkNotice)> m_sink;
    std::vector<LinkNotice> m_pending;
};

} // namespace quorlen
