/*
 * Runs and gates the main window's frame-level commands: looks, walls, panes, zoom, snaps, scene
 * refresh, active area, unmapping, periodic refresh and device sync. FrameDeviceState answers
 * device questions from the model parts without asking the device. FrameCommands uses it together
 * with the view, the host and its own m_state. IsEnabled requires an id that CommandIds lists, a
 * level that the ribbon model permits and a passing ruleAllows; Execute calls run only when all
 * three hold. Device exchanges go through CallLink, whose reply callbacks clear flags or apply
 * results. m_refreshing and the stored sync mode change only in those callbacks.
 */
#include "shell/FrameCommands.h"

#include "model/ModelParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "model/CtrlCard.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "model/WallSyncStatus.h"
#include "platform/BackgroundJob.h"
#include "shell/CurrentUser.h"
#include "shell/FrameHost.h"
#include "shell/FrameView.h"
#include "shell/ResourceStrings.h"
#include "shell/RibbonModel.h"
#include "shell/ViewModeRules.h"
#include "shell/WallUnmap.h"

namespace quorlen {

namespace {

using namespace cmd;

constexpr int kWalls = 6;
constexpr int kIdsNoLogoSupport = 109;
constexpr int kDisplayTypeIp = 10;
constexpr int kChassisWithoutSync = 15;
constexpr int kSliderMin = 10;
constexpr int kSliderMax = 100;

// Dialogs the frame opens under rules of its own; the dialog itself comes from its subsystem.
constexpr int kDialogCommands[] = {kIpCardSettings, kSyncSettings};
// Preview and echo.
constexpr int kVideoCommands[] = {kRecordSettings, kPreview, kSyncToScreenWall, kEcho, kEchoSettings};
constexpr int kNoActionCommands[] = {kNoAction1, kNoAction2, kNoAction3, kNoAction4};

template <class List> bool contains(const List& list, int id) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

std::string text(const char* section, const char* key) {
    return GetLangText(section, key);
}

} // namespace

// ---- Device state ----

bool FrameDeviceState::IsConnected() const {
    // The link reports an int; any nonzero value counts as connected.
    return m_parts.link.get()->IsConnected() != 0;
}

bool FrameDeviceState::IsWallSyncSupported() const {
    return m_parts.wallSyncStatus.get()->IsSupported() != 0;
}

int FrameDeviceState::WallSyncStatusOf(int wall) const {
    return m_parts.wallSyncStatus.get()->GetStatus(wall);
}

void FrameDeviceState::RefreshWallSync() {
    m_parts.wallSyncStatus.get()->Refresh(*m_parts.link);
}

bool FrameDeviceState::AnyLogoSupport() const {
    const CInputManager* inputs = m_parts.inputs.get();
    // With no inputs the loop never runs and the answer is false; the first capable input ends the
    // scan.
    for (int i = 0; i < inputs->GetPortCount(); ++i) {
        if (inputs->GetLogoSupported(i) != 0) {
            return true;
        }
    }
    return false;
}

bool FrameDeviceState::AnyIpInput() const {
    const CInputManager* inputs = m_parts.inputs.get();
    for (int i = 0; i < inputs->GetPortCount(); ++i) {
        if (inputs->GetDisplayType(i) == kDisplayTypeIp) {
            return true;
        }
    }
    return false;
}

int FrameDeviceState::GetChassisCode() const {
    // The start-up load reads the chassis on its worker once the device is accepted; the rule asks the
    // device nothing itself, so a device being refused is never asked and the GUI thread never waits.
    return m_parts.ctrlCard.get()->LastChassis().code;
}

// ---- Commands ----

FrameDeviceState::FrameDeviceState(ModelParts& parts) : m_parts(parts) {}

// When no device state is passed in, one is built over the same parts. viewOwner may be empty, in
// which case scene refresh uses the plain reference.
FrameCommands::FrameCommands(ModelParts& parts, FrameView& view, FrameHost& host,
                             std::shared_ptr<FrameDeviceState> device, std::shared_ptr<FrameView> viewOwner)
    : m_parts(parts), m_view(view), m_host(host),
      m_device(device ? std::move(device) : std::make_shared<FrameDeviceState>(parts)),
      m_viewOwner(std::move(viewOwner)) {
    CSysConfManager settings;
    // Wall 0 is not read, because IsWallEnabled treats it as always on. Index 1 reads key "wall2",
    // and only a stored value of 1 enables a wall.
    for (int wall = 1; wall < kWalls; ++wall) {
        m_state.wallEnabled[static_cast<std::size_t>(wall)] =
            settings.GetInt("WallSetState", "wall" + std::to_string(wall + 1), 0) == 1 ? 1 : 0;
    }
    // A stored interval below the minimum is raised to the minimum.
    m_state.refreshInterval =
        std::max(settings.GetInt("REFRESHTIME", "REFRESHTIME", kDefaultRefreshInterval), kMinRefreshInterval);
}

const std::vector<int>& FrameCommands::CommandIds() {
    // Built once, on the first call, and shared by every instance.
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (int id = kFirstLook; id <= kLastLook; ++id) {
            out.push_back(id);
        }
        for (int id = kFirstWall; id <= kLastWall; ++id) {
            out.push_back(id);
        }
        out.insert(out.end(),
                   {kCaptionBarOption, kRecalcLayout,  kSourcePane,    kSceneRefresh,    kZoomToFit,
                    kZoomSlider,       kOutputPane,    kAutoFit,       kQuickCallBar,    kWallsOnOff,
                    kResetActiveArea,  kUnmapOutputs,  kSnapToWindows, kSnapToGridLines, kSnapToBoth,
                    kPeriodicRefresh,  kSyncBackplane, kSyncOff,       kInputLogos,      kPreviewSync,
                    kWallSwitchedOff});
        out.insert(out.end(), std::begin(kDialogCommands), std::end(kDialogCommands));
        out.insert(out.end(), std::begin(kVideoCommands), std::end(kVideoCommands));
        out.insert(out.end(), std::begin(kNoActionCommands), std::end(kNoActionCommands));
        return out;
    }();
    return ids;
}

