// The tasks of the runner's worker: the start-up load, the refresh of the sources, the progress-only
// waits, and the wall layouts the start-up load reads.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/3dSyncPortManager.h"
#include "model/CtrlCard.h"
#include "model/DeviceCounts.h"
#include "model/InitialManager.h"
#include "model/ModelParts.h"

#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/OutputManager.h"
#include "model/WallSyncStatus.h"
#include "platform/BackgroundJob.h"
#include "platform/BusyPopup.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include <thread>

namespace quorlen {

namespace {

constexpr int kViewModeMatrix = 1;
constexpr int kWallCount = 6;
// More screens than any wall has: a layout claiming them is not read further.
constexpr std::int64_t kMaxScreensPerWall = 4096;

std::string ProcessText(int number) {
    const std::string key = "strProcess" + std::to_string(number);
    return GetLangText("InitialManager", key.c_str());
}

// a × b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the result does
// not fit, as the system's MulDiv answers.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -static_cast<std::int64_t>(c) : c)) {
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    }
    if (quotient < std::numeric_limits<std::int32_t>::min() ||
        quotient > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    return static_cast<std::int32_t>(quotient);
}

tagPortRect ToCanvas(const tagPortRect& device, const ViewZoom& zoom) {
    return {MulDiv(device.left, zoom.numerator, zoom.denominator) + zoom.originX,
            MulDiv(device.top, zoom.numerator, zoom.denominator) + zoom.originY,
            MulDiv(device.right, zoom.numerator, zoom.denominator) + zoom.originX,
            MulDiv(device.bottom, zoom.numerator, zoom.denominator) + zoom.originY};
}

} // namespace

// ---- Popup texts ----

void CInitialManager::ShowText(int number) {
    const auto popup = GetBusyPopup();
    // Showing starts a popup of its own when none is up; the worker must never block in one.
    if (popup->IsBusyDialogVisible()) {
        popup->ShowBusyDialog(true, ProcessText(number));
    } else {
        popup->SetBusyText(ProcessText(number));
    }
}

void CInitialManager::SetText(int number) {
    GetBusyPopup()->SetBusyText(ProcessText(number));
}

void CInitialManager::Fail(int number) {
    SetText(number);
    Pause(m_parts.Time().CurrentWaits().taskStartPause);
}

// ---- Task 1 ----

void CInitialManager::RunInitialLoad() {
    const Waits waits = m_parts.Time().CurrentWaits();
    CCommunicateManager* link = m_parts.link.get();
    const auto frame = Targets().MainFrame();
    // Only a load that completes may arm the link watch, whatever an earlier load left.
    SetReady(0);

    int first = 1;
    int mode = 0;
    int source = 0;
    int fourth = 0;
    if (IsAccepted(link->CmdGYNC(first, mode, source, fourth))) {
        frame->SetSyncMode(mode);
    }
    ShowText(1);
    const auto stop = [this] { return Stopping(); };
    if (m_parts.ctrlCard.get()->Refresh(*m_parts.link, stop) == 0) {
        return Fail(2);
    }
    Targets().PreviewCards()->LoadCards();
    if (m_parts.inputs.get()->LoadFromDevice(Targets()) == 0) {
        return Fail(3);
    }
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    if (m_parts.matrixInputs.get()->LoadMatrixFromDevice() == 0) {
        return Fail(3);
    }
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    LoadWallLayouts();
    ShowText(5);

    if (Targets().CallMatrixScene(0) == 0) {
        return Fail(6);
    }
    const auto page = Targets().SwitchPage();
    page->LoadInputVolumes(m_parts.matrixInputs.get()->GetPortCount());
    page->LoadOutputVolumes(m_parts.matrixOutputs.get()->GetPortCount());
    page->LoadOutputTree();
    page->LoadBlockedCrosspoints();
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    if (Targets().WallView()->GetViewMode() != kViewModeMatrix && Targets().ReadAllWallWindows() == 0) {
        return Fail(6);
    }

    // The remaining reads only inform dialogs; a failure does not stop the load.
    const auto overlays = Targets().Overlays();
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    // No more 3D sync ports than inputs.
    m_parts.syncPorts.get()->Load(
        *m_parts.link,
        std::max(m_parts.inputs.get()->GetPortCount(), m_parts.matrixInputs.get()->GetPortCount()), stop);
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    m_parts.subtitles.get()->LoadFromDevice();
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    overlays->LoadBackgroundState(*m_parts.link);
    if (!Pause(waits.loadStepPause)) {
        return;
    }
    m_parts.wallSyncStatus.get()->Refresh(*m_parts.link);
    if (!Pause(waits.loadStepPause)) {
        return;
    }

    SetReady(1);
    SetText(7);
    if (!Pause(waits.afterLoadPause)) {
        return;
    }
    GetBusyPopup()->ShowBusyDialog(false, {});
}

