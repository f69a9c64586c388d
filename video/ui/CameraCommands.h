#pragma once
// The main window's camera commands: the camera management dialog and the read-only camera list.
class QWidget;

namespace quorlen {

class CommandRegistry;

void RegisterCameraCommands(CommandRegistry& registry, QWidget* owner);

} // namespace quorlen
