#pragma once
// The shell's commands of the main window: user management, switching the user and the language.
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterShellCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
