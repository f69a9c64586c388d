#pragma once
// Shared set-up of the device-load tests: a whole simulated chassis on loopback, the fixed pauses at
// zero, a recording busy popup, and recording stand-ins for the main window and the wall view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "devsim/SimChassis.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "platform/BusyPopup.h"
#include "platform/RecordingBusyPopup.h"
#include "support/context/TestContext.h"

namespace quorlen::test {

// Records what the loads tell the main window, as "Name" or "Name:value".
class RecordingFrame : public MainFrameTarget {
public:
    void SetSyncMode(int mode) override { Record("SyncMode:" + std::to_string(mode)); }
    void RefreshSourceTree() override { Record("RefreshSourceTree"); }
    void RefreshOutputList() override { Record("RefreshOutputList"); }
    void HideSourceTree() override { Record("HideSourceTree"); }
    void ShowSourceTree() override { Record("ShowSourceTree"); }
    void StartLinkTimer() override { Record("StartLinkTimer"); }
    // The end runs on the worker, as the default does; counted, so a test can wait until it is over
    // before it looks (the task closes its popup before the end runs).
    void PostTaskEnded(CInitialManager& runner) override {
        runner.FinishTask();
        {
            std::lock_guard lock(m_mutex);
            ++m_taskEnds;
        }
        m_ended.notify_all();
    }
    // Waits until `count` task ends have run; false when they did not come within `timeout`.
    bool WaitForTaskEnds(int count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(lock, timeout, [&] { return m_taskEnds >= count; });
    }
    int TaskEnds() const {
        std::lock_guard lock(m_mutex);
        return m_taskEnds;
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int Count(const std::string& call) const {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
    }

private:
    void Record(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    std::vector<std::string> m_calls;
    int m_taskEnds = 0;
};

// A wall view that exists and keeps everything it is given.
class RecordingView : public WallViewTarget {
public:
    struct State {
        std::vector<std::vector<tagOutputCardLayers>> cardTables;
        std::array<tagSpliceModel, 6> layouts{};
        std::vector<tagSpliceModel> mainLayouts;                // ApplyMainLayout
        std::vector<std::vector<tagScreenInfo>> mainScreens;    // ApplyMainScreens
        std::map<int, std::vector<tagScreenInfo>> wallScreens;  // BuildWallScreens
        std::map<int, std::vector<WallActiveArea>> activeAreas; // by wall
        std::map<int, std::vector<std::int32_t>> windows;       // by wall
        std::vector<std::int32_t> switchList;
        int invalidations = 0;
        int switchPageRefreshes = 0;
    };

    bool Exists() const override { return true; }
    int GetViewMode() const override { return viewMode; }
    void SetOutputCardTable(std::vector<tagOutputCardLayers> table) override {
        Edit([&](State& s) { s.cardTables.push_back(std::move(table)); });
    }
    tagSpliceModel GetWallLayout(int wall) const override {
        std::lock_guard lock(m_mutex);
        return m_state.layouts[static_cast<std::size_t>(wall)];
    }
    void SetWallLayout(int wall, const tagSpliceModel& layout) override {
        Edit([&](State& s) { s.layouts[static_cast<std::size_t>(wall)] = layout; });
    }
    void ApplyMainLayout(const tagSpliceModel& layout) override {
        Edit([&](State& s) { s.mainLayouts.push_back(layout); });
    }
    void ApplyMainScreens(std::span<const tagScreenInfo> screens) override {
        Edit([&](State& s) { s.mainScreens.emplace_back(screens.begin(), screens.end()); });
    }
    void BuildWallScreens(std::span<const tagScreenInfo> screens, const tagSpliceModel&, int wall) override {
        Edit([&](State& s) { s.wallScreens[wall].assign(screens.begin(), screens.end()); });
    }
    ViewZoom GetZoom() const override { return zoom; }
    void SetActiveArea(int wall, const WallActiveArea& area) override {
        Edit([&](State& s) { s.activeAreas[wall].push_back(area); });
    }
    void InvalidateCanvas() override {
        Edit([](State& s) { ++s.invalidations; });
    }
    void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override {
        Edit([&](State& s) { s.windows[wall].assign(values.begin(), values.end()); });
    }
    void ApplySwitchList(std::span<const std::int32_t> values) override {
        Edit([&](State& s) { s.switchList.assign(values.begin(), values.end()); });
    }
    void RefreshSwitchPage() override {
        Edit([](State& s) { ++s.switchPageRefreshes; });
    }

    State Get() const {
        std::lock_guard lock(m_mutex);
        return m_state;
    }

    int viewMode = 2;
    ViewZoom zoom;

private:
    template <class F> void Edit(F f) {
        std::lock_guard lock(m_mutex);
        f(m_state);
    }
    mutable std::mutex m_mutex;
    State m_state;
};

class LoadTest : public ModelTest {
protected:
    explicit LoadTest(SimChassisConfig config = {}) : m_chassis(std::make_unique<SimChassis>(config)) {}

    void SetUp() override {
        ModelTest::SetUp();
        Waits w = GetWaits();
        w.taskStartPause = w.loadStepPause = w.afterLoadPause = w.afterSceneLoadPause =
            std::chrono::milliseconds(0);
        w.popupCheck = std::chrono::milliseconds(1);
        SetWaits(w);
        m_previousPopup = SetBusyPopup(m_popup);
        // The loads' neighbours come from a set this test builds, as the application's context hands
        // its own to the runner.
        m_targets->SetMainFrame(m_frame);
        m_targets->SetWallView(m_view);
        CInitialManager::Hooks hooks;
        hooks.stopSendQueue = [] {}; // the process's queue cannot be restarted
        GetInitialManager()->SetHooks(hooks);
        GetInitialManager()->SetTargets(m_targets);
        Connect(m_chassis->Sim());
    }

    void TearDown() override {
        test::RestartManagers();
        SetBusyPopup(m_previousPopup);
        ModelTest::TearDown();
    }

    SimChassis& Chassis() { return *m_chassis; }
    LoadTargets& Targets() { return *m_targets; }
    DeviceSimulator& Sim() { return m_chassis->Sim(); }

    std::unique_ptr<SimChassis> m_chassis;
    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();
    std::shared_ptr<RecordingFrame> m_frame = std::make_shared<RecordingFrame>();
    std::shared_ptr<RecordingView> m_view = std::make_shared<RecordingView>();
    std::shared_ptr<LoadTargets> m_targets = std::make_shared<LoadTargets>(&test::Context().WallBackground());

private:
    std::shared_ptr<BusyPopup> m_previousPopup;
};

} // namespace quorlen::test
