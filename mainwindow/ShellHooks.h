#pragma once
// Where the start-up and shutdown reach windows and services that other parts of the program provide.
// Each is a single call into the window or service that provides it.
class QMainWindow;
class QWidget;

namespace quorlen {

class AppContext;
class CCommunicateManager;
class ModelParts;
class SubsystemParts;

// The main window, or null when it cannot be created.
QMainWindow* MakeMainWindow(AppContext& context, SubsystemParts& subsystems);
// The main frame's device-dependent ribbon panels.
void UpdateFramePanels(QMainWindow* window);
// The wall view's mode, then the main frame's switch-mode command.
void SetFrameViewMode(QMainWindow* window, int viewMode);

// The start-up notice without a device, and the connection settings; true for OK. The connection
// settings refresh the switch page of `window` (may be null) after each attempt.
bool ExecConnectNotice();
bool ExecConnectConfig(CCommunicateManager& link, QWidget* parent, QMainWindow* window);

// After each start-up load: the remote control service, acting on `parts`.
void StartServiceThreads(ModelParts& parts);
// Shutdown: the preview cards' video channels; the service and tour threads (stopped and joined).
void StopPreviewVideo();
void StopServiceThreads();

} // namespace quorlen
