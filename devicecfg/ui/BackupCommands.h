#pragma once
// The main window's system backup and system restore commands, each opening its dialog over the window.
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterBackupCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
