#pragma once
// The main window's clock command.
class QWidget;

namespace quorlen {

class CommandRegistry;

constexpr int kClockSetCommand = 35195;

// Binds the clock settings dialog, run modally over `owner`.
void BindClockFrameCommands(CommandRegistry* registry, QWidget* owner);

} // namespace quorlen
