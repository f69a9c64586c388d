#pragma once
// The main window's port timing commands: input settings, output settings and input cutting.
namespace quorlen {

class AppContext;
class FrameSite;

void RegisterPortTimingCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
