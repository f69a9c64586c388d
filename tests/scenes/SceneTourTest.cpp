// Wall scene tours against the simulated device on the test clock: the order and timing of recalls, the
// wall the view shows, the quick-call word, and the tour lock during a recall.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "SceneTourSupport.h"
#include "platform/Clock.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneLoop.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using test::SceneTourTest;

TEST_F(SceneTourTest, EachSceneStaysForItsTourTimeThenTheListStartsAgain) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    for (const int id : {3, 7, 9}) {
        ASSERT_NO_FATAL_FAILURE(Store(store, 1, id));
    }
    const std::vector<int> ids{3, 7, 9, 42}; // 42 has no scene and is left out
    store.SetTourScenes(ids, 1);
    EXPECT_EQ(store.GetSceneLoop().GetSceneIds(1), (std::vector<int>{3, 7, 9}));
    const Clock::TimePoint start = m_clock->Now();
    ASSERT_EQ(store.StartTour(), 1);
    EXPECT_TRUE(IsSceneTourRunning());
    CSceneLoop& loop = store.GetSceneLoop();
    ASSERT_TRUE(WaitFor([&] { return loop.PassCount() >= 1; }));

    ASSERT_NO_FATAL_FAILURE(Step(loop));
    ASSERT_NO_FATAL_FAILURE(Step(loop));
    {
        SceneTourLock lock;
        int index = -1;
        const CLoopItem* active = loop.FindActiveItem(1, index);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->m_sceneID, 3);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(active->m_remainTime, 3000);
    }
    for (int i = 0; i < 16; ++i) {
        ASSERT_NO_FATAL_FAILURE(Step(loop));
    }
    // Wall B is not the wall on show: recalled by the worker itself, the view untouched.
    EXPECT_EQ(Recalled(), (std::vector<std::pair<char, int>>{{'B', 3}, {'B', 7}, {'B', 9}, {'B', 3}}));
    // A scene goes once its 5 s have run out, which the once-a-second pass sees after 6 s.
    EXPECT_EQ(RecallSeconds(start), (std::vector<long long>{0, 6, 12, 18}));
    EXPECT_TRUE(m_view->windowLists.empty());
    EXPECT_TRUE(m_currentScenes.empty());

    // Stopped, the workers stay but recall nothing more.
    store.StopTour();
    EXPECT_EQ(GetSceneTourState(), kTourIdle);
    m_clock->Advance(30s);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(m_scenes->Recalls().size(), 4u);
    EXPECT_EQ(loop.WorkerCount(), 1);
}

TEST_F(SceneTourTest, AOneSceneTourRecallsItAgainAPassAfterItsTimeRanOut) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    ASSERT_NO_FATAL_FAILURE(Store(store, 2, 4, 2000));
    const std::vector<int> ids{4};
    store.SetTourScenes(ids, 2);
    const Clock::TimePoint start = m_clock->Now();
    ASSERT_EQ(store.StartTour(), 1);
    CSceneLoop& loop = store.GetSceneLoop();
    ASSERT_TRUE(WaitFor([&] { return loop.PassCount() >= 1; }));
    for (int i = 0; i < 9; ++i) {
        ASSERT_NO_FATAL_FAILURE(Step(loop));
    }
    // Out at 3 s (the item goes idle), recalled at the next pass.
    EXPECT_EQ(RecallSeconds(start), (std::vector<long long>{0, 4, 8}));
}

