// Video channels against real streams from the RTSP fixture on loopback: which sinks get which pixels,
// registration and removal, stops (idle, stalled, opening), dropped pictures, the stream chosen, streams
// that are not H.264, and the open limit on the injected clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RtspFixture.h"
#include "notices/HeldNotices.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Workers.h"
#include "shell/VideoChannel.h"

namespace quorlen {
namespace {

// The registered decode threads; the process's others (its log writer) are not this test's.
std::vector<std::string> ChannelWorkers() {
    std::vector<std::string> channels;
    for (const std::string& name : RegisteredWorkers()) {
        if (name.rfind("video channel ", 0) == 0) {
            channels.push_back(name);
        }
    }
    return channels;
}

using test::Bgr;
using test::Near;
using test::RecordingSink;
using test::RtspFixture;
using test::WaitUntil;

// 320 x 180: quadrants of 160 x 90.
const std::vector<std::string> kSmall = {"--size", "320x180", "--rate", "25"};

class VideoChannelTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int c = 0; c < kVideoChannelCount; ++c) {
            StopVideoChannel(c);
        }
        SetClock(nullptr);
        SetVideoOpenLimit(std::chrono::seconds(30));
    }

    // A decode thread posts what it has to say and goes on; nothing is shown here.
    test::HeldNotices m_notices;
};

TEST_F(VideoChannelTest, QuadrantsReachTheSinksOfTheirCropsAndACropLargerThanThePictureIsClipped) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    struct Case {
        CropRect crop;
        Bgr colour;
        std::pair<int, int> size;
    };
    const std::vector<Case> cases = {
        {{0, 0, 160, 90}, test::kRed, {160, 90}},          {{160, 0, 320, 90}, test::kGreen, {160, 90}},
        {{0, 90, 160, 180}, test::kBlue, {160, 90}},       {{160, 90, 320, 180}, test::kWhite, {160, 90}},
        {{200, 120, 2560, 1440}, test::kWhite, {120, 60}}, // clipped to the picture
    };
    std::vector<std::unique_ptr<RecordingSink>> sinks;
    for (const Case& c : cases) {
        sinks.push_back(std::make_unique<RecordingSink>());
        ASSERT_TRUE(AddDisplayTargetForWindow(0, c.crop.left, c.crop.top, c.crop.right, c.crop.bottom,
                                              sinks.back().get()));
    }
    EXPECT_EQ(StartVideoChannel(0, fixture.Url()), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The first pictures of a stream may still carry the encoder's ramp-up.
        ASSERT_TRUE(sinks[i]->WaitForPictures(5)) << i;
        EXPECT_TRUE(Near(sinks[i]->Middle(), cases[i].colour))
            << i << ": " << sinks[i]->Middle()[0] << "," << sinks[i]->Middle()[1] << ","
            << sinks[i]->Middle()[2];
        EXPECT_EQ(sinks[i]->Size(), cases[i].size) << i;
    }
    EXPECT_TRUE(m_notices.TakeTexts().empty());
}

TEST_F(VideoChannelTest, EachDrawIsTracedWithItsTimeForADeveloper) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    ASSERT_TRUE(AddDisplayTargetForWindow(0, 0, 0, 160, 90, &sink));
    SetDebugOutputWanted(true);
    testing::internal::CaptureStderr();
    StartVideoChannel(0, fixture.Url());
    const bool drawn = sink.WaitForPictures(3);
    StopVideoChannel(0);
    const std::string traced = testing::internal::GetCapturedStderr();
    SetDebugOutputWanted(false);
    ASSERT_TRUE(drawn);
    EXPECT_NE(traced.find("贴图耗费时间:"), std::string::npos) << traced;
    EXPECT_NE(traced.find("毫秒\n"), std::string::npos) << traced;
}

TEST_F(VideoChannelTest, TwoSinksOfOneCropBothDrawFromOnePackingPerPicture) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink a;
    RecordingSink b;
    ASSERT_TRUE(AddDisplayTarget(1, 0, 0, 160, 90, &a));
    ASSERT_TRUE(AddDisplayTarget(1, 0, 0, 160, 90, &b));
    const auto packedBefore = GetVideoChannelCounters(1).packed;
    StartVideoChannel(1, fixture.Url());
    ASSERT_TRUE(a.WaitForPictures(5));
    StopVideoChannel(1);
    EXPECT_EQ(static_cast<std::uint64_t>(a.Pictures()), GetVideoChannelCounters(1).packed - packedBefore);
    EXPECT_EQ(a.Pictures(), b.Pictures());
}

TEST_F(VideoChannelTest, ASinkRegisteredTwiceAndRemovedOnceStillDraws) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    RecordingSink unregistered;
    ASSERT_TRUE(AddDisplayTarget(2, 0, 0, 160, 90, &sink));
    ASSERT_TRUE(AddDisplayTarget(2, 160, 90, 320, 180, &sink));
    RemoveDisplayTarget(2, &sink);
    RemoveDisplayTarget(2, &unregistered); // nothing to remove
    EXPECT_EQ(DisplayTargetCount(2), 1u);
    StartVideoChannel(2, fixture.Url());
    ASSERT_TRUE(sink.WaitForPictures(5));
    // The first registration (the red crop) went; the white one draws.
    EXPECT_TRUE(Near(sink.Middle(), test::kWhite));
}

