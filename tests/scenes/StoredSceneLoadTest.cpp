/*
 * Loads a wall's stored scenes from the simulated device through StoredSceneLoader and checks the
 * frames sent, how the wall's list and the scene file are rewritten, the popup texts, and how
 * failure, escape and stop end a run. Load builds a fresh loader for each run, and its notice
 * callback counts each notice and releases the worker at once. wallJob binds the job to the
 * context's own store and link, so results are read back through GetBaseSceneManager. Names and
 * File read what a load left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SceneTestSupport.h"
#include "base/DeviceFolder.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/StoredSceneLoader.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

// These are the popup texts in the order ShownTexts records them: kLoading first, then either
// kSuccess or kFailed.
const std::string kLoading = "Loading stored scenes from device";
const std::string kFailed = "Loading stored scenes failed";
const std::string kSuccess = "Loading stored scenes success";

class StoredSceneLoadTest : public test::SceneStoreTest {
protected:
    void SetUp() override {
        SceneStoreTest::SetUp();
        // Every test starts with the link connected; the no-link test takes it away again by
        // renewing the context's link.
        Connect(m_sim);
    }
    // Runs one load to its end as the frame does: popup on this thread, the notice handled at once.
    int Load(const StoredSceneJob& job) {
        // The loader hands the callback a function that lets its worker go on, and calling it at
        // once keeps the run from stalling; a loader whose callback never calls it keeps running
        // until Stop.
        StoredSceneLoader loader([this](std::function<void()> handled) {
            ++m_notices;
            handled();
        });
        EXPECT_TRUE(loader.Run(job));
        // Wait comes before ExitCode; the tests see 0 for a finished load and -1 for a failed or
        // escaped one.
        loader.Wait();
        return loader.ExitCode();
    }

    // The context's wall store, asked through its link.
    static StoredSceneJob wallJob(int wall) {
        return WallScenesJob(*GetBaseSceneManager(), *GetCommunicateManager(), wall);
    }

    // The file holds the scenes of all walls, ordered by wall (wall 0's scene 2 comes before wall
    // 1's nine).
    static fs::path File() { return CurrentDeviceFolder() / "Scene.tmp"; }

    std::vector<std::string> Names(int wall) const {
        std::vector<std::string> names;
        for (const CSceneHeadInfo& s : GetBaseSceneManager()->CopyScenes(wall)) {
            names.push_back(s.GetName());
        }
        return names;
    }

    int m_notices = 0;
};

TEST_F(StoredSceneLoadTest, FillsTheWallsListWithTheScenesTheDeviceHolds) {
    // The same load runs over plain and chunked device answers and must give identical results; a
    // fresh popup is set at the end of each pass so the second pass's texts start empty.
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked);
        m_scenes->SetChunked(chunked);
        for (const int id : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
            StoreOnDevice('B', id, "Hall" + std::to_string(id), id == 9 ? 40 : 1);
        }
        m_notices = 0;
        CBaseSceneManager* store = GetBaseSceneManager();
        // Scene 5 exists only in the store, so the load drops it from wall 1, while wall 0's scene
        // is kept.
        store->AddScene(MakeStoredScene(5, 1, "stale"));
        store->AddScene(MakeStoredScene(2, 0, "Other wall"));
        // This clears the earlier requests, so Frames holds only the load's own traffic.
        m_sim.ClearRequests();

        EXPECT_EQ(Load(wallJob(1)), 0);

        EXPECT_EQ(Ids(store->CopyScenes(1)), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
        EXPECT_EQ(Names(1), (std::vector<std::string>{"Hall1", "Hall2", "Hall3", "Hall4", "Hall6", "Hall7",
                                                      "Hall8", "Hall9", "Hall10"}));
        const CSceneHeadInfo* ten = store->FindScene(10, 1);
        ASSERT_NE(ten, nullptr);
        EXPECT_EQ(ten->m_icon, 1);
        EXPECT_EQ(ten->m_menuIcon, 1);
        EXPECT_EQ(ten->m_wallType, 1);
        EXPECT_EQ(ten->m_shortcut, 0);
        EXPECT_EQ(ten->m_loopTime, 5000);
        EXPECT_EQ(ten->m_remainTime, 5000);
        // Other walls are not touched; the file holds both walls.
        EXPECT_EQ(Names(0), std::vector<std::string>{"Other wall"});
        EXPECT_EQ(FileIds(File()), (std::vector<int>{2, 1, 2, 3, 4, 6, 7, 8, 9, 10}));

        // Every id is asked without recalling it; names only for the scenes that exist.
        const std::vector<std::string> frames = Frames();
        // There are 128 CALLs for nine stored scenes, so every id from 1 to 128 is asked; RSCN is
        // sent only for the nine present, never for the missing 5.
        EXPECT_NE(std::find(frames.begin(), frames.end(), "<CALL,1B,1>"), frames.end());
        EXPECT_NE(std::find(frames.begin(), frames.end(), "<CALL,128B,1>"), frames.end());
        EXPECT_NE(std::find(frames.begin(), frames.end(), "<RSCN,4B>"), frames.end());
        EXPECT_EQ(std::find(frames.begin(), frames.end(), "<RSCN,5B>"), frames.end());
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                [](const std::string& f) { return f.rfind("<CALL,", 0) == 0; }),
                  128);
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                [](const std::string& f) { return f.rfind("<RSCN,", 0) == 0; }),
                  9);
        EXPECT_TRUE(m_windows->Windows('B').empty()); // nothing was recalled

        // The busy dialog is closed and the notice comes exactly once per successful load.
        EXPECT_EQ(m_popup->ShownTexts(), (std::vector<std::string>{kLoading, kSuccess}));
        EXPECT_FALSE(m_popup->IsBusyDialogVisible());
        EXPECT_EQ(m_notices, 1);
        m_popup = std::make_shared<RecordingBusyPopup>();
        SetBusyPopup(m_popup);
    }
}

TEST_F(StoredSceneLoadTest, ASceneWithoutAReadableNameIsCalledSceneAndItsId) {
    StoreOnDevice('A', 7, "");
    StoreOnDevice('A', 8, "Eight");
    EXPECT_EQ(Load(wallJob(0)), 0);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"Scene7", "Eight"}));
    EXPECT_EQ(m_notices, 1);
}

TEST_F(StoredSceneLoadTest, ADeviceThatStopsAnsweringKeepsTheScenesFoundSoFar) {
    for (int id = 1; id <= 45; ++id) {
        StoreOnDevice('A', id, "S" + std::to_string(id));
    }
    // The device falls silent from id 40, so the last frame is the unanswered CALL for 40A; ids 1
    // to 39 stay in both the store and the file, no notice is given, and the popup is left on
    // kFailed.
    m_scenes->SetSilentFrom(40);
    EXPECT_EQ(Load(wallJob(0)), -1);

    std::vector<int> expected;
    for (int id = 1; id <= 39; ++id) {
        expected.push_back(id);
    }
    EXPECT_EQ(Ids(GetBaseSceneManager()->CopyScenes(0)), expected);
    EXPECT_EQ(FileIds(File()), expected);
    EXPECT_EQ(Frames().back(), "<CALL,40A,1>");
    EXPECT_EQ(m_popup->ShownTexts(), (std::vector<std::string>{kLoading, kFailed}));
    EXPECT_EQ(m_popup->Text(), kFailed);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    EXPECT_EQ(m_notices, 0);
}

TEST_F(StoredSceneLoadTest, AFailureAtTheFirstSceneLeavesTheWallEmptyAlsoInTheFile) {
    CBaseSceneManager* store = GetBaseSceneManager();
    store->AddScene(MakeStoredScene(3, 2, "gone"));
    store->AddScene(MakeStoredScene(4, 1, "kept"));
    // Without a link the very first request fails: wall 2's old scene is removed from the store
    // and the file, and wall 1's scene 4 survives.
    test::Renew(test::Context().Model().link); // no link
    EXPECT_EQ(Load(wallJob(2)), -1);
    EXPECT_EQ(store->GetSceneCount(2), 0);
    EXPECT_EQ(FileIds(File()), std::vector<int>{4});
    EXPECT_EQ(m_popup->ShownTexts(), (std::vector<std::string>{kLoading, kFailed}));
}

TEST_F(StoredSceneLoadTest, EscapeStopsTheLoadWithoutTheNotice) {
    for (int id = 1; id <= 128; ++id) {
        StoreOnDevice('A', id, "S");
    }
    // An escape is queued during the load, so it stops early, but the file still lists exactly as
    // many scenes as the store holds.
    m_popup->QueueEscape();
    EXPECT_EQ(Load(wallJob(0)), -1);
    EXPECT_EQ(m_notices, 0);
    EXPECT_LT(GetBaseSceneManager()->GetSceneCount(0), 128);
    EXPECT_EQ(static_cast<int>(FileIds(File()).size()), GetBaseSceneManager()->GetSceneCount(0));

    // A stopped loader takes the next load.
    EXPECT_EQ(Load(wallJob(0)), 0);
    // A later load on a new loader reaches all 128.
    EXPECT_EQ(GetBaseSceneManager()->GetSceneCount(0), 128);
}

TEST_F(StoredSceneLoadTest, AStopReleasesAWorkerWaitingForTheNotice) {
    StoreOnDevice('A', 1, "One");
    std::atomic<bool> noticed{false};
    // The callback drops the release function, so the worker stays waiting after the notice.
    StoredSceneLoader loader([&](std::function<void()>) { noticed = true; }); // never handled
    ASSERT_TRUE(loader.Run(wallJob(0)));
    // Bounded only against a hang; the notice comes as soon as scene 128 has been asked.
    for (int i = 0; i < 20000 && !noticed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(noticed);
    // The worker is still running because its notice was never handled, and a second Run is
    // refused meanwhile.
    EXPECT_TRUE(loader.IsRunning());
    EXPECT_FALSE(loader.Run(wallJob(0))); // one load at a time
    // Stop releases the waiting worker, and the exit code stays 0, unlike the -1 of an escape.
    loader.Stop();
    EXPECT_FALSE(loader.IsRunning());
    EXPECT_EQ(loader.ExitCode(), 0);
}

} // namespace
} // namespace quorlen
