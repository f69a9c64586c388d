#pragma once
// The scene tour tests' set-up: the scene store set-up with a connected link, the test clock, the wall
// on show and the quick-call words the tours give.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SceneTestSupport.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneLoop.h"

namespace quorlen::test {

using namespace std::chrono_literals;

class SceneTourTest : public SceneStoreTest {
protected:
    void SetUp() override {
        SceneStoreTest::SetUp();
        // The tests move the clock on in whole seconds while a recall's reading may still be out (a
        // loaded machine answers late): no exchange may run out for it.
        Waits w = GetWaits();
        w.exchange = std::chrono::hours(1);
        SetWaits(w);
        Connect(m_sim);
        m_previousClock = SetClock(m_clock);
        CBaseSceneManager::SetCurrentWallSource([this] { return m_shownWall.load(); });
        SetSceneTourCurrentSceneSink([this](int id) {
            std::lock_guard lock(m_sinkMutex);
            m_currentScenes.push_back(id);
        });
        SetSceneTourState(kTourIdle);
    }
    void TearDown() override {
        SetSceneTourCurrentSceneSink({});
        CBaseSceneManager::SetCurrentWallSource({});
        SetClock(m_previousClock);
        SetSceneTourState(kTourIdle);
        SceneStoreTest::TearDown();
    }

    // A stored scene of `wall` (0-5) both on the device and in the store.
    void Store(CBaseSceneManager& store, int wall, int id, int loopMs = 5000) {
        StoreOnDevice(static_cast<char>('A' + wall), id, "S" + std::to_string(id));
        CSceneHeadInfo scene = MakeStoredScene(id, wall, "S" + std::to_string(id));
        scene.m_loopTime = loopMs;
        ASSERT_GE(store.AddScene(scene), 0);
    }

    // A guard against a hang only: a loaded machine may take seconds over a pass.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // Moves the clock one pass on and waits until `workers` workers have made their next pass.
    void Step(CSceneLoop& loop, int workers = 1) {
        const std::uint64_t before = loop.PassCount();
        m_clock->Advance(1s);
        ASSERT_TRUE(
            WaitFor([&] { return loop.PassCount() >= before + static_cast<std::uint64_t>(workers); }));
    }

    std::vector<std::pair<char, int>> Recalled() const {
        std::vector<std::pair<char, int>> out;
        for (const auto& r : m_scenes->Recalls()) {
            out.emplace_back(r.wall, r.number);
        }
        return out;
    }
    // Seconds of each recall after `start`.
    std::vector<long long> RecallSeconds(Clock::TimePoint start) const {
        std::vector<long long> out;
        for (const auto& r : m_scenes->Recalls()) {
            out.push_back(std::chrono::duration_cast<std::chrono::seconds>(r.at - start).count());
        }
        return out;
    }

    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::atomic<int> m_shownWall{0};
    std::mutex m_sinkMutex;
    std::vector<int> m_currentScenes;

private:
    std::shared_ptr<Clock> m_previousClock;
};

} // namespace quorlen::test
