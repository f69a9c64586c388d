#pragma once
// The card commands of the main window: IP card settings, 3D sync settings and advanced blending. (The
// device information list opens from the about box.)
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterDeviceInfoCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
