// The asynchronous send queue: order, bound, Clear and Stop, through a recording sender and against the
// device simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using Frame = CAyncSendQueue::Frame;

Frame MakeFrame(const std::string& text) {
    return Frame(text.begin(), text.end());
}

// Stands in for the link: records each frame and holds the worker inside a send until opened.
class GatedSender {
public:
    explicit GatedSender(bool open = false) : m_open(open) {}

    CAyncSendQueue::Sender Sender(const CAyncSendQueue* queue = nullptr) {
        return [this, queue](const Frame& frame) {
            std::unique_lock lock(m_mutex);
            m_sent.emplace_back(frame.begin(), frame.end());
            if (queue != nullptr) {
                m_largestWaiting = std::max(m_largestWaiting, queue->Size());
            }
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            return ReplyTo(frame);
        };
    }

    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // Blocks until the worker has entered `count` sends.
    void WaitForSends(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_sent.size() >= count; });
    }

    std::vector<std::string> Sent() const {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

    std::size_t LargestWaiting() const {
        std::lock_guard lock(m_mutex);
        return m_largestWaiting;
    }

    // The device's answer to a frame; "RTOK" unless a test says otherwise.
    void AnswerWith(std::function<std::string(const std::string&)> answer) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }

private:
    CAyncSendQueue::Reply ReplyTo(const Frame& frame) const {
        const std::string text = m_answer ? m_answer(std::string(frame.begin(), frame.end())) : "<RTOK>";
        return CAyncSendQueue::Reply(text.begin(), text.end());
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open;
    std::function<std::string(const std::string&)> m_answer;
    std::vector<std::string> m_sent;
    std::size_t m_largestWaiting = 0;
};

std::vector<std::string> Names(const std::string& stem, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        names.push_back(stem + std::to_string(i));
    }
    return names;
}

TEST(SendQueue, ClearDropsWaitingFramesWhileTheFrameInFlightCompletes) {
    GatedSender link;
    CAyncSendQueue queue(CAyncSendQueue::kCapacity, link.Sender());
    queue.Push(MakeFrame("f0"));
    link.WaitForSends(1);
    // Taken by the worker: the queue reads empty although the exchange still runs.
    EXPECT_TRUE(queue.IsEmpty());

    for (const auto& name : Names("f", 1, 3)) {
        queue.Push(MakeFrame(name));
    }
    EXPECT_FALSE(queue.IsEmpty());
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());

    link.Open();
    queue.Push(MakeFrame("f4"));
    link.WaitForSends(2);
    queue.Stop();
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"f0", "f4"}));
}

TEST(SendQueue, FullQueueHoldsTheProducerAndLosesNothing) {
    constexpr std::size_t kBound = 3;
    GatedSender link;
    // The sender reports how many frames wait each time the worker takes one.
    CAyncSendQueue bounded(kBound, link.Sender(&bounded));
    bounded.Push(MakeFrame("f0"));
    link.WaitForSends(1);
    for (const auto& name : Names("f", 1, 3)) {
        bounded.Push(MakeFrame(name));
    }
    EXPECT_EQ(bounded.Size(), kBound);

    std::thread producer([&] {
        for (const auto& name : Names("f", 4, 9)) {
            bounded.Push(MakeFrame(name));
        }
    });
    link.Open();
    producer.join();
    link.WaitForSends(10);
    bounded.Stop();

    EXPECT_EQ(link.Sent(), Names("f", 0, 9));
    EXPECT_LE(link.LargestWaiting(), kBound);
}

TEST(SendQueue, StopJoinsTheWorkerAndReleasesBlockedProducers) {
    constexpr std::size_t kBound = 3;
    GatedSender link;
    CAyncSendQueue queue(kBound, link.Sender());
    queue.Push(MakeFrame("f0"));
    link.WaitForSends(1);
    for (const auto& name : Names("f", 1, 3)) {
        queue.Push(MakeFrame(name));
    }

    // This producer finds the queue full and can only return once Stop has begun; then it lets the
    // frame in flight finish.
    std::thread producer([&] {
        queue.Push(MakeFrame("late"));
        link.Open();
    });
    queue.Stop();
    producer.join();

    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"f0"}));
    queue.Push(MakeFrame("after-stop")); // dropped, and never blocks
    queue.Stop();                        // a second stop is harmless
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"f0"}));
}

TEST(SendQueue, DestructionWithFramesWaitingStopsTheWorker) {
    GatedSender link(true);
    {
        CAyncSendQueue queue(CAyncSendQueue::kCapacity, link.Sender());
        for (const auto& name : Names("f", 0, 99)) {
            queue.Push(MakeFrame(name));
        }
    }
    const auto sent = link.Sent();
    // Whatever had left did so in order; the rest were dropped.
    const auto all = Names("f", 0, 99);
    ASSERT_LE(sent.size(), all.size());
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), all.begin()));
}