TEST_F(VideoChannelTest, StopReleasesEveryTargetAndARestartDrawsNothingUntilSinksRegisterAgain) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    ASSERT_TRUE(AddDisplayTarget(0, 0, 0, 320, 180, &sink));
    StartVideoChannel(0, fixture.Url());
    EXPECT_EQ(ChannelWorkers(), std::vector<std::string>{"video channel 0"});
    ASSERT_TRUE(sink.WaitForPictures(2));
    StopVideoChannel(0);
    EXPECT_FALSE(IsVideoChannelRunning(0));
    EXPECT_EQ(DisplayTargetCount(0), 0u);
    EXPECT_TRUE(ChannelWorkers().empty());
    const int afterStop = sink.Pictures();

    const auto decodedBefore = GetVideoChannelCounters(0).decoded;
    StartVideoChannel(0, fixture.Url());
    ASSERT_TRUE(WaitUntil([&] { return GetVideoChannelCounters(0).decoded >= decodedBefore + 5; }));
    EXPECT_EQ(sink.Pictures(), afterStop);
    ASSERT_TRUE(AddDisplayTarget(0, 0, 0, 320, 180, &sink));
    EXPECT_TRUE(sink.WaitForPictures(afterStop + 2));
}

TEST_F(VideoChannelTest, StartingARunningChannelKeepsItsOneThread) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    const auto decodedBefore = GetVideoChannelCounters(3).decoded;
    StartVideoChannel(3, fixture.Url());
    StartVideoChannel(3, "rtsp://127.0.0.1:1/main");
    EXPECT_EQ(ChannelWorkers().size(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return GetVideoChannelCounters(3).decoded >= decodedBefore + 3; }));
    EXPECT_TRUE(IsVideoChannelRunning(3));
}

TEST_F(VideoChannelTest, StoppingAChannelThatNeverRanReturnsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    StopVideoChannel(3);
    StopVideoChannel(3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(IsVideoChannelRunning(3));
}

TEST_F(VideoChannelTest, APictureDecodedWhileTheTableIsHeldIsDroppedAndTheNextOneDraws) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    ASSERT_TRUE(AddDisplayTarget(1, 0, 0, 320, 180, &sink));
    StartVideoChannel(1, fixture.Url());
    ASSERT_TRUE(sink.WaitForPictures(1));
    int whileHeld = 0;
    {
        auto hold = HoldVideoChannelTargets(1);
        const auto dropped = GetVideoChannelCounters(1).dropped;
        whileHeld = sink.Pictures();
        ASSERT_TRUE(WaitUntil([&] { return GetVideoChannelCounters(1).dropped >= dropped + 2; }));
        EXPECT_EQ(sink.Pictures(), whileHeld);
    }
    EXPECT_TRUE(sink.WaitForPictures(whileHeld + 1));
}

TEST_F(VideoChannelTest, TheLastOfTwoVideoTracksIsDecoded) {
    std::vector<std::string> args = kSmall;
    args.insert(args.end(), {"--tracks", "2"});
    RtspFixture fixture(args);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    ASSERT_TRUE(AddDisplayTarget(0, 0, 0, 160, 90, &sink));
    StartVideoChannel(0, fixture.Url());
    ASSERT_TRUE(sink.WaitForPictures(5));
    EXPECT_TRUE(Near(sink.Middle(), test::kRed)); // the first track is grey
}

TEST_F(VideoChannelTest, AStreamThatIsNotH264OpensButDeliversNoPicture) {
    std::vector<std::string> args = kSmall;
    args.insert(args.end(), {"--codec", "jpeg"});
    RtspFixture fixture(args);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    ASSERT_TRUE(AddDisplayTarget(2, 0, 0, 320, 180, &sink));
    const auto decodedBefore = GetVideoChannelCounters(2).decoded;
    StartVideoChannel(2, fixture.Url());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(IsVideoChannelRunning(2));
    StopVideoChannel(2);
    EXPECT_EQ(sink.Pictures(), 0);
    EXPECT_EQ(GetVideoChannelCounters(2).decoded, decodedBefore);
    EXPECT_TRUE(m_notices.TakeTexts().empty());
}

TEST_F(VideoChannelTest, ASilentPeerGivesConnectErrorOnceTheOpenLimitHasPassed) {
    auto clock = std::make_shared<ManualClock>();
    SetClock(clock);
    SetVideoOpenLimit(std::chrono::seconds(5));
    test::SilentListener silent;
    StartVideoChannel(0, silent.Url());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock->Advance(std::chrono::seconds(5)); // not more than the limit yet
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsVideoChannelRunning(0));
    EXPECT_TRUE(m_notices.TakeTexts().empty());
    clock->Advance(std::chrono::seconds(1));
    ASSERT_TRUE(WaitUntil([] { return !IsVideoChannelRunning(0); }));
    EXPECT_EQ(m_notices.TakeTexts(), std::vector<std::string>{"Connect Error!"});
}