TEST_F(SceneTourTest, TheWallOnShowIsRecalledIntoTheViewAndChecksItsQuickCallButton) {
    m_shownWall = 1;
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    ASSERT_NO_FATAL_FAILURE(Store(store, 0, 2));
    ASSERT_NO_FATAL_FAILURE(Store(store, 1, 9, 1000));
    ASSERT_NO_FATAL_FAILURE(Store(store, 1, 10, 1000));
    const std::vector<int> wallA{2};
    const std::vector<int> wallB{9, 10};
    store.SetTourScenes(wallA, 0);
    store.SetTourScenes(wallB, 1);
    ASSERT_EQ(store.StartTour(), 1);
    CSceneLoop& loop = store.GetSceneLoop();
    EXPECT_EQ(loop.WorkerCount(), 2);
    EXPECT_EQ(loop.GetShownWall(), 1);
    ASSERT_TRUE(WaitFor([&] { return loop.PassCount() >= 2; }));
    // Scene 9's read has reached the view before the clock moves on: the wait of a read still in flight
    // would run out with the two seconds below.
    ASSERT_TRUE(WaitFor([&] { return m_view->ListedWalls().size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(Step(loop, 2));
    ASSERT_NO_FATAL_FAILURE(Step(loop, 2));
    // Both walls were recalled; only wall B's windows reached the view, each followed by a repaint.
    ASSERT_TRUE(WaitFor([&] { return m_view->ListedWalls().size() == 2; }));
    EXPECT_EQ(m_view->ListedWalls(), (std::vector<int>{1, 1}));
    EXPECT_EQ(m_view->shuttingLoads.load(), 0); // the device shows the scene: nothing to shut
    EXPECT_TRUE(WaitFor([&] { return m_view->repaints.load() == 2; }));
    const auto recalled = Recalled();
    EXPECT_NE(std::find(recalled.begin(), recalled.end(), std::pair<char, int>{'A', 2}), recalled.end());
    EXPECT_NE(std::find(recalled.begin(), recalled.end(), std::pair<char, int>{'B', 10}), recalled.end());
    // Scene 9 checks quick-call button 9; scene 10 has no button and leaves it.
    std::lock_guard lock(m_sinkMutex);
    EXPECT_EQ(m_currentScenes, std::vector<int>{9});
}

// A store and its tour reach the wall view they were handed and no other: the loads' view stays untouched.
// Withdrawn, a recall still reads the device and lands nowhere; a view handed later gets the next one.
TEST_F(SceneTourTest, RecallsAndToursReachOnlyTheViewTheStoreWasHanded) {
    auto handed = std::make_shared<test::RecordingWallView>();
    auto later = std::make_shared<test::RecordingWallView>();
    CBaseSceneManager store;
    store.SetWallTarget(handed);
    ASSERT_NO_FATAL_FAILURE(Store(store, 0, 2, 1000));
    ASSERT_NO_FATAL_FAILURE(Store(store, 0, 3, 1000));

    EXPECT_EQ(store.CallScene(2, 0), 1);
    EXPECT_EQ(handed->shuttingLoads.load(), 1);

    const std::vector<int> tour{2, 3};
    store.SetTourScenes(tour, 0);
    ASSERT_EQ(store.StartTour(), 1);
    CSceneLoop& loop = store.GetSceneLoop();
    ASSERT_TRUE(WaitFor([&] { return handed->repaints.load() == 1; }));
    EXPECT_EQ(handed->ListedWalls(), (std::vector<int>{0, 0}));

    // Steps the clock pass by pass until the tour moves on to its other scene, then waits until the
    // device has seen that one recall.
    const auto nextRecall = [&] {
        const std::size_t recalls = m_scenes->Recalls().size();
        int before = -1;
        loop.FindActiveItem(0, before);
        int now = before;
        for (int i = 0; i < 4 && now == before; ++i) {
            ASSERT_NO_FATAL_FAILURE(Step(loop));
            loop.FindActiveItem(0, now);
        }
        ASSERT_NE(now, before);
        const bool seen = WaitFor([&] { return m_scenes->Recalls().size() == recalls + 1; });
        if (!seen) {
            std::string tail;
            for (const auto& r : m_sim.Requests()) {
                tail += r.bytes + " ";
            }
            ADD_FAILURE() << "recalls " << m_scenes->Recalls().size() << " wanted " << recalls + 1
                          << " before " << before << " now " << now << " connected "
                          << GetCommunicateManager()->IsConnected() << " passes " << loop.PassCount()
                          << " requests: " << tail;
        }
        ASSERT_TRUE(seen);
    };
    store.SetWallTarget(nullptr);
    ASSERT_NO_FATAL_FAILURE(nextRecall());
    store.SetWallTarget(later);
    ASSERT_NO_FATAL_FAILURE(nextRecall());
    // The device's answer to the withdrawn step is seen before its thread asks for the view, so that step
    // may still find the later view; the next one reaches it in any case, and the withdrawn view never.
    ASSERT_TRUE(WaitFor([&] { return later->repaints.load() >= 1; }));
    const std::vector<int> listed = later->ListedWalls();
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 0), static_cast<std::ptrdiff_t>(listed.size()));
    EXPECT_EQ(handed->ListedWalls().size(), 2u);
    EXPECT_EQ(handed->repaints.load(), 1);
    EXPECT_TRUE(m_view->ListedWalls().empty());
    EXPECT_EQ(m_view->repaints.load(), 0);
    loop.EndThreads();
}

TEST_F(SceneTourTest, StartingWithoutAnyListStartsNothing) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    ASSERT_NO_FATAL_FAILURE(Store(store, 0, 1));
    const std::vector<int> none;
    store.SetTourScenes(none, 0);
    EXPECT_EQ(store.StartTour(), 0);
    EXPECT_EQ(GetSceneTourState(), kTourIdle);
    EXPECT_EQ(store.GetSceneLoop().WorkerCount(), 0);
}

TEST_F(SceneTourTest, AnInlineRecallTheDeviceHoldsLeavesTheTourLockFree) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    ASSERT_NO_FATAL_FAILURE(Store(store, 4, 6));
    const std::vector<int> ids{6};
    store.SetTourScenes(ids, 4);
    // The device holds its answer to the recall until the test lets it go; the worker waits for it in
    // the exchange.
    auto deviceClock = std::make_shared<ManualClock>();
    m_sim.SetReplyDelayClock(deviceClock);
    m_sim.SetReplyDelay("CALL", 2s);
    const std::size_t before = m_sim.RequestCount();
    ASSERT_EQ(store.StartTour(), 1);
    ASSERT_TRUE(m_sim.WaitForRequests(before + 1, 30s));

    // What the dialogs' countdown does meanwhile: it gets the lock while the answer is still out.
    auto countdown = std::async(std::launch::async, [&] {
        SceneTourLock lock;
        int index = -1;
        const CLoopItem* active = store.GetSceneLoop().FindActiveItem(4, index);
        return active ? active->m_sceneID : -1;
    });
    ASSERT_EQ(countdown.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(countdown.get(), 6);
    EXPECT_EQ(store.GetSceneLoop().PassCount(), 0u);
    // The device answers from now on and the pass ends.
    EXPECT_TRUE(WaitFor([&] {
        deviceClock->Advance(2s);
        return store.GetSceneLoop().PassCount() >= 1;
    }));
    m_sim.SetReplyDelay("CALL", 0s);
    m_sim.SetReplyDelayClock(nullptr);
}

} // namespace
} // namespace quorlen
