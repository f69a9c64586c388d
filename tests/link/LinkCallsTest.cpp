// The window's calls to the device: they return at once, run one at a time in order on the link's worker,
// and answer on the GUI thread (here the test thread) only to a living receiver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CmdTableRunner.h"
#include "link/GuiThreadExchange.h"
#include "link/LinkCalls.h"
#include "platform/BackgroundJob.h"
#include "platform/Workers.h"
#include "support/GuiQueue.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

using test::GuiQueue;

class LinkCallsTest : public test::CmdLinkTest {
protected:
    // An OPEN of window `id` whose reply lands in m_replies.
    void open(const LinkCallReceiver& receiver, int id) {
        CallLink<int>(
            m_link.Calls(), receiver, "OPEN " + std::to_string(id),
            [id](CCommunicateManager& link) {
                return link.CmdOPEN(kUnitDevice, kPrefixNone, id, 5, 0, 0, 0, 99, 99, 0);
            },
            [this](const LinkReply<int>& reply) { m_replies.push_back(reply); });
    }
    bool settled() { return m_link.Calls().Outstanding() == 0; }

    // OPEN answers `ms` late, well inside the link's wait: a delay near the loopback wait races it.
    void slowOpen(const char* ms) {
        Waits w = GetWaits();
        w.exchange = 5s;
        SetWaits(w);
        m_sim.InjectFault(SimFault::Delay, "OPEN", ms);
    }

    GuiQueue m_gui;
    std::vector<LinkReply<int>> m_replies;
    LinkCallReceiver m_receiver;
};

TEST_F(LinkCallsTest, CallsReturnAtOnceRunInOrderAndAnswerOnTheGuiThreadInOrder) {
    slowOpen("200");
    std::thread::id answeredOn;
    for (int id = 1; id <= 3; ++id) {
        open(m_receiver, id);
    }
    CallLink<int>(
        m_link.Calls(), m_receiver, "thread", [](CCommunicateManager&) { return 0; },
        [&](const LinkReply<int>&) { answeredOn = std::this_thread::get_id(); });
    // Nothing is answered before the GUI thread runs its queue, however long the device takes.
    EXPECT_TRUE(m_replies.empty());
    ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
    ASSERT_EQ(m_replies.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_replies[static_cast<std::size_t>(i)].Name(), "OPEN " + std::to_string(i + 1));
        EXPECT_FALSE(m_replies[static_cast<std::size_t>(i)].Failed());
    }
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(test::SimFrames(m_sim),
              (std::vector<std::string>{"<OPEN,1A,5,0,0,0,99,99>", "<OPEN,2A,5,0,0,0,99,99>",
                                        "<OPEN,3A,5,0,0,0,99,99>"}));
}

TEST_F(LinkCallsTest, AFailedExchangeAnswersWithTheLinksStatus) {
    struct Case {
        SimFault fault;
        const char* name;
    };
    for (const Case c : {Case{SimFault::Refuse, "refused"}, Case{SimFault::Silence, "silent"},
                         Case{SimFault::DeviceError, "device error"}}) {
        SCOPED_TRACE(c.name);
        Connect();
        m_replies.clear();
        m_sim.InjectFault(c.fault, "OPEN");
        open(m_receiver, 4);
        ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
        ASSERT_EQ(m_replies.size(), 1U);
        EXPECT_FALSE(m_replies[0].Cancelled());
        EXPECT_TRUE(m_replies[0].Failed());
        EXPECT_TRUE(IsFailedResult(m_replies[0].Status()));
    }
}

TEST_F(LinkCallsTest, ADeadReceiversCallsNeverRunAndItsRepliesAreDropped) {
    slowOpen("150");
    open(m_receiver, 1); // keeps the worker busy while the others wait
    {
        LinkCallReceiver gone;
        open(gone, 2);
    }
    LinkCallReceiver cancelled;
    open(cancelled, 3);
    cancelled.Cancel();
    open(cancelled, 5); // a call made after the cancel is answered
    ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
    ASSERT_EQ(m_replies.size(), 2U);
    EXPECT_EQ(m_replies[0].Name(), "OPEN 1");
    EXPECT_EQ(m_replies[1].Name(), "OPEN 5");
    EXPECT_EQ(test::SimFrames(m_sim, "OPEN"),
              (std::vector<std::string>{"<OPEN,1A,5,0,0,0,99,99>", "<OPEN,5A,5,0,0,0,99,99>"}));

    // Answered while the receiver lived, delivered after it ended.
    auto closing = std::make_unique<LinkCallReceiver>();
    std::atomic<bool> worked{false};
    bool delivered = false;
    CallLink<int>(
        m_link.Calls(), *closing, "late",
        [&](CCommunicateManager&) {
            worked = true;
            return 0;
        },
        [&](const LinkReply<int>&) { delivered = true; });
    while (!worked) {
        std::this_thread::yield();
    }
    closing.reset();
    ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
    EXPECT_FALSE(delivered);
}

