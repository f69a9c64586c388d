#pragma once
// The wall subsystem's commands of the main window: the walls on/off dialog of the frame's command, and,
// with the wall canvas, the window commands, the grid lines and the layout files.
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterWallCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