bool FrameCommands::wallMode() const {
    return m_view.GetViewMode() != kViewModeMatrix;
}

bool FrameCommands::IsEnabled(int commandId) const {
    // An id that is not in this list is never enabled, even if the ribbon model permits it.
    if (!contains(CommandIds(), commandId)) {
        return false;
    }
    // The rule runs only after the level check passes, so its host and device queries are skipped
    // for users who may not use the command.
    return CRibbonModel::IsPermitted(GetCurrentUser().level, commandId) && ruleAllows(commandId);
}

bool FrameCommands::ruleAllows(int id) const {
    if (id == kPreview) {
        // An unset callback counts as no cards.
        return m_preview.cardCount && m_preview.cardCount() > 0;
    }
    if (id == kSyncToScreenWall) {
        return m_preview.previewMode && m_preview.previewMode() == 1 && wallMode();
    }
    // Coming after the two checks above, this keeps record settings, echo and echo settings always
    // disabled, along with the switched-off wall button.
    if (id == kWallSwitchedOff || contains(kVideoCommands, id)) {
        return false;
    }
    if (id >= kFirstWall && id <= kLastWall) {
        return wallMode();
    }
    switch (id) {
    case kSourcePane:
    case kOutputPane:
    case kAutoFit:
    case kResetActiveArea:
    case kUnmapOutputs:
    case kSnapToWindows:
    case kSnapToGridLines:
    case kSnapToBoth:
        return wallMode();
    case kWallsOnOff:
        // Needs both wall mode and a dialog registered with the host for this id.
        return wallMode() && m_host.HasDialog(id);
    case kIpCardSettings:
        return m_host.HasDialog(id) && m_device->AnyIpInput();
    case kSyncBackplane:
    case kSyncOff:
        return !wallMode();
    case kPeriodicRefresh:
        return m_host.HasDialog(id);
    case kInputLogos:
        // Without a logo-capable input the command only tells the operator so.
        return m_host.HasDialog(id) || !m_device->AnyLogoSupport();
    case kPreviewSync:
        return m_device->IsWallSyncSupported() && m_view.GetCurrentWall() == 0;
    case kSyncSettings:
        // The chassis is asked only once the other conditions hold.
        return m_view.GetCurrentWall() == 0 && m_host.HasDialog(id) &&
               m_device->GetChassisCode() != kChassisWithoutSync;
    default:
        break;
    }
    // Ids with no rule, such as the looks, recalc layout, zoom and the no-action ids, are enabled.
    return true;
}

