#pragma once
// The overlay subsystem's commands of the main window: the clock settings dialog.
class QWidget;

namespace quorlen {

class CommandRegistry;

// Registers the clock settings dialog, run modally over `owner`.
void RegisterClockCommands(CommandRegistry& registry, QWidget* owner);

} // namespace quorlen
