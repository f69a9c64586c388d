#pragma once
// The shell's commands of the main window: user management and switching the user.
namespace quorlen {

class FrameSite;

void RegisterShellCommands(FrameSite& site);

} // namespace quorlen
