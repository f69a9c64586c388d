#pragma once
// The IP card settings command of the main window. (The device information list opens from the about
// box.)
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterDeviceInfoCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
