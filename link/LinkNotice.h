#pragma once
// What the link has to tell the operator. The link never shows it itself: it posts it to the program's
// notice queue after the exchange lock is released, so a worker never waits for the operator while other
// threads wait for the link.
#include "platform/Notice.h"

namespace quorlen {

// "Error! Device unreachable, check network setting and cables!"
Notice DeviceUnreachableNotice(MsgIcon icon);

} // namespace quorlen
