#pragma once
// What the device model has to tell the operator. The model never opens a box: a function returns its
// outcome, or posts a notice when it runs on a worker, and the user interface shows it with the language
// pack's text.
#include <optional>

#include "platform/Notice.h"

namespace quorlen {

// The outcome of an EDID upload and what the operator is told of it (nothing when no file was chosen).
enum class EdidOutcome { NotSent, FileUnreadable, BadLength, Refused, Updated };
std::optional<Notice> NoticeOf(EdidOutcome outcome);

// A matrix switch the device refused.
inline const Notice kMatrixSwitchFailed =
    Notice::FromPack("OutputManager", "strMessBox1", {}, MsgIcon::Error);
// The device's slot map could not be read: the input ports stay as they were.
inline const Notice kSlotMapFailed = Notice::FromPack("InputManager", "strMessBox5", {}, MsgIcon::Error);

} // namespace quorlen
