#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devsim/SimChassis.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/ModelTestSupport.h"
#include "platform/Clock.h"
#include "platform/ModelLockCheck.h"
#include "shell/CurrentUser.h"
#include "wall/WallViewModel.h"
#include "wall/WindowCallsThread.h"
#include "wall/WindowTracker.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// The wall model's lock against a simulated device: what the device is asked happens with the lock free,
// and the canvas keeps what the device answered.
class WallLockTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Connect(m_chassis.Sim());
        m_calls.Install();
        m_model.WithPage([](CDrawWndPage& page) {
            tagSpliceModel layout;
            layout.nHorzScreens = 2;
            layout.nVertScreens = 2;
            layout.nTotalWidth = 2048;
            layout.nTotalHeight = 1536;
            page.SetLayout(layout);
            page.SetViewRect({0, 0, 2048, 1536});
            page.SetScreens(0, {{1, 1, {0, 0, 1024, 768}, {}, 0, false},
                                {2, 2, {1024, 0, 2048, 768}, {}, 0, false},
                                {3, 3, {0, 768, 1024, 1536}, {}, 0, false},
                                {4, 4, {1024, 768, 2048, 1536}, {}, 0, false}});
            page.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
        });
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        m_breachesBefore = ExchangesUnderModelLock();
    }
    void TearDown() override {
        m_calls.Remove();
        SetCurrentUser(tagUserData{});
        ModelTest::TearDown();
    }

    // What the model's commands came to: their answers are in once every call of the link's answered.
    void settle() { EXPECT_TRUE(m_calls.Settle()); }
    // A window list's load reads the device, so it runs off the GUI thread, as the program's loads do.
    template <class Load> void offGuiThread(Load load) { std::async(std::launch::async, load).get(); }

    // The count lives as long as the thread, so an earlier test's deliberate breach stays in it where the
    // breach is only counted.
    int newBreaches() const { return ExchangesUnderModelLock() - m_breachesBefore; }

    std::vector<std::string> framesWith(const std::string& code) {
        settle();
        std::vector<std::string> out;
        for (const std::string& f : Frames(m_chassis.Sim())) {
            if (f.find(code) != std::string::npos) {
                out.push_back(f);
            }
        }
        return out;
    }
    // One window in the device's form: right and bottom inclusive.
    static std::vector<std::int32_t> record(int id, int level, tagPortRect r) {
        return {1, id, 5, level, 0, r.left, r.top, r.right - 1, r.bottom - 1};
    }

    SimChassis m_chassis;
    test::WindowCallsThread m_calls;
    int m_breachesBefore = 0;
    WallViewModel m_model;
    CDrawWndPage& m_page = m_model.WithPage([](CDrawWndPage& page) -> CDrawWndPage& { return page; });
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    CWndTracker m_tracker{m_page, TrackerSettings{}, m_clock};
};

TEST_F(WallLockTest, PageCommandsLetGoOfTheLockAndADirectExchangeUnderItIsCaught) {
    const int before = ExchangesUnderModelLock();
    m_model.WithPage([](CDrawWndPage& page) {
        EXPECT_GT(HeldModelLocks(), 0);
        page.ShutWindowOnWall(0, 0);
        EXPECT_GT(HeldModelLocks(), 0); // taken back once the command was handed on
    });
    EXPECT_EQ(framesWith("SHUT"), (std::vector<std::string>{"<SHUT,0A>"}));
    EXPECT_EQ(ExchangesUnderModelLock(), before);
    EXPECT_EQ(HeldModelLocks(), 0);

    // Off the GUI thread, where the exchange itself would be allowed; the breaches it counts there.
    const auto direct = [this] {
        return std::async(std::launch::async,
                          [this] {
                              const int earlier = ExchangesUnderModelLock();
                              m_model.WithPage([](CDrawWndPage&) {
                                  GetCommunicateManager()->CmdSHUT(kUnitDevice, kPrefixNone, 0, 0);
                              });
                              return ExchangesUnderModelLock() - earlier;
                          })
            .get();
    };
    if (ModelLockBreachStops()) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(direct(), "started while this thread holds");
    } else {
        EXPECT_EQ(direct(), 1);
    }
}

TEST_F(WallLockTest, AWindowListIsReadWithTheLockFreeAndAppliedInOneStep) {
    constexpr int kWindows = 6;
    std::vector<SimWindow> device;
    std::vector<std::int32_t> list;
    for (int i = 0; i < kWindows; ++i) {
        SimWindow w;
        w.id = i + 1;
        w.source = "5";
        w.level = i + 1;
        w.left = i * 300;
        w.right = i * 300 + 299;
        w.bottom = 299;
        w.cut = {i, 2, 30, 40};
        device.push_back(w);
        const auto r = record(w.id, w.level, {w.left, 0, w.right + 1, 300});
        list.insert(list.end(), r.begin(), r.end());
    }
    m_chassis.Windows().SetWindows('A', device);
    m_chassis.Sim().SetReplyDelay("RICT", 50ms);

    std::atomic<bool> done{false};
    std::thread load([&] {
        m_model.ReplaceWallWindows(list, 0);
        done.store(true);
    });
    // Once the first read is out, the painter's read and an edit of another wall both get the model at
    // once, long before the last read is answered.
    ASSERT_TRUE(m_chassis.Sim().WaitForRequests(1, 5s));
    const int painted = m_model.WithPage([](const CDrawWndPage& page) { return page.GetWindowCount(0); });
    m_model.SetActiveAreaEnabled(3, 0);
    const bool stillReading = !done.load();
    load.join();
    EXPECT_TRUE(stillReading);
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(framesWith("RICT").size(), static_cast<std::size_t>(kWindows));
    ASSERT_EQ(m_model.GetWindows(0).size(), static_cast<std::size_t>(kWindows));
    m_model.WithPage([](const CDrawWndPage& page) {
        EXPECT_EQ(page.GetWindowAt(4, 0)->GetCut(), (std::array<int, 4>{4, 2, 30, 40}));
        EXPECT_TRUE(page.GetWindowAt(kWindows - 1, 0)->IsSelected());
    });
}

