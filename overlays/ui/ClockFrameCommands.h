#pragma once
// The overlay subsystem's commands of the main window: the clock settings dialog.
namespace quorlen {

class AppContext;
class FrameSite;

// Registers the clock settings dialog, run modally over the site's window.
void RegisterClockCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
