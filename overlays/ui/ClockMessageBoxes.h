#pragma once
// The notices of the clock dialogs; GUI thread only.
#include <string>

namespace quorlen {

// The program's standard notice: its title as caption and a warning icon.
void ShowClockNotice(const std::string& text);
// The success notice, with no caption and no icon.
void ShowClockSetSuccess();

} // namespace quorlen
