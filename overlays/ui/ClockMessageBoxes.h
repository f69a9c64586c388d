#pragma once
// The notices of the clock dialogs; GUI thread only.
#include <string>

class QWidget;

namespace quorlen {

// The program's standard notice: its title as caption and a warning icon.
void ShowClockNotice(QWidget* owner, const std::string& text);
// The success notice, with an empty caption and no icon.
void ShowClockSetSuccess(QWidget* owner);

} // namespace quorlen
