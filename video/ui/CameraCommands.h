#pragma once
// The main window's camera commands: the camera management dialog and the device's camera list.
namespace quorlen {

class AppContext;
class FrameSite;

// Both run modally over the site's window.
void RegisterCameraCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