TEST_F(LinkCallsTest, ADisconnectCancelsTheCallsNotSentYet) {
    slowOpen("150");
    open(m_receiver, 1);
    open(m_receiver, 2);
    // Once the device has the first, the link goes.
    ASSERT_TRUE(m_gui.RunUntil([&] { return !test::SimFrames(m_sim, "OPEN").empty(); }));
    m_link.Disconnect();
    ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
    ASSERT_EQ(m_replies.size(), 2U);
    EXPECT_FALSE(m_replies[0].Cancelled());
    EXPECT_TRUE(m_replies[1].Cancelled());
    EXPECT_TRUE(m_replies[1].Failed());
    EXPECT_TRUE(IsNoReply(m_replies[1].Status()));
    EXPECT_EQ(test::SimFrames(m_sim, "OPEN"), (std::vector<std::string>{"<OPEN,1A,5,0,0,0,99,99>"}));
}

TEST_F(LinkCallsTest, AQuitEndsTheCallInFlightAtOnceAndDropsEveryReply) {
    Waits w = GetWaits();
    w.exchange = 6s; // the device's own wait: a quit must not sit it out
    SetWaits(w);
    m_sim.InjectFault(SimFault::Silence, "OPEN");
    open(m_receiver, 1);
    open(m_receiver, 2);
    ASSERT_TRUE(m_gui.RunUntil([&] { return !m_link.Calls().Running().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    StopAllWorkers();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    m_gui.Drop();
    EXPECT_TRUE(settled());
    EXPECT_TRUE(m_replies.empty());
    // Nothing is queued while closing; once the run is over the next call starts the worker again.
    open(m_receiver, 3);
    EXPECT_TRUE(settled());
    EndClosing();
    Connect();
    open(m_receiver, 4);
    ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
    ASSERT_EQ(m_replies.size(), 1U);
    EXPECT_EQ(m_replies[0].Name(), "OPEN 4");
    EXPECT_FALSE(m_replies[0].Failed());
}

TEST_F(LinkCallsTest, AnExchangeStartedOnTheGuiThreadIsCaughtByName) {
    // Through the calls: on the link's worker, never caught.
    const int before = ExchangesOnGuiThread();
    open(m_receiver, 1);
    ASSERT_TRUE(m_gui.RunUntil([&] { return settled(); }));
    EXPECT_EQ(ExchangesOnGuiThread(), before);

    // No path of the window is excepted any more.
    EXPECT_TRUE(GuiExchangeExceptions().empty());

    const auto direct = [this] { m_link.CmdOPEN(kUnitDevice, kPrefixNone, 2, 5, 0, 0, 0, 99, 99, 0); };
    if (GuiExchangeBreachStops()) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(direct(), "device exchange OPEN started on the GUI thread");
    } else {
        direct();
        EXPECT_EQ(ExchangesOnGuiThread(), before + 1);
    }

    // A test walking many paths records the breach instead, by name, and goes on.
    const int counted = ExchangesOnGuiThread();
    {
        GuiExchangeCountScope scope;
        direct();
        EXPECT_EQ(scope.Take(), std::vector<std::string>{"OPEN"});
        EXPECT_EQ(scope.Take(), std::vector<std::string>{});
    }
    EXPECT_EQ(ExchangesOnGuiThread(), counted + 1);
}

TEST(FrameCodeTest, TheCodeIsWhatFollowsTheOpeningBracket) {
    EXPECT_EQ(FrameCode("<OPEN,1A,5>"), "OPEN");
    EXPECT_EQ(FrameCode("<QZKT>"), "QZKT");
    EXPECT_EQ(FrameCode("\r\n<RDID"), "RDID");
    EXPECT_EQ(FrameCode("<1Y,GTLB,0>"), "GTLB");
    EXPECT_EQ(FrameCode("<5802,3.1X,RINT>"), "RINT");
    EXPECT_EQ(FrameCode("<1Y>"), "");
    EXPECT_EQ(FrameCode("no frame"), "");
}

} // namespace
} // namespace quorlen