// A preview card's channel names its card instead, through its own callback.
TEST_F(VideoChannelTest, AChannelGivenAFailureCallbackCallsItInPlaceOfConnectError) {
    auto clock = std::make_shared<ManualClock>();
    SetClock(clock);
    SetVideoOpenLimit(std::chrono::seconds(5));
    test::SilentListener silent;
    std::atomic<int> failures{0};
    StartVideoChannel(3, silent.Url(), [&failures] { ++failures; });
    // Whenever the open began, the limit passes after a few of these.
    ASSERT_TRUE(WaitUntil([&] {
        clock->Advance(std::chrono::seconds(1));
        return !IsVideoChannelRunning(3);
    }));
    EXPECT_EQ(failures.load(), 1);
    EXPECT_TRUE(m_notices.TakeTexts().empty());
}

TEST_F(VideoChannelTest, AStopReturnsWhileTheStreamStallsOrStillOpensAndTellsNothing) {
    RtspFixture fixture(kSmall);
    ASSERT_TRUE(fixture.Ready());
    RecordingSink sink;
    ASSERT_TRUE(AddDisplayTarget(1, 0, 0, 320, 180, &sink));
    StartVideoChannel(1, fixture.Url());
    ASSERT_TRUE(sink.WaitForPictures(2));
    fixture.Freeze();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    StopVideoChannel(1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    test::SilentListener silent;
    StartVideoChannel(2, silent.Url());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    start = std::chrono::steady_clock::now();
    StopVideoChannel(2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(m_notices.TakeTexts().empty());
}

TEST_F(VideoChannelTest, RegistrationsWithoutASinkOrWithAnEmptyCropAreRefused) {
    RecordingSink sink;
    EXPECT_FALSE(AddDisplayTarget(0, 0, 0, 100, 100, nullptr));
    EXPECT_FALSE(AddDisplayTarget(0, 10, 0, 10, 100, &sink));
    EXPECT_FALSE(AddDisplayTarget(0, 0, 50, 100, 40, &sink));
    EXPECT_FALSE(AddDisplayTarget(4, 0, 0, 100, 100, &sink));
    EXPECT_EQ(DisplayTargetCount(0), 0u);
}

TEST_F(VideoChannelTest, APictureAtTheCardsLargestSizeDrawsAndOneLargerIsRefusedWithItsNotice) {
    const struct {
        const char* size;
        bool drawn;
    } cases[] = {
        // 4104 is the next width the fixture's packed rows allow; taller pictures are in the size table.
        {"4096x2160", true},
        {"4104x2160", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        RtspFixture fixture({"--size", c.size, "--rate", "15"});
        ASSERT_TRUE(fixture.Ready());
        RecordingSink sink;
        ASSERT_TRUE(AddDisplayTarget(3, 4000, 2000, 4096, 2160, &sink));
        StartVideoChannel(3, fixture.Url());
        if (c.drawn) {
            // Encoding and decoding 4K pictures takes a while on a loaded machine.
            ASSERT_TRUE(sink.WaitForPictures(1, std::chrono::seconds(90)));
            EXPECT_EQ(sink.Size(), (std::pair<int, int>{96, 160}));
            EXPECT_TRUE(IsVideoChannelRunning(3));
            EXPECT_TRUE(m_notices.TakeTexts().empty());
        } else {
            // The channel ends by itself with the one notice, and no "Connect Error!".
            ASSERT_TRUE(WaitUntil([] { return !IsVideoChannelRunning(3); }, std::chrono::seconds(90)));
            EXPECT_EQ(sink.Pictures(), 0);
            const std::string size = c.size;
            EXPECT_EQ(m_notices.TakeTexts(),
                      std::vector<std::string>{"Picture too large: " + size + " (at most 4096x2160)!"});
        }
        StopVideoChannel(3);
    }
}

TEST(PictureSizeTest, OnlyPicturesWiderOrHigherThanTheCardsLargestAreRefused) {
    const struct {
        int width;
        int height;
        bool allowed;
    } cases[] = {
        {4096, 2160, true},  {1920, 1080, true},  {0, 0, true},      {4097, 2160, false},
        {4096, 2161, false}, {8192, 1080, false}, {1, 65536, false}, {INT32_MAX, INT32_MAX, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
    }
    EXPECT_EQ(PictureTooLargeText(4098, 2160), "Picture too large: 4098x2160 (at most 4096x2160)!");
}

TEST(HResultTextTest, KnownCodesHaveTheirTextAndOthersAnEmptyOne) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0x80070057u, "-2147024809 - 一个或多个参数无效"},
        {0u, "0 - 无执行错误"},
        {1u, "1 - 无执行错误"},
        {0x8000FFFFu, "-2147418113 - 未知错误"},
        {0x80004004u, "-2147467260 - 执行被取消"},
        {0x887A0005u, "-2005270523 - "},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(HResultText(static_cast<std::int32_t>(code)), text);
    }
}

} // namespace
} // namespace quorlen