// ---- Task 2 ----

void CInitialManager::RunRefreshSources() {
    const Waits waits = m_parts.Time().CurrentWaits();
    const auto frame = Targets().MainFrame();
    frame->HideSourceTree();
    ShowText(8);
    m_parts.inputs.get()->RefreshInputStatusAndView(Targets());
    m_parts.matrixInputs.get()->LoadMatrixFromDevice();
    const auto page = Targets().SwitchPage();
    page->LoadInputVolumes(m_parts.matrixInputs.get()->GetPortCount());
    page->LoadOutputVolumes(m_parts.matrixOutputs.get()->GetPortCount());
    page->LoadBlockedCrosspoints();
    // The pause after the switching page's reads is as long as the one after a scene load.
    if (Pause(waits.afterSceneLoadPause)) {
        if (Targets().CallMatrixScene(0) == 0) {
            SetText(6);
            Pause(waits.taskStartPause);
        } else if (Pause(waits.loadStepPause)) {
            SetText(9);
            Pause(waits.taskStartPause);
        }
    }
    frame->ShowSourceTree();
}

// ---- Tasks 5, 6 and 8 ----

void CInitialManager::RunProgressWait(int textNumber) {
    const std::string text = ProcessText(textNumber);
    const auto popup = GetBusyPopup();
    // The popup runs on a thread of its own, so that this worker can still see the busy-operation code
    // drop while the popup comes up.
    auto idle = std::make_shared<bool>(true); // no showing in progress; guarded by m_mutex
    BackgroundJob shower("progress popup");
    auto show = [&] {
        *idle = false;
        const bool started = shower.Start([this, popup, text, idle](JobControl&) {
            popup->ShowBusyDialog(true, text);
            {
                std::lock_guard lock(m_mutex);
                *idle = true;
            }
            m_changed.notify_all();
        });
        if (!started) {
            *idle = true; // the program is closing: no showing
        }
    };

    std::unique_lock lock(m_mutex);
    while (m_busyOperation != 0 && !m_stopping && !IsClosing()) {
        if (*idle) {
            // The first showing, or the operator ended the last with Escape while the operation runs on.
            lock.unlock();
            shower.Join();
            lock.lock();
            show();
        }
        const auto pause =
            std::max(m_parts.Time().CurrentWaits().taskStartPause, std::chrono::milliseconds(1));
        m_parts.Time().SharedClock()->WaitFor(lock, m_changed, pause,
                                              [this] { return m_busyOperation == 0 || m_stopping; });
    }
    // A close before the showing is up would be lost, and a close can also meet an earlier showing on its
    // way down while ours is still opening: close whatever is up until our own showing has returned.
    while (WaitUntilPopupUp(*popup, lock, m_changed, [&] { return *idle; })) {
        lock.unlock();
        popup->ShowBusyDialog(false, {});
        std::this_thread::yield();
        lock.lock();
        if (*idle) {
            break;
        }
    }
    lock.unlock();
    shower.Join();
}

// ---- Wall layouts ----

