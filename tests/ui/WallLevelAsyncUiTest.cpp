// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AsyncAnswerTest.h"
#include "TwoByTwoWallTest.h"
#include "shell/CommandIds.h"
#include "support/Gate.h"
#include "wall/DrawWndObj.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

enum class Reply { Taken, Refused, Silent };

const char* replyName(Reply reply) {
    switch (reply) {
    case Reply::Taken:
        return "taken";
    case Reply::Refused:
        return "refused";
    default:
        return "silent";
    }
}

// Ids bottom first.
using Order = std::vector<int>;

// Three windows on wall A of the real canvas, on the device too; the device holds each MOVZ's answer behind
// a gate until the test has seen the window while the answer is outstanding.
class WallLevelAsyncUiTest : public test::TwoByTwoWallTest<test::AsyncAnswerTest> {
protected:
    void SetUp() override {
        TwoByTwoWallTest::SetUp();
        m_layout.nTotalWidth = 2048;
        m_layout.nTotalHeight = 1536;
        BuildWall();
        ASSERT_NO_FATAL_FAILURE(ShowCanvasAtHalfSize());
        m_view->Page().SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
        m_movz = m_sim.HandlerOf("MOVZ");
        ASSERT_TRUE(m_movz);
    }
    void TearDown() override {
        if (m_gate) {
            m_gate->Open();
        }
        TwoByTwoWallTest::TearDown();
    }

    void placeWindows() {
        std::vector<SimWindow> onDevice;
        std::vector<std::int32_t> list;
        for (int id = 1; id <= 3; ++id) {
            SimWindow w;
            w.id = id;
            w.source = std::to_string(4 + id);
            w.level = id;
            w.right = 99 + 100 * id;
            w.bottom = 99;
            onDevice.push_back(w);
            list.insert(list.end(), {1, id, 4 + id, id, 0, 0, 0, w.right, w.bottom});
        }
        m_chassis.Windows().SetWindows('A', onDevice);
        m_model.TakeEditedWindows(list, 0);
        m_view->SyncFromModel();
    }

    // The device's next MOVZ waits for the gate, then is answered as `reply` says.
    void holdNextMovz(Reply reply) {
        m_gate = std::make_shared<test::Gate>();
        m_sim.On("MOVZ",
                 [gate = m_gate, reply, movz = m_movz](const SimRequest& r) -> std::optional<std::string> {
                     gate->Wait(10s);
                     switch (reply) {
                     case Reply::Taken:
                         return movz(r);
                     case Reply::Refused:
                         return std::string("<MOVZ,RTNS>");
                     default:
                         return std::nullopt;
                     }
                 });
    }

    Order order() const {
        Order ids;
        int level = 0;
        for (const WallWindow& w : m_model.GetWindows(0)) {
            ids.push_back(w.windowId);
            EXPECT_GT(w.level, level) << "levels rise from the bottom";
            level = w.level;
        }
        return ids;
    }

    bool pending(int id) const {
        return std::as_const(m_model).WithPage(
            [id](const CDrawWndPage& page) { return page.FindWindowById(id, 0)->IsPending(); });
    }

    // The level commands of the ribbon, or the same from the window's menu.
    void run(int command, int id, bool fromMenu) {
        if (fromMenu) {
            m_model.WithPage(
                [&](CDrawWndPage& page) { page.RunWindowMenuCommand(*page.FindWindowById(id, 0), command); });
            return;
        }
        m_model.WithPage([&](CDrawWndPage& page) { page.SelectWindowOnWall(page.FindWindowById(id, 0), 0); });
        m_view->RunCommand(command);
    }

    SimReplyTable::Handler m_movz;
    std::shared_ptr<test::Gate> m_gate;
};

TEST_F(WallLevelAsyncUiTest, ALevelChangeShowsAtOnceAndKeepsTheOrderTheDeviceTook) {
    struct Case {
        int command;
        bool fromMenu;
        int id;
        Reply reply;
        std::string frame;
        Order shown; // at once, and at the end when the device took it
    };
    const std::vector<Case> cases{
        {cmd::kWindowToTop, false, 1, Reply::Taken, "<MOVZ,1A,3>", {2, 3, 1}},
        {cmd::kWindowToBottom, false, 3, Reply::Refused, "<MOVZ,3A,1>", {3, 1, 2}},
        {cmd::kWindowUp, false, 1, Reply::Silent, "<MOVZ,1A,2>", {2, 1, 3}},
        {cmd::kWindowDown, true, 3, Reply::Taken, "<MOVZ,3A,2>", {1, 3, 2}},
        {cmd::kWindowToTop, true, 2, Reply::Refused, "<MOVZ,2A,3>", {1, 3, 2}},
        {cmd::kWindowToBottom, true, 2, Reply::Silent, "<MOVZ,2A,1>", {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame + " " + replyName(c.reply) +
                     (c.fromMenu ? " from the menu" : " from the ribbon"));
        Relink(m_sim);
        placeWindows();
        m_sim.ClearRequests();
        holdNextMovz(c.reply);

        run(c.command, c.id, c.fromMenu);
        // The new order shows at once, the moved window pending, while the device holds its answer.
        EXPECT_EQ(order(), c.shown);
        EXPECT_TRUE(pending(c.id));
        // The GUI thread stays free meanwhile: a call posted now runs, another control takes a click.
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 10000));
        EXPECT_FALSE(Settled());
        SecondClickIsTaken();

        m_gate->Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(Frames(m_sim), std::vector<std::string>{c.frame});
        EXPECT_FALSE(pending(c.id));
        // Taken: the canvas keeps the new order, as the device now has it. Refused or no answer: the
        // order is put back.
        EXPECT_EQ(order(), (c.reply == Reply::Taken ? c.shown : Order{1, 2, 3}));
        if (c.reply == Reply::Taken) {
            const std::vector<SimWindow> device = m_chassis.Windows().Windows('A');
            const auto moved =
                std::find_if(device.begin(), device.end(), [&](const SimWindow& w) { return w.id == c.id; });
            ASSERT_NE(moved, device.end());
            const auto at = std::find(c.shown.begin(), c.shown.end(), c.id) - c.shown.begin();
            EXPECT_EQ(moved->level, static_cast<int>(at) + 1);
        }
        m_sim.On("MOVZ", m_movz);
    }
}

} // namespace
} // namespace quorlen