// nullopt means the command has no check mark at all, unlike false.
std::optional<bool> FrameCommands::IsChecked(int id) const {
    if (id >= kFirstLook && id <= kLastLook) {
        return m_state.look == id;
    }
    if (id >= kFirstWall && id <= kLastWall) {
        // Wall button kFirstWall + 2 is checked while wall 2 is current.
        return m_view.GetCurrentWall() == id - kFirstWall;
    }
    switch (id) {
    case kSourcePane:
        return m_host.IsSourcePaneVisible();
    case kAutoFit:
        return m_state.autoFit == 1;
    case kQuickCallBar:
        return m_host.IsQuickCallBarVisible();
    case kSnapToWindows:
        return m_state.snapToWindows == 1;
    case kSnapToGridLines:
        return m_state.snapToGridLines == 1;
    case kSnapToBoth:
        return m_state.snapToBoth == 1;
    case kSyncBackplane:
        return m_state.syncMode == 2;
    case kSyncOff:
        return m_state.syncMode == 0;
    case kPreviewSync:
        return m_device->IsWallSyncSupported() && m_view.GetCurrentWall() == 0 &&
               m_device->WallSyncStatusOf(0) > 0;
    case kPreview:
        return m_preview.previewMode && m_preview.previewMode() == 1;
    case kSyncToScreenWall:
        return m_preview.syncToScreenWall && m_preview.syncToScreenWall() == 1;
    default:
        return std::nullopt;
    }
}

// A disabled command returns false and runs nothing.
bool FrameCommands::Execute(int commandId) {
    if (!IsEnabled(commandId)) {
        return false;
    }
    run(commandId);
    return true;
}

void FrameCommands::run(int id) {
    if (id >= kFirstLook && id <= kLastLook) {
        m_state.look = id;
        m_host.ApplyLook(id);
        return;
    }
    if (id >= kFirstWall && id <= kLastWall) {
        ShowWall(id - kFirstWall);
        return;
    }
    switch (id) {
    case kCaptionBarOption:
        m_host.ShowNotice({"CaptionBar Option!"});
        return;
    case kRecalcLayout:
        m_host.RecalcLayout();
        return;
    case kSourcePane:
        m_host.SetSourcePaneVisible(!m_host.IsSourcePaneVisible());
        m_host.RecalcLayout();
        return;
    case kSceneRefresh:
        SceneRefresh();
        return;
    case kZoomToFit:
        zoomToFit();
        return;
    case kZoomSlider:
        onZoomSlider(m_host.GetZoomSliderPosition());
        return;
    case kOutputPane:
        if (m_host.HasOutputPane()) {
            m_host.SetOutputPaneVisible(!m_host.IsOutputPaneVisible());
            m_host.RecalcLayout();
        } else {
            // The first press creates the pane instead of toggling it, then fits the zoom to the
            // new client size.
            m_host.CreateOutputPane();
            zoomToFit();
            m_host.InvalidateCanvas();
        }
        return;
    case kAutoFit:
        // Any value other than 1 turns auto-fit on.
        m_state.autoFit = m_state.autoFit == 1 ? 0 : 1;
        return;
    case kQuickCallBar:
        m_host.SetQuickCallBarVisible(!m_host.IsQuickCallBarVisible());
        m_host.RecalcLayout();
        return;
    case kWallsOnOff:
        wallsOnOff();
        return;
    case kResetActiveArea:
        resetActiveArea();
        return;
    case kUnmapOutputs:
        unmapOutputs();
        return;
    case kSnapToWindows:
        toggleSnap(m_state.snapToWindows);
        return;
    case kSnapToGridLines:
        toggleSnap(m_state.snapToGridLines);
        return;
    case kSnapToBoth:
        toggleSnap(m_state.snapToBoth);
        return;
    case kPeriodicRefresh:
        periodicRefresh();
        return;
    case kSyncBackplane:
        setSyncMode(2);
        return;
    case kSyncOff:
        setSyncMode(0);
        return;
    case kInputLogos:
        inputLogos();
        return;
    case kPreviewSync:
        previewSync();
        return;
    default:
        break;
    }
    // Ids that reach here and are not dialog commands, such as the no-action ids, do nothing.
    if (contains(kDialogCommands, id)) {
        m_host.RunDialog(id);
    }
}

