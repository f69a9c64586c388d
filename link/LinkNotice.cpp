#include "link/LinkNotice.h"

#include <utility>

namespace quorlen {

namespace {

KeptNotices<LinkNotice>& notices() {
    static KeptNotices<LinkNotice> kept;
    return kept;
}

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
    return notices().SetSink(std::move(presenter));
}

void PresentLinkNotice(const LinkNotice& notice) {
    notices().Post(notice);
}

std::vector<LinkNotice> TakeUnshownLinkNotices() {
    return notices().TakeKept();
}

} // namespace quorlen
