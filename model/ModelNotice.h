#pragma once
// What the device model has to tell the operator. The model never opens a box: a function returns its
// outcome, or queues a notice when it runs on a worker, and the user interface shows it with the language
// pack's text.
#include <functional>
#include <optional>
#include <vector>

#include "platform/UiNotifier.h"

namespace quorlen {

struct ModelNotice {
    const char* section; // of the language pack
    const char* key;
    MsgIcon icon;
};

// Queues a notice raised during a load: it goes to the sink (the user interface, which shows it without
// holding the worker up) or, without one, is kept until taken.
void PostModelNotice(const ModelNotice& notice);
// Null: notices are kept again.
void SetModelNoticeSink(std::function<void(const ModelNotice&)> sink);
std::vector<ModelNotice> TakeModelNotices();

// The outcome of an EDID upload and what the operator is told of it (nothing when no file was chosen).
enum class EdidOutcome { NotSent, FileUnreadable, BadLength, Refused, Updated };
std::optional<ModelNotice> NoticeOf(EdidOutcome outcome);

// A matrix switch the device refused.
inline constexpr ModelNotice kMatrixSwitchFailed{"OutputManager", "strMessBox1", MsgIcon::Error};
// The device's slot map could not be read: the input ports stay as they were.
inline constexpr ModelNotice kSlotMapFailed{"InputManager", "strMessBox5", MsgIcon::Error};

} // namespace quorlen