// Polls the queue's record of a tag until `done` holds; the worker updates it after each reply.
template <class Done> CAyncSendQueue::TagState WaitForTag(const TaggedUpload& upload, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto state = upload.State();
    while (!done(state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        state = upload.State();
    }
    return state;
}

TEST(SendQueue, ATaggedUploadCountsEachOfItsFramesByTheDevicesAnswer) {
    GatedSender link(true);
    // t1 is refused, t2 gets no answer at all, the untagged frames fail without touching the upload.
    link.AnswerWith([](const std::string& frame) -> std::string {
        if (frame == "t1" || frame == "other") {
            return "<X,RTNS>";
        }
        return frame == "t2" ? "" : "<X,RTOK>";
    });
    CAyncSendQueue queue(CAyncSendQueue::kCapacity, link.Sender());
    TaggedUpload upload(queue);
    std::thread other([&] { queue.Push(MakeFrame("other")); });
    for (const auto& name : Names("t", 0, 3)) {
        queue.Push(MakeFrame(name));
    }
    other.join();
    upload.StopTagging();
    queue.Push(MakeFrame("other")); // after the upload: not part of it

    const auto state = WaitForTag(upload, [](const auto& s) { return s.Done(); });
    EXPECT_EQ(state.pushed, 4u);
    EXPECT_EQ(state.acknowledged, 2u);
    EXPECT_EQ(state.failed, 2u);
    EXPECT_FALSE(state.Confirmed());
    link.WaitForSends(6);
    queue.Stop();
}

TEST(SendQueue, AnUploadIsConfirmedOnlyOnceItsLastFrameWasAnswered) {
    GatedSender link;
    CAyncSendQueue queue(CAyncSendQueue::kCapacity, link.Sender());
    TaggedUpload upload(queue);
    queue.Push(MakeFrame("t0"));
    queue.Push(MakeFrame("t1"));
    upload.StopTagging();
    link.WaitForSends(1);
    // The queue may read empty before the device answered; the upload still waits.
    EXPECT_FALSE(upload.State().Done());
    link.Open();
    const auto state = WaitForTag(upload, [](const auto& s) { return s.Done(); });
    EXPECT_TRUE(state.Confirmed());
    EXPECT_EQ(state.acknowledged, 2u);
    queue.Stop();
}

TEST(SendQueue, ClearAndStopCountTheTaggedFramesTheyDropAsFailed) {
    GatedSender link;
    CAyncSendQueue queue(CAyncSendQueue::kCapacity, link.Sender());
    TaggedUpload upload(queue);
    for (const auto& name : Names("t", 0, 3)) {
        queue.Push(MakeFrame(name));
    }
    link.WaitForSends(1);
    queue.Clear(); // t1 to t3 never leave; t0 is in flight
    auto state = upload.State();
    EXPECT_EQ(state.pending, 1u);
    EXPECT_EQ(state.failed, 3u);
    link.Open();
    state = WaitForTag(upload, [](const auto& s) { return s.Done(); });
    EXPECT_EQ(state.acknowledged, 1u);
    EXPECT_FALSE(state.Confirmed());

    queue.Stop();
    queue.Push(MakeFrame("t4")); // a stopped queue sends nothing: the frame cannot be confirmed
    EXPECT_EQ(upload.State().failed, 4u);
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"t0"}));
}

// ---------------------------------------------------------------------------------------------------
// Through the link's raw sender to the device simulator

using namespace std::chrono_literals;

class SendQueueLinkTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_savedWaits = GetWaits();
        Waits waits = m_savedWaits;
        waits.greetingPause = 0ms;
        waits.connectIo = 50ms;
        SetWaits(waits);
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
    }

    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        SetWaits(m_savedWaits);
    }

    std::vector<std::string> Received() const { return test::SimFrames(m_sim); }

    DeviceSimulator m_sim;
    Waits m_savedWaits;
};

TEST_F(SendQueueLinkTest, FramesFromSeveralProducersLeaveInTheirOrder) {
    constexpr int kProducers = 4;
    constexpr int kFrames = 25;
    auto frameText = [](int producer, int index) {
        return "<STLT,1A," + std::to_string(producer) + "-" + std::to_string(index) + ">";
    };
    CAyncSendQueue& queue = GetCommunicateManager()->SendQueue();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, &frameText, p] {
            for (int i = 0; i < kFrames; ++i) {
                queue.Push(MakeFrame(frameText(p, i)));
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    ASSERT_TRUE(m_sim.WaitForRequests(kProducers * kFrames, 60s));
    queue.Stop();

    const auto received = Received();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kProducers * kFrames));
    for (int p = 0; p < kProducers; ++p) {
        std::vector<std::string> mine;
        std::copy_if(received.begin(), received.end(), std::back_inserter(mine),
                     [p](const std::string& frame) {
                         return frame.rfind("<STLT,1A," + std::to_string(p) + "-", 0) == 0;
                     });
        std::vector<std::string> expected;
        for (int i = 0; i < kFrames; ++i) {
            expected.push_back(frameText(p, i));
        }
        EXPECT_EQ(mine, expected) << "producer " << p;
    }
}

TEST_F(SendQueueLinkTest, LongFramesArriveWholeAndInPushOrder) {
    CAyncSendQueue& queue = GetCommunicateManager()->SendQueue();
    std::vector<std::string> pushed;
    for (int i = 0; i < 5; ++i) {
        std::string frame = "<WTLD," + std::to_string(i) + ",";
        frame += std::string(3000 - frame.size() - 1, static_cast<char>('a' + i));
        frame += '>';
        ASSERT_EQ(frame.size(), 3000u);
        pushed.push_back(frame);
        queue.Push(MakeFrame(frame));
    }
    ASSERT_TRUE(m_sim.WaitForRequests(pushed.size(), 60s));
    queue.Stop();
    EXPECT_EQ(Received(), pushed);
}

} // namespace
} // namespace quorlen