TEST_F(WallLockTest, TheDeviceReadBackShutsNothingWhileARecallOnTheWallStillDoes) {
    m_model.SetActiveArea(0, {.enabled = true, .device = {0, 0, 1024, 768}, .canvas = std::nullopt});
    std::vector<std::int32_t> list = record(1, 1, {0, 0, 500, 500});
    const auto outside = record(2, 2, {900, 0, 1500, 500});
    list.insert(list.end(), outside.begin(), outside.end());

    offGuiThread([&] { m_model.ReplaceWallWindows(list, 0); });
    EXPECT_TRUE(framesWith("SHUT").empty());
    EXPECT_EQ(m_model.GetWindows(0).size(), 2u); // as the device has them

    m_chassis.Sim().ClearRequests();
    offGuiThread([&] { m_model.LoadWindowList(list, 0); });
    // Record by record: the first window inside the area is read, then the second, outside, is shut.
    EXPECT_EQ(Frames(m_chassis.Sim()), (std::vector<std::string>{"<RICT,1A>", "<SHUT,2A>"}));
    EXPECT_EQ(framesWith("SHUT"), (std::vector<std::string>{"<SHUT,2A>"}));
    ASSERT_EQ(m_model.GetWindows(0).size(), 1u);
    EXPECT_EQ(m_model.GetWindows(0)[0].windowId, 1);
    EXPECT_EQ(newBreaches(), 0);
}

TEST_F(WallLockTest, ARefusedOpenLeavesNoWindowByDropBandOrOpenAtAPoint) {
    // The device takes no window of source 7.
    m_chassis.Windows().SetAdmission(
        [](const SimWindowState::WindowMap&, const SimWindowState::WindowMap& after) {
            for (const auto& [wall, windows] : after) {
                for (const SimWindow& w : windows) {
                    if (w.source == "7") {
                        return false;
                    }
                }
            }
            return true;
        });
    struct Case {
        const char* what;
        std::function<void(CWndTracker&, CDrawWndPage&)> act;
    };
    const std::vector<Case> cases{
        {"drop", [](CWndTracker& t, CDrawWndPage&) { t.DropSource(7, 1200, 300); }},
        {"band",
         [this](CWndTracker& t, CDrawWndPage& page) {
             page.SetSelectedSource(7);
             t.OnLButtonDown(100, 100);
             m_clock->Advance(100ms);
             t.OnMouseMove(600, 500);
             t.OnLButtonUp(600, 500);
         }},
        {"open at a point",
         [](CWndTracker&, CDrawWndPage& page) {
             page.SetSelectedSource(7);
             page.OpenSourceAt(512, 384); // shown at once, taken off again by the refusal
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_chassis.Sim().ClearRequests();
        m_model.WithPage([&](CDrawWndPage& page) { c.act(m_tracker, page); });
        EXPECT_EQ(framesWith("OPEN").size(), 1u);
        EXPECT_EQ(m_model.GetWindowCount(0), 0);
        EXPECT_EQ(m_model.GetOutputCardTable()[0].nLayers, 0); // no layers left behind
    }
    // A source the device takes still opens.
    m_model.WithPage([&](CDrawWndPage&) { m_tracker.DropSource(5, 1200, 300); });
    settle();
    EXPECT_EQ(m_model.GetWindowCount(0), 1);
    EXPECT_EQ(newBreaches(), 0);
}

TEST_F(WallLockTest, ARefusedMoveOrSizePutsTheWindowBackWithItsLayers) {
    m_model.WithPage([&](CDrawWndPage&) { m_tracker.DropSource(5, 100, 100); });
    settle();
    ASSERT_EQ(m_model.GetWindowCount(0), 1);
    const tagPortRect opened = m_model.GetWindows(0)[0].rect;
    const auto layers = m_model.GetOutputCardTable();

    struct Case {
        const char* code;
        int x; // on the body moves, on the right edge sizes
        int y;
    };
    const int midY = (opened.top + opened.bottom) / 2;
    for (const Case& c : {Case{"MOVE", opened.left + 60, midY}, Case{"SIZE", opened.right - 2, midY}}) {
        SCOPED_TRACE(c.code);
        m_chassis.FailNth(c.code, 1);
        m_chassis.Sim().ClearRequests();
        m_model.WithPage([&](CDrawWndPage&) {
            m_tracker.OnLButtonDown(c.x, c.y);
            m_clock->Advance(100ms);
            m_tracker.OnMouseMove(c.x + 700, c.y);
            m_tracker.OnLButtonUp(c.x + 700, c.y);
        });
        EXPECT_EQ(framesWith(c.code).size(), 1u);
        EXPECT_EQ(m_model.GetWindows(0)[0].rect, opened);
        EXPECT_EQ(m_model.GetOutputCardTable(), layers);
    }
    // Taken by the device: the window stays where it was put.
    m_model.WithPage([&](CDrawWndPage&) {
        m_tracker.OnLButtonDown(opened.left + 60, midY);
        m_clock->Advance(100ms);
        m_tracker.OnMouseMove(opened.left + 760, midY);
        m_tracker.OnLButtonUp(opened.left + 760, midY);
    });
    settle();
    EXPECT_NE(m_model.GetWindows(0)[0].rect, opened);
}

} // namespace
} // namespace quorlen
