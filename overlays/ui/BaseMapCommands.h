#pragma once
// The overlay subsystem's base-map command of the main window: the dialog, open while the device keeps a
// base map for the wall the wall view shows.
namespace quorlen {

class AppContext;
class FrameSite;

void RegisterBaseMapCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
