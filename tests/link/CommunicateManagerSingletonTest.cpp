// The process-wide manager, and the subtitle uploads it hands to the send queue.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Eight threads call GetCommunicateManager at the same moment. Collapsing their results into a set
// must leave exactly one pointer, and that pointer must be the link held by the test context.
TEST(CommunicateManagerSingleton, RacingThreadsShareOneManager) {
    std::vector<CCommunicateManager*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own slot of seen, so the vector needs no lock; it is read
        // only after every thread has been joined.
        threads.emplace_back([&seen, i] { seen[i] = GetCommunicateManager(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(std::set<CCommunicateManager*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen[0], &test::Context().Link());
}

class QueuedUploadTest : public test::LinkTest {
protected:
    // The model's link is passed to test::Renew before the base TearDown runs, so the next test
    // does not start with the link this test connected to its simulator.
    void TearDown() override {
        test::Renew(test::Context().Model().link);
        LinkTest::TearDown();
    }
};

// Four uploads using three codes are sent one after another, and each call must return kStatusOk.
// The simulator must then see them in the order sent, each as "<code,text>"; the first, for
// example, must read "<STLT,1A,1,text>".
TEST_F(QueuedUploadTest, SubtitleTextsLeaveThroughTheQueueInOrder) {
    DeviceSimulator sim;
    sim.SetGreeting("");
    ASSERT_TRUE(sim.StartNetwork());
    CCommunicateManager* link = GetCommunicateManager();
    link->SetDevicePort(sim.Port());
    // The simulator's port is set through SetDevicePort, and Connect, given 0 as its port here,
    // must return 1.
    ASSERT_EQ(link->Connect("127.0.0.1", 0), 1);

    std::array<std::uint8_t, 16> bytes{};
    const std::vector<std::pair<const char*, const char*>> uploads = {
        {"STLT", "1A,1,text"}, {"STLZ", "1A,2"}, {"STLC", "1A,3"}, {"STLT", "1A,4,more"}};
    for (const auto& [code, text] : uploads) {
        EXPECT_EQ(link->SendTextCommand(code, text, 1, bytes, kPrefixNone, kUnitDevice), kStatusOk);
    }
    ASSERT_TRUE(sim.WaitForRequests(uploads.size(), 10s));
    const auto requests = sim.Requests();
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(requests[i].bytes, std::string("<") + uploads[i].first + "," + uploads[i].second + ">");
    }
    // The queue finishes its frame before the link goes away.
    for (int i = 0; i < 1000 && !link->SendQueue().IsEmpty(); ++i) {
        // Polls for at most 1000 rounds of 1 ms and asserts nothing, so a queue that never drains
        // still lets the test end.
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace
} // namespace quorlen
