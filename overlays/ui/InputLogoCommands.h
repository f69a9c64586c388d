#pragma once
// The overlay subsystem's input-logo command of the main window: the logo dialog. The frame's own rule
// runs it when a wall input takes logos and otherwise says that none does.
namespace quorlen {

class AppContext;
class FrameSite;

void RegisterInputLogoCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
