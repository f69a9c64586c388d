#pragma once
// The main frame's own commands: what each id does and when it is enabled or checked. Every command
// also needs the logged-in user's level to allow it: a refused command is disabled and does nothing
// when it arrives anyway. A few of them wrap a dialog that another subsystem registers; each of those
// stays disabled while its dialog is missing. Runs on the user-interface thread; the window is reached
// through FrameHost, the wall view through FrameView and the device through the link.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/LinkCalls.h"
#include "shell/CommandIds.h"

namespace quorlen {

class FrameHost;
class ModelParts;
class FrameView;

constexpr int kDefaultLook = cmd::kLookBlue;
constexpr int kDefaultRefreshInterval = 15; // seconds
constexpr int kMinRefreshInterval = 10;
constexpr int kRefreshTimerId = 20481;

// Frame state that the commands read and write.
struct MainFrameState {
    int autoFit = 0;
    int snapToWindows = 0;
    int snapToGridLines = 0;
    int snapToBoth = 0;
    int periodicRefresh = 0;
    int refreshInterval = kDefaultRefreshInterval;
    int syncMode = -1;
    int currentQuickCallScene = -1; // 1-10 after a quick call
    int look = kDefaultLook;
    std::array<int, 6> wallEnabled{1, 0, 0, 0, 0, 0};
};

// What the rules read of the device; the default reads the link and the device model.
class FrameDeviceState {
public:
    explicit FrameDeviceState(ModelParts& parts);
    virtual ~FrameDeviceState() = default;
    virtual bool IsConnected() const;
    virtual bool IsWallSyncSupported() const;
    virtual int WallSyncStatusOf(int wall) const;
    virtual void RefreshWallSync();
    // At least one wall input port supports station logos / has the IP display type.
    virtual bool AnyLogoSupport() const;
    virtual bool AnyIpInput() const;
    // The chassis code the start-up load read for the connected device (the last one's until the next
    // load reads it); 0 before any read.
    virtual int GetChassisCode() const;

private:
    ModelParts& m_parts;
};

// What the rules of the preview commands read; the preview work installs it, and until then the
// commands stay disabled.
struct PreviewCommandFacts {
    std::function<int()> cardCount;
    std::function<int()> previewMode;      // 1 previewing, 2 echoing, 3 single view, 4 idle
    std::function<int()> syncToScreenWall; // 0 or 1
};

class FrameCommands {
public:
    // The settings give the wall on/off flags and the refresh interval.
    // `parts`: the link and managers of the application's context; without `device`, one reading them.
    // `viewOwner`, when given, owns `view`: a refresh that reads the device on the link's worker keeps
    // it alive until it ends. Without it the view must outlive the commands' calls.
    FrameCommands(ModelParts& parts, FrameView& view, FrameHost& host,
                  std::shared_ptr<FrameDeviceState> device = nullptr,
                  std::shared_ptr<FrameView> viewOwner = nullptr);

    // Every command id handled here.
    static const std::vector<int>& CommandIds();

    bool IsEnabled(int commandId) const;
    // Nothing for a command without a check mark.
    std::optional<bool> IsChecked(int commandId) const;
    // Runs the command when it is enabled for the logged-in user; false when refused.
    bool Execute(int commandId);

    MainFrameState& State() { return m_state; }
    const MainFrameState& State() const { return m_state; }

    // Walls 0-5. Wall 0 is always reported on. The settings file is the wall dialog's to write.
    int IsWallEnabled(int wall) const;
    void SetWallEnabled(int wall, int enabled);
    // Raised to at least 10 seconds; also written to the settings file.
    void SetRefreshInterval(int seconds);
    // The view zoomed by itself: slider and label follow.
    void SetZoomRatio(double ratio);
    // Timer 20481.
    void OnRefreshTimer();
    void ShowWall(int wall);
    // Reads the current wall's windows (the matrix's switch list off the wall canvas) again. The reads run
    // through the link's calls and the view follows once they are in; a refresh asked while one still
    // waits is not asked again.
    void SceneRefresh();
    // The label text for a zoom factor, "%4.1f%%".
    static std::string ZoomLabel(double ratio);
    void SetPreviewFacts(PreviewCommandFacts facts) { m_preview = std::move(facts); }

private:
    bool ruleAllows(int commandId) const;
    bool wallMode() const;
    void run(int commandId);
    void zoomToFit();
    void onZoomSlider(int position);
    void toggleSnap(int& chosen);
    void wallsOnOff();
    void resetActiveArea();
    // The device's answer to the reset: the wall's windows and area go when it accepted.
    void activeAreaReset(int wall, bool accepted);
    void unmapOutputs();
    void periodicRefresh();
    void setSyncMode(int mode);
    void previewSync();
    void inputLogos();

    ModelParts& m_parts;
    FrameView& m_view;
    FrameHost& m_host;
    std::shared_ptr<FrameDeviceState> m_device;
    std::shared_ptr<FrameView> m_viewOwner;
    MainFrameState m_state;
    PreviewCommandFacts m_preview;
    bool m_refreshing = false;
    // Last: its end drops the answers of calls still out.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
