#pragma once
// The main window's connect command: the connection settings dialog, then the device load after a
// successful connection.
class QWidget;

namespace quorlen {

class CommandRegistry;

void BindConnectCommand(CommandRegistry& registry, QWidget* frame);

} // namespace quorlen
