#include "link/LinkNotice.h"

#include <utility>

#include "base/LangText.h"

namespace quorlen {

LinkNotice DeviceUnreachableNotice(MsgIcon icon) {
    std::string text = GetLangText("ConnectConfigDlg", "strMessBox9");
    if (text.empty()) {
        // Without a language pack the operator still needs to learn that the link is gone.
        text = "Error! Device unreachable, check network setting and cables!";
    }
    return {std::move(text), icon};
}

void LinkNoticeQueue::Notify(LinkNotice notice) {
    std::function<void(LinkNotice)> sink;
    {
        std::lock_guard lock(m_mutex);
        sink = m_sink;
        if (!sink) {
            m_pending.push_back(std::move(notice));
            return;
        }
    }
    sink(std::move(notice));
}

void LinkNoticeQueue::SetSink(std::function<void(LinkNotice)> sink) {
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

std::vector<LinkNotice> LinkNoticeQueue::Take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_pending, {});
}

} // namespace quorlen