// ---- Walls ----

int FrameCommands::IsWallEnabled(int wall) const {
    if (wall < 0 || wall >= kWalls) {
        return 0;
    }
    // Wall 0 is always enabled, whatever is stored.
    return wall == 0 ? 1 : m_state.wallEnabled[static_cast<std::size_t>(wall)];
}

void FrameCommands::SetWallEnabled(int wall, int enabled) {
    if (wall < 0 || wall >= kWalls) {
        return;
    }
    // Any value other than 1 stores 0.
    m_state.wallEnabled[static_cast<std::size_t>(wall)] = enabled == 1 ? 1 : 0;
}

void FrameCommands::ShowWall(int wall) {
    if (wall < 0 || wall >= kWalls) {
        return;
    }
    // The current wall is set first, so the button, layout, zoom and scene calls after it all read
    // the new wall.
    m_view.SetCurrentWall(wall);
    m_host.UpdateWallButtons();
    m_view.UseWallLayout(wall);
    m_host.UpdateQuickCallButtons();
    zoomToFit();
    m_host.InvalidateCanvas();
    m_host.RefreshSceneLists();
    m_host.StopSubtitleTimer();
    m_host.UpdateQuickCallButtons();
}

void FrameCommands::wallsOnOff() {
    // Read before the dialog, which may switch the current wall off.
    const int current = m_view.GetCurrentWall();
    if (!m_host.RunDialog(kWallsOnOff)) {
        return;
    }
    m_host.UpdateWallButtons();
    // Falls back to wall 0 only when the wall shown was one of walls 1-5 and the dialog turned it
    // off.
    if (current > 0 && IsWallEnabled(current) == 0) {
        ShowWall(0);
    }
}

// ---- Zoom ----

std::string FrameCommands::ZoomLabel(double ratio) {
    char buffer[32];
    // Ratio 0.875 gives "87.5%" and 0.05 gives " 5.0%", because the number is padded to four
    // characters.
    std::snprintf(buffer, sizeof buffer, "%4.1f%%", ratio * 100.0);
    return buffer;
}

void FrameCommands::SetZoomRatio(double ratio) {
    // NaN or infinity leaves the slider and label as they were.
    if (!std::isfinite(ratio)) {
        return;
    }
    // Only the slider is clamped to 10-100 and truncated; the label shows the true ratio. A ratio
    // of 1.5 puts the slider at 100 with the label "150.0%", and 0.875 puts it at 87.
    const double scaled =
        std::clamp(ratio * 100.0, static_cast<double>(kSliderMin), static_cast<double>(kSliderMax));
    m_host.SetZoomSliderPosition(static_cast<int>(scaled));
    m_host.SetZoomLabel(ZoomLabel(ratio));
    m_host.RecalcLayout();
}

void FrameCommands::zoomToFit() {
    SetZoomRatio(m_view.ZoomToFit(m_host.GetClientWidth(), m_host.GetClientHeight()));
}

void FrameCommands::onZoomSlider(int position) {
    if (!wallMode()) {
        // On the matrix page the raw slider position goes to the switching zoom.
        m_host.SetSwitchZoomLevel(position);
        return;
    }
    if (position <= 0) {
        return; // a zoom of nothing would leave no canvas
    }
    // Position 50 gives a zoom of 0.5. The label is read back from the view rather than computed
    // from the position.
    m_view.SetZoom(position / 100.0);
    m_host.SetZoomLabel(ZoomLabel(m_view.GetZoomFactor()));
    m_host.RecalcLayout();
}

// ---- Snaps ----

void FrameCommands::toggleSnap(int& chosen) {
    // Turning a snap on clears all three first, so at most one is on; turning one off touches only
    // that one.
    const int now = chosen == 1 ? 0 : 1;
    if (now == 1) {
        m_state.snapToWindows = m_state.snapToGridLines = m_state.snapToBoth = 0;
    }
    chosen = now;
}

// ---- Scene refresh ----

