#pragma once
// A message for the operator that the link raises. The link never shows it itself: it hands it to the
// presenter the shell installs (InstallLinkNoticePresenter), after the exchange lock is released, so a
// worker never waits for the operator while other threads wait for the link.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/KeptNotices.h"
#include "platform/UiNotifier.h"

namespace quorlen {

struct LinkNotice {
    LinkNotice() = default;
    LinkNotice(std::string text, MsgIcon icon, std::string caption = {})
        : text(std::move(text)), icon(icon), caption(std::move(caption)) {}
    // A text the language pack holds under [section] key; `fallback` when the pack has none.
    static LinkNotice FromLanguagePack(std::string section, std::string key, std::string fallback,
                                       MsgIcon icon);

    std::string text; // shown when the language pack has no text for the entry below
    MsgIcon icon = MsgIcon::None;
    std::string caption; // empty: the program's title
    std::string langSection;
    std::string langKey;
};

// "Error! Device unreachable, check network setting and cables!"
LinkNotice DeviceUnreachableNotice(MsgIcon icon);

// Shows notices to the operator, in order, one at a time (it may wait for the answer).
using LinkNoticePresenter = std::function<void(const LinkNotice&)>;
// Replaces the process's presenter; returns the previous one.
LinkNoticePresenter SetLinkNoticePresenter(LinkNoticePresenter presenter);
// Hands a notice to the presenter; without one it is kept for TakeUnshownLinkNotices.
void PresentLinkNotice(const LinkNotice& notice);
std::vector<LinkNotice> TakeUnshownLinkNotices();

// Where a transport's notices go: to the installed sink, or kept until someone takes them.
class LinkNoticeQueue {
public:
    // Called outside the queue's lock, so a sink may take its time.
    void Notify(const LinkNotice& notice) { m_notices.Post(notice); }
    void SetSink(std::function<void(LinkNotice)> sink) { m_notices.SetSink(std::move(sink)); }
    std::vector<LinkNotice> Take() { return m_notices.TakeKept(); }

private:
    KeptNotices<LinkNotice> m_notices;
};

} // namespace quorlen
