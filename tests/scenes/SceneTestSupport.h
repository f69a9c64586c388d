#pragma once
// Shared set-up of the scene store tests: the model tests' data home, language pack, recording notifier
// and link, plus a recording busy popup, a recording wall view, short pauses and a simulator holding
// scenes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/BaseFileManager.h"
#include "devsim/SimScenes.h"
#include "devsim/SimWindows.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "model/ModelTestSupport.h"
#include "platform/BusyPopup.h"
#include "platform/ContextPart.h"
#include "platform/RecordingBusyPopup.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"
#include "scenes/SceneSaver.h"
#include "scenes/SceneWallTarget.h"
#include "support/TempDataHome.h"

namespace quorlen::test {

// What the scene stores hand to the wall view, whether they reach it as the window hands it to them or as
// the loads' targets.
class RecordingWallView : public WallViewTarget, public SceneWallTarget {
public:
    void LoadWindowList(std::span<const std::int32_t> values, int wall) override {
        std::lock_guard lock(m_mutex);
        windowLists.emplace_back(wall, std::vector<std::int32_t>(values.begin(), values.end()));
        ++shuttingLoads;
    }
    void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override {
        std::lock_guard lock(m_mutex);
        windowLists.emplace_back(wall, std::vector<std::int32_t>(values.begin(), values.end()));
    }
    void ApplySwitchList(std::span<const std::int32_t> values) override {
        std::lock_guard lock(m_mutex);
        switchLists.emplace_back(values.begin(), values.end());
    }
    int GetViewMode() const override { return viewMode.load(); }
    void InvalidateCanvas() override { ++repaints; }
    // The walls of the window lists handed over so far.
    std::vector<int> ListedWalls() {
        std::lock_guard lock(m_mutex);
        std::vector<int> walls;
        for (const auto& list : windowLists) {
            walls.push_back(list.first);
        }
        return walls;
    }

    std::vector<std::pair<int, std::vector<std::int32_t>>> windowLists;
    std::vector<std::vector<std::int32_t>> switchLists;
    std::atomic<int> viewMode{2};
    std::atomic<int> repaints{0};
    // Lists taken with LoadWindowList, which shuts windows outside an active area.
    std::atomic<int> shuttingLoads{0};

private:
    std::mutex m_mutex;
};

class SceneStoreTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Waits w = GetWaits();
        w.rawRetryPause = std::chrono::milliseconds(1);
        w.storedScenePause = std::chrono::milliseconds(0);
        w.storedSceneRebuild = std::chrono::milliseconds(0);
        SetWaits(w);
        m_previousPopup = SetBusyPopup(m_popup);
        // Each test hands the view to the stores it makes; the matrix recall reaches it through the
        // runner's targets, built here.
        GetInitialManager()->SetTargets(m_targets);
        m_targets->SetWallView(m_view);
        InstallWindowHandlers(m_sim, m_windows);
        InstallSceneHandlers(m_sim, m_windows, m_scenes);
    }
    void TearDown() override {
        m_wallStore.Release();
        GetInitialManager()->SetTargets(nullptr);
        SetBusyPopup(m_previousPopup);
        ModelTest::TearDown();
    }

    // A scene of `count` windows on the simulated device.
    void StoreOnDevice(char wall, int number, const std::string& name, int count = 1) {
        SimScene scene;
        scene.name = name;
        for (int i = 0; i < count; ++i) {
            SimWindow w;
            w.id = i + 1;
            w.source = "3";
            w.right = 99;
            w.bottom = 99;
            scene.windows.push_back(w);
        }
        m_scenes->SetScene(wall, number, scene);
    }

    std::vector<std::string> Frames() const { return ModelTest::Frames(m_sim); }

    // A scene's new name written straight to the simulated device, so a test sees it in Frames().
    static SceneNameWrite NamesToDevice() {
        return [](const SceneNameInfo& info) { GetCommunicateManager()->CmdWSCN(info); };
    }

    static std::vector<int> Ids(const std::vector<CSceneHeadInfo>& scenes) {
        std::vector<int> ids;
        for (const CSceneHeadInfo& s : scenes) {
            ids.push_back(s.m_sceneID);
        }
        return ids;
    }

    // The ids of the records of a scene file, unscrambled.
    static std::vector<int> FileIds(const std::filesystem::path& file);

    DeviceSimulator m_sim;
    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
    std::shared_ptr<SimSceneState> m_scenes = std::make_shared<SimSceneState>();
    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();
    std::shared_ptr<RecordingWallView> m_view = std::make_shared<RecordingWallView>();
    std::shared_ptr<LoadTargets> m_targets = std::make_shared<LoadTargets>();
    // The program's wall scene store, which the composition root keeps and the getter reads; made by the
    // test's first use of it, in the test's data home.
    ContextPart<CBaseSceneManager> m_wallStore{MadeOnFirstRead{}};
    ContextBinding<ContextPart<CBaseSceneManager>>::Scope m_wallStoreScope{m_wallStore};

private:
    std::shared_ptr<BusyPopup> m_previousPopup;
};

inline std::vector<int> SceneStoreTest::FileIds(const std::filesystem::path& file) {
    std::string bytes = ReadBytes(file);
    std::vector<unsigned char> raw(bytes.begin(), bytes.end());
    UnscrambleBuffer(raw.data(), raw.data(), raw.size());
    std::vector<int> ids;
    std::size_t offset = 0;
    CSceneHeadInfo scene;
    while (scene.ParseSceneRecord(raw.data(), raw.size(), offset) > 0) {
        ids.push_back(scene.m_sceneID);
    }
    return ids;
}

} // namespace quorlen::test
