#pragma once
// The wall subsystem's commands of the main window: the walls on/off dialog of the frame's command.
namespace quorlen {

class FrameSite;

void RegisterWallCommands(FrameSite& site);

} // namespace quorlen
