#include "link/LinkNotice.h"

namespace quorlen {

Notice DeviceUnreachableNotice(MsgIcon icon) {
    // Without a language pack the operator still needs to learn that the link is gone.
    return Notice::FromPack("ConnectConfigDlg", "strMessBox9",
                            "Error! Device unreachable, check network setting and cables!", icon);
}

} // namespace quorlen