namespace {

// The device's list for the view, read and taken in: the matrix's switch list, or the wall's windows
// with their cuts. True when the wall's windows came.
bool refreshView(FrameView& view, bool wallCanvas, int wall) {
    if (!wallCanvas) {
        // The matrix list is applied only when it arrives, and this path always returns false, so
        // no zoom-to-fit follows.
        if (const auto switches = ReadSceneList(0, kMatrixWall, 0)) {
            view.ApplySwitchList(*switches);
        }
        return false;
    }
    const auto windows = ReadSceneList(0, wall, 1);
    if (!windows) {
        return false; // the wall stays as it was
    }
    view.LoadWindowList(*windows, wall);
    return true;
}

} // namespace

void FrameCommands::SceneRefresh() {
    const bool wallCanvas = wallMode();
    // The wall is fixed here, so a wall switch during the exchange does not change which wall is
    // refreshed.
    const int wall = wallCanvas ? m_view.GetCurrentWall() : kMatrixWall;
    // Only one refresh is in flight at a time; presses and timer ticks meanwhile are dropped. The
    // flag is cleared only in the reply callback.
    if (m_refreshing) {
        return;
    }
    m_refreshing = true;
    // The list and each window's cut are exchanges of their own (1 + N); the view takes them in one
    // short step under its lock, which the loads on workers use as well.
    CallLink<bool>(
        m_parts.link.get()->Calls(), m_calls, "scene refresh",
        [view = &m_view, owner = m_viewOwner, wallCanvas, wall](CCommunicateManager&) {
            // Uses the shared owner when there is one, so the view outlives a worker still running
            // after the frame lets go.
            return refreshView(owner ? *owner : *view, wallCanvas, wall);
        },
        [this](const LinkReply<bool>& reply) {
            m_refreshing = false;
            // Zooms to fit only when the wall's windows were loaded and the call was not
            // cancelled.
            if (!reply.Cancelled() && reply.Value()) {
                zoomToFit();
            }
        });
}

void FrameCommands::OnRefreshTimer() {
    // Ticks are ignored while periodic refresh is off.
    if (m_state.periodicRefresh == 1) {
        SceneRefresh();
    }
}

// ---- Active area ----

void FrameCommands::resetActiveArea() {
    const int wall = m_view.GetCurrentWall();
    // Sends nothing when the wall's active area is not enabled.
    if (!m_view.IsActiveAreaEnabled(wall)) {
        return;
    }
    CCommunicateManager* link = m_parts.link.get();
    CallLink<int>(
        link->Calls(), m_calls, "SACT",
        [wall](CCommunicateManager& device) { return device.CmdSACT(wall, 0, 0, 0, 0); },
        [this, link, wall](const LinkReply<int>& reply) {
            // SHUT is sent only after an accepted SACT. The local windows are removed at once,
            // without waiting for its answer.
            const bool accepted = IsAccepted(reply.Status());
            if (accepted) {
                // Its answer changes nothing: the wall's windows go either way.
                CallLink<int>(
                    link->Calls(), m_calls, "SHUT",
                    [wall](CCommunicateManager& device) {
                        return device.CmdSHUT(kUnitDevice, kPrefixNone, 0, wall);
                    },
                    [](const LinkReply<int>&) {});
            }
            activeAreaReset(wall, accepted);
        });
}

void FrameCommands::activeAreaReset(int wall, bool accepted) {
    const std::string caption = text("MainFrm", "strMessBox9");
    if (!accepted) {
        // On a refused SACT the windows and the active area stay as they were, and only the error
        // notice shows.
        m_host.ShowNotice({text("MainFrm", "strMessBox10"), caption, MsgIcon::Error});
    } else {
        m_view.RemoveAllWindows(wall);
        m_view.SetActiveAreaEnabled(wall, 0);
        m_host.ShowNotice({text("MainFrm", "strMessBox8"), caption, MsgIcon::Information});
    }
    m_host.InvalidateCanvas();
}

// ---- Unmap ----

