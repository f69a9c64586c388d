#pragma once
// A message a transport raises during an exchange. It is shown only after the exchange lock is released,
// so a worker never waits for the operator while other threads wait for the link.
#include <string>

#include "platform/UiNotifier.h"

namespace quorlen {

struct LinkNotice {
    std::string text;
    MsgIcon icon = MsgIcon::None;
};

// "Error! Device unreachable, check network setting and cables!"
LinkNotice DeviceUnreachableNotice(MsgIcon icon);

} // namespace quorlen
