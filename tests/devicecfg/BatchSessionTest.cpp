// Runs of batch command lists against the simulated device: passes, pauses on the injected clock, the
// log lines, stopping, replacing the list and quitting during a run.
#include "devicecfg/BatchSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "link/LinkTestSupport.h"
#include "platform/BackgroundJob.h"
#include "platform/Clock.h"
#include "platform/Workers.h"
#include "support/GuiQueue.h"
#include "support/PauseClock.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class BatchSessionTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        m_previousClock = SetClock(m_clock);
        m_session.SetListener({.lines =
                                   [this](const std::vector<std::string>& texts) {
                                       std::lock_guard lock(m_mutex);
                                       for (const std::string& text : texts) {
                                           m_lines += text;
                                       }
                                       m_handedTexts += texts.size();
                                       m_largestHandOver = std::max(m_largestHandOver, texts.size());
                                   },
                               .finished =
                                   [this] {
                                       std::lock_guard lock(m_mutex);
                                       m_handedAtFinish = m_handedTexts;
                                       ++m_finished;
                                   }});
    }
    void TearDown() override {
        m_session.Stop();
        m_session.Join();
        SetClock(m_previousClock);
        LinkTest::TearDown();
    }

    void Choose(const std::string& text) {
        const fs::path file = m_home.Root() / ("batch" + std::to_string(m_files++) + ".txt");
        test::WriteBytes(file, text);
        ASSERT_TRUE(m_session.AppendFile(file).appended);
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            frames.push_back(r.bytes);
        }
        return frames;
    }
    std::string Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    BatchSession m_session{m_link};
    std::shared_ptr<test::PauseClock> m_clock = std::make_shared<test::PauseClock>();
    std::shared_ptr<Clock> m_previousClock;
    std::mutex m_mutex;
    std::string m_lines;
    std::atomic<int> m_finished{0};
    std::size_t m_handedTexts = 0;     // guarded by m_mutex
    std::size_t m_largestHandOver = 0; // guarded by m_mutex
    std::size_t m_handedAtFinish = 0;  // guarded by m_mutex
    int m_files = 0;
};

TEST_F(BatchSessionTest, ARequestAPauseAndTwoLoopsSendItThreeTimesWithThePausesThenFinish) {
    m_session.NewList();
    Choose("<rstf>\r\ndelay(50)\r\nloop(2)\r\n");
    ASSERT_TRUE(m_session.Start());
    EXPECT_TRUE(m_session.Running());
    for (std::size_t pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        // Each pause begins after its request, and the next request waits for the clock.
        ASSERT_TRUE(m_clock->WaitForPauses(pass));
        EXPECT_EQ(m_sim.RequestCount(), pass);
        EXPECT_EQ(m_clock->Pauses().back(), 50ms);
        m_clock->Advance(50ms);
    }
    m_session.Join();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<RSTF>", "<RSTF>", "<RSTF>"}));
    EXPECT_EQ(m_finished.load(), 1);
    EXPECT_FALSE(m_session.Running());

    // Every request and every reply is a stamped line, in the log and for the dialog alike.
    const std::string lines = Lines();
    std::size_t count = 0;
    for (std::size_t at = lines.find("] <RSTF>\r\n["); at != std::string::npos;
         at = lines.find("] <RSTF>\r\n[", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 3u);
    EXPECT_NE(lines.find("] <RSTF,RTOK>\r\n"), std::string::npos);
    EXPECT_EQ(lines.front(), '[');
    const std::string log = CommonLog();
    EXPECT_NE(log.find(lines), std::string::npos) << log;
}

TEST_F(BatchSessionTest, AFileChosenTwiceSendsEachRequestTwicePerPass) {
    m_session.NewList();
    Choose("<GOPS>\n<SIZE>\nloop(1)\n");
    m_sim.ClearRequests();
    Choose("<GOPS>\n<SIZE>\nloop(1)\n");
    ASSERT_TRUE(m_session.Start());
    m_session.Join();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<GOPS>", "<SIZE>", "<GOPS>", "<SIZE>", //
                                                "<GOPS>", "<SIZE>", "<GOPS>", "<SIZE>"}));
    EXPECT_EQ(m_finished.load(), 1);
}

TEST_F(BatchSessionTest, AnEndlessLoopRunsUntilStoppedAndDoesNotReportAnEnd) {
    m_session.NewList();
    Choose("<GOPS>\ndelay(10)\nloop(-1)\n");
    ASSERT_TRUE(m_session.Start());
    for (std::size_t pass = 1; pass <= 5; ++pass) {
        ASSERT_TRUE(m_clock->WaitForPauses(pass));
        m_clock->Advance(10ms);
    }
    ASSERT_TRUE(m_clock->WaitForPauses(6));
    // A stop ends the pause under way at once; the worker sends nothing more.
    m_session.Stop();
    m_session.Join();
    EXPECT_EQ(m_sim.RequestCount(), 6u);
    EXPECT_FALSE(m_session.Running());
    EXPECT_EQ(m_finished.load(), 0);

    // Started again, the same list runs again.
    ASSERT_TRUE(m_session.Start());
    ASSERT_TRUE(m_clock->WaitForPauses(7));
    EXPECT_EQ(m_sim.RequestCount(), 7u);
}

