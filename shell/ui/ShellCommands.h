#pragma once
// The shell's commands of the main window: user management and switching the user.
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterShellCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
