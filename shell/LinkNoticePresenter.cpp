/*
 * Installs the presenter that shows each link notice in an OK message box, its text chosen by
 * LinkNoticeText.
 */
#include "shell/LinkNoticePresenter.h"

#include "base/LangText.h"
#include "platform/UiNotifier.h"

namespace quorlen {

std::string LinkNoticeText(const LinkNotice& notice) {
    if (!notice.langSection.empty()) {
        std::string text = GetLangText(notice.langSection.c_str(), notice.langKey.c_str());
        // An empty pack entry counts as missing, so the notice's own text is used instead.
        if (!text.empty()) {
            return text;
        }
    }
    return notice.text;
}

void InstallLinkNoticePresenter() {
    SetLinkNoticePresenter([](const LinkNotice& notice) {
        GetUiNotifier()->MessageBox(LinkNoticeText(notice), notice.caption, MsgButtons::Ok, notice.icon);
    });
}

} // namespace quorlen