void FrameCommands::unmapOutputs() {
    const int wall = m_view.GetCurrentWall();
    // Refused while the wall still holds any window.
    if (m_view.GetWindowCount(wall) >= 1) {
        m_host.ShowNotice({text("KDTreeCtrl", "strMessBox10")});
        return;
    }
    if (!m_host.AskYesNo({text("MainFrm", "strMessBox13"), {}, MsgIcon::Warning})) {
        return;
    }
    const std::vector<FrameScreen> screens = m_view.GetScreens(wall);
    // Each screen lets go of its output before its SOPS leaves, whatever the device answers.
    UnmapRequest request;
    request.wall = wall;
    request.screens = screens;
    // Clears the screen's output port in the view by setting it to -1.
    request.screenReleased = [&](int index) { m_view.SetScreenOutputPort(wall, index, -1); };
    const auto afterEach = [this] {
        m_host.InvalidateCanvas();
        m_host.RefreshOutputList();
    };
    CInputManager& outputs = *m_parts.outputs.get();
    // One call per screen, in order; the canvas and the list follow each answer.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        std::optional<tagScreenInfo> info = ReleaseScreenOutput(outputs, request, i);
        if (!info) {
            // A screen without a record gets no SOPS and no refresh.
            continue;
        }
        CallLink<int>(
            m_parts.link.get()->Calls(), m_calls, "SOPS",
            [wall, info = *info](CCommunicateManager& device) {
                tagScreenInfo record = info;
                return device.CmdSOPS(kUnitDevice, kPrefixNone, wall, record);
            },
            [afterEach](const LinkReply<int>&) { afterEach(); });
    }
}

// ---- Periodic refresh ----

void FrameCommands::SetRefreshInterval(int seconds) {
    // A value below the minimum is raised before it is stored, so the settings never hold a
    // smaller interval.
    m_state.refreshInterval = std::max(seconds, kMinRefreshInterval);
    CSysConfManager().SetInt("REFRESHTIME", "REFRESHTIME", m_state.refreshInterval);
}

void FrameCommands::periodicRefresh() {
    // A second press stops the timer and restores the caption without opening the dialog.
    if (m_state.periodicRefresh == 1) {
        m_state.periodicRefresh = 0;
        m_host.StopRefreshTimer();
        m_host.SetCommandCaption(kPeriodicRefresh, text("MainFrm", "strTimerRefresh"));
        return;
    }
    // The timer starts only when the dialog is confirmed and the link is up.
    if (!m_host.RunDialog(kPeriodicRefresh) || !m_device->IsConnected()) {
        return;
    }
    m_state.periodicRefresh = 1;
    // Seconds to milliseconds: 30 gives 30000.
    m_host.StartRefreshTimer(m_state.refreshInterval * 1000);
    m_host.SetCommandCaption(kPeriodicRefresh, text("MainFrm", "strCancelTimerRefresh"));
}

// ---- Device sync ----

void FrameCommands::setSyncMode(int mode) {
    // Choosing the mode already held sends nothing.
    if (m_state.syncMode == mode) {
        return;
    }
    // The mode is taken only once the device accepted it; a press meanwhile sends again.
    CallLink<int>(
        m_parts.link.get()->Calls(), m_calls, "SYNC",
        [mode](CCommunicateManager& device) { return device.CmdSYNC(1, mode, -1, -1); },
        [this, mode](const LinkReply<int>& reply) {
            if (IsAccepted(reply.Status())) {
                m_state.syncMode = mode;
            }
        });
}

void FrameCommands::previewSync() {
    const int wall = m_view.GetCurrentWall();
    // Status 0 turns sync on; any other status turns it off.
    const bool on = m_device->WallSyncStatusOf(wall) == 0;
    // The status is read again on the link's worker after the WRPE, whatever it answered; the ribbon's
    // check mark reads it on its next update.
    CallLink<bool>(
        m_parts.link.get()->Calls(), m_calls, "WRPE",
        [device = m_device, wall, on](CCommunicateManager& link) {
            // The WRPE answer is ignored. The shared device state keeps the refresh target alive
            // on the worker.
            link.CmdWRPE(wall, on);
            device->RefreshWallSync();
            return true;
        },
        [](const LinkReply<bool>&) {});
}

void FrameCommands::inputLogos() {
    // Without a logo-capable input, the command shows the notice instead of the dialog.
    if (!m_device->AnyLogoSupport()) {
        m_host.ShowNotice({GetResourceString(kIdsNoLogoSupport)});
        return;
    }
    m_host.RunDialog(kInputLogos);
}

} // namespace quorlen
