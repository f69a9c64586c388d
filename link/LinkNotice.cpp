#include "link/LinkNotice.h"

#include <utility>

namespace quorlen {

namespace {

std::mutex g_presenterMutex;
LinkNoticePresenter g_presenter;
std::vector<LinkNotice> g_unshown;

} // namespace

LinkNotice LinkNotice::FromLanguagePack(std::string section, std::string key, std::string fallback,
                                        MsgIcon icon) {
    LinkNotice notice(std::move(fallback), icon);
    notice.langSection = std::move(section);
    notice.langKey = std::move(key);
    return notice;
}

LinkNotice DeviceUnreachableNotice(MsgIcon icon) {
    // Without a language pack the operator still needs to learn that the link is gone.
    return LinkNotice::FromLanguagePack("ConnectConfigDlg", "strMessBox9",
                                        "Error! Device unreachable, check network setting and cables!", icon);
}

LinkNoticePresenter SetLinkNoticePresenter(LinkNoticePresenter presenter) {
    std::lock_guard lock(g_presenterMutex);
    return std::exchange(g_presenter, std::move(presenter));
}

void PresentLinkNotice(const LinkNotice& notice) {
    LinkNoticePresenter presenter;
    {
        std::lock_guard lock(g_presenterMutex);
        if (!g_presenter) {
            g_unshown.push_back(notice);
            return;
        }
        presenter = g_presenter;
    }
    presenter(notice);
}

std::vector<LinkNotice> TakeUnshownLinkNotices() {
    std::lock_guard lock(g_presenterMutex);
    return std::exchange(g_unshown, {});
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
