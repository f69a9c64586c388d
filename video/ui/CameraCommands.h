#pragma once
// The main window's camera commands: the camera management dialog and the device's camera list.
#include "platform/ContextPart.h"

namespace quorlen {

class AppContext;
class CCameraManager;
class FrameSite;

// Both run modally over the site's window; the camera management dialog edits the list `cameras` keeps.
void RegisterCameraCommands(FrameSite& site, AppContext& context, ContextPart<CCameraManager>& cameras);

} // namespace quorlen