int CInitialManager::LoadWallLayouts() {
    LoadMainWallLayout();
    for (int wall = 1; wall < kWallCount; ++wall) {
        LoadWallLayout(wall);
    }
    Targets().MainFrame()->RefreshOutputList();
    return 1;
}

int CInitialManager::LoadMainWallLayout() {
    const auto view = Targets().WallView();
    view->ReleaseMainWall();

    tagSpliceModel layout = view->GetWallLayout(0);
    ClearSpliceCounts(layout);
    tagSpliceModel fresh;
    ClearSpliceCounts(fresh);
    tagSpliceLayout read = ToSpliceLayout(fresh);
    const bool loaded = IsAccepted(m_parts.link.get()->CmdRCN1(read));
    if (loaded) {
        ApplySpliceLayout(fresh, read);
        layout = fresh;
    }
    view->SetWallLayout(0, layout);
    if (loaded) {
        view->ApplyMainLayout(layout);
    }

    std::vector<tagScreenInfo> screens = ReadScreens(layout, 0);
    {
        std::lock_guard lock(m_screensMutex);
        m_wall0Screens = screens;
    }
    view->ApplyMainScreens(screens);
    LoadActiveArea(0, true);
    return 1;
}

int CInitialManager::LoadWallLayout(int wall) {
    if (wall < 1 || wall >= kWallCount) {
        return 1;
    }
    const auto view = Targets().WallView();
    tagSpliceModel layout = view->GetWallLayout(wall);
    ClearSpliceCounts(layout);
    tagSpliceLayout read = ToSpliceLayout(layout);
    const bool loaded = IsAccepted(m_parts.link.get()->CmdRCN(read, wall));
    if (loaded) {
        ApplySpliceLayout(layout, read);
    }
    view->SetWallLayout(wall, layout);
    if (loaded) {
        const std::vector<tagScreenInfo> screens = ReadScreens(layout, wall);
        view->BuildWallScreens(screens, layout, wall);
    }
    LoadActiveArea(wall, false);
    return 1;
}

std::vector<tagScreenInfo> CInitialManager::GetMainWallScreens() const {
    std::lock_guard lock(m_screensMutex);
    return m_wall0Screens;
}

std::vector<tagScreenInfo> CInitialManager::ReadScreens(const tagSpliceModel& layout, int wall) {
    const std::int64_t count = static_cast<std::int64_t>(layout.nHorzScreens) * layout.nVertScreens;
    if (layout.nHorzScreens <= 0 || layout.nVertScreens <= 0 || count > kMaxScreensPerWall) {
        return {};
    }
    CCommunicateManager* link = m_parts.link.get();
    std::vector<tagScreenInfo> screens(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (ShouldStop([this] { return Stopping(); })) {
            return {};
        }
        tagScreenInfo& screen = screens[i];
        screen.nScreenNo = static_cast<std::int32_t>(i) + 1;
        link->CmdGOPS(kUnitDevice, kPrefixNone, wall, screen);
        if (layout.nMode == kLayoutModeRotated) {
            int rotation = 0;
            if (IsAccepted(link->CmdRRTNEx(kUnitDevice, kPrefixNone, screen.nScreenNo, wall, rotation))) {
                screen.nRotation = rotation;
            }
        }
    }
    return screens;
}

void CInitialManager::LoadActiveArea(int wall, bool invalidate) {
    const auto view = Targets().WallView();
    WallActiveArea area;
    tagPortRect& d = area.device;
    if (!IsAccepted(m_parts.link.get()->CmdGACT(wall, d.left, d.top, d.right, d.bottom))) {
        d = {};
        area.canvas = tagPortRect{};
    } else if (d == tagPortRect{}) {
        // Nothing is set: the canvas keeps its rectangle.
    } else {
        area.enabled = true;
        area.canvas = ToCanvas(d, view->GetZoom());
    }
    view->SetActiveArea(wall, area);
    if (invalidate) {
        view->InvalidateCanvas();
    }
}

} // namespace quorlen
