#include "link/LinkNotice.h"

#include "app/base/LangText.h"

namespace quorlen {

LinkNotice DeviceUnreachableNotice(MsgIcon icon) {
    std::string text = GetLangText("ConnectConfigDlg", "strMessBox9");
    if (text.empty()) {
        // Without a language pack the operator still needs to learn that the link is gone.
        text = "Error! Device unreachable, check network setting and cables!";
    }
    return {std::move(text), icon};
}

} // namespace quorlen