TEST_F(BatchSessionTest, NoFileIsTakenDuringARunAndANewListWaitsForTheWorker) {
    m_session.NewList();
    Choose("<GOPS>\ndelay(1000)\nloop(-1)\n");
    ASSERT_TRUE(m_session.Start());
    ASSERT_TRUE(m_clock->WaitForPauses(1));
    const fs::path other = m_home.Root() / "other.txt";
    test::WriteBytes(other, "<SIZE>\n");
    const BatchChoice refused = m_session.AppendFile(other);
    EXPECT_FALSE(refused.appended);
    ASSERT_TRUE(refused.notice.has_value());
    ASSERT_NE(m_session.List(), nullptr);
    EXPECT_EQ(m_session.List()->Entries().size(), 2u);
    // Starting twice is refused as well.
    EXPECT_FALSE(m_session.Start());

    // A new dialog: the run is stopped and its worker gone before the list is replaced.
    m_session.NewList();
    EXPECT_FALSE(m_session.WorkerAlive());
    EXPECT_FALSE(m_session.Running());
    EXPECT_NE(m_session.List(), nullptr);
    EXPECT_TRUE(m_session.List()->Entries().empty());
    EXPECT_EQ(m_sim.RequestCount(), 1u);
    EXPECT_EQ(m_finished.load(), 0);
}

TEST_F(BatchSessionTest, AnEmptyListEndsAtOnceAndWithoutALinkNothingIsSentButTheRequestIsLogged) {
    m_session.NewList();
    Choose("loop(-1)\n// nothing to send\n");
    ASSERT_TRUE(m_session.Start());
    m_session.Join();
    EXPECT_EQ(m_finished.load(), 1);
    EXPECT_FALSE(m_session.Running());

    m_session.NewList();
    Choose("<rstf>\n");
    m_link.Disconnect();
    m_sim.ClearRequests();
    ASSERT_TRUE(m_session.Start());
    m_session.Join();
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_EQ(m_finished.load(), 2);
    EXPECT_NE(Lines().find("] <RSTF>\r\n"), std::string::npos);
}

// A window too busy to take the log: the worker keeps only the latest texts for it and one hand-over call
// in its queue, so an endless run's memory stays flat however long the window is away. The window then
// takes them a share at a time, each share's call posting the next, so that what else waits in its queue
// (the operator's close) is not held up behind the whole backlog.
TEST_F(BatchSessionTest, AnEndlessRunHoldsOnlyTheLatestTextsForABusyWindow) {
    test::GuiQueue gui;
    m_session.NewList();
    Choose("<GOPS>\nloop(-1)\n");
    ASSERT_TRUE(m_session.Start());
    ASSERT_TRUE(m_sim.WaitForRequests(BatchSession::kMaxPendingTexts * 2, 120s));
    EXPECT_EQ(gui.Pending(), 1u) << "one hand-over waits, not one per exchange";
    m_session.Stop();
    m_session.Join();
    const std::size_t sent = m_sim.RequestCount();
    EXPECT_EQ(m_session.PendingTexts(), BatchSession::kMaxPendingTexts);
    // The hand-over and the job's end, then each share's follower, one at a time.
    const auto calls = static_cast<std::size_t>(gui.RunAll([&] { EXPECT_LE(gui.Pending(), 1u); }));
    EXPECT_EQ(m_session.PendingTexts(), 0u);
    EXPECT_GE(calls, BatchSession::kMaxPendingTexts / BatchSession::kTextsPerHandOver);
    {
        std::lock_guard lock(m_mutex);
        EXPECT_LE(m_largestHandOver, BatchSession::kTextsPerHandOver);
    }
    const std::string lines = Lines();
    std::size_t shown = 0;
    for (std::size_t at = lines.find("] <GOPS>\r\n"); at != std::string::npos;
         at = lines.find("] <GOPS>\r\n", at + 1)) {
        ++shown;
    }
    EXPECT_EQ(shown, BatchSession::kMaxPendingTexts);
    EXPECT_GT(sent, shown);
    EXPECT_EQ(m_finished.load(), 0);
}

// A run that ends while the window still has a backlog to take: its end is reported after its last texts,
// not while the start button would come back with lines still arriving.
TEST_F(BatchSessionTest, TheEndOfARunReachesTheWindowAfterItsLastTexts) {
    test::GuiQueue gui;
    m_session.NewList();
    const std::size_t exchanges = BatchSession::kTextsPerHandOver * 3;
    Choose("<GOPS>\nloop(" + std::to_string(exchanges - 1) + ")\n");
    ASSERT_TRUE(m_session.Start());
    m_session.Join();
    gui.RunAll();
    EXPECT_EQ(m_finished.load(), 1);
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(m_handedTexts, exchanges);
    EXPECT_EQ(m_handedAtFinish, exchanges);
}

// A quit cancels the job and joins it: the worker, paused or waiting on a silent device, ends at once.
TEST_F(BatchSessionTest, AQuitDuringARunStopsTheWorker) {
    m_session.NewList();
    Choose("<GOPS>\ndelay(60000)\n<SIZE>\nloop(-1)\n");
    m_sim.InjectFault(SimFault::Silence, "SIZE");
    ASSERT_TRUE(m_session.Start());
    ASSERT_TRUE(m_clock->WaitForPauses(1));
    m_clock->Advance(60000ms);
    ASSERT_TRUE(m_sim.WaitForRequests(2, 10s));
    StopAllWorkers();
    EXPECT_FALSE(m_session.WorkerAlive());
    EndClosing();
    EXPECT_EQ(m_finished.load(), 0);
}

} // namespace
} // namespace quorlen
