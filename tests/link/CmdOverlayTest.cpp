// Subtitle, logo and background commands against the simulated device: the bytes on the wire, the results,
// the queued commands and the chunked uploads over the network and the serial link.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/SerialPortList.h"
#include "platform/Clock.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

// The failure status the subtitle commands return, kept short for the tables below.
constexpr int kFail = kStatusFailure;
constexpr auto kArrival = 10s; // bound on waiting for queued frames; never reached when all is well

// Every byte value, the frame characters among them, so counted data is really exercised.
Bytes Picture(std::size_t size) {
    // 7 is odd, so any 256 consecutive indices give every byte value exactly once: the bytes run
    // 3, 10, 17, …, 255 at index 36, then wrap to 6.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>((i * 7 + 3) & 0xFF);
    }
    return bytes;
}

// Copies the bytes unchanged into a string, NULs included, for comparison with recorded frames.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The upload frames expected for `picture`: header with the 1-based offset and the quoted count.
std::vector<std::string> ChunkFrames(const std::string& head, const Bytes& picture,
                                     const std::vector<std::pair<int, int>>& offsetsAndCounts) {
    // Each frame is head, offset, a comma, the count in quotes and that many picture bytes; offset
    // 385 with count 1 takes the single byte at index 384.
    std::vector<std::string> frames;
    for (const auto& [offset, count] : offsetsAndCounts) {
        frames.push_back(
            head + std::to_string(offset) + ",\"" + std::to_string(count) + "\"" +
            Text(picture).substr(static_cast<std::size_t>(offset - 1), static_cast<std::size_t>(count)) +
            ">");
    }
    return frames;
}

struct UploadCase {
    std::size_t size;
    std::vector<std::pair<int, int>> chunks; // 1-based offset, byte count
};

// Chunks hold at most 384 bytes: 385 needs a second one-byte frame at offset 385, 1000 splits as
// 384 + 384 + 232 at offsets 1, 385 and 769, and an empty picture sends nothing.
const std::vector<UploadCase> kUploadCases = {
    {0, {}},
    {383, {{1, 383}}},
    {384, {{1, 384}}},
    {385, {{1, 384}, {385, 1}}},
    {1000, {{1, 384}, {385, 384}, {769, 232}}},
};

// Frames in the order the simulator recorded them.
std::vector<std::string> RequestFrames(const DeviceSimulator& sim) {
    std::vector<std::string> frames;
    for (const SimRequest& r : sim.Requests()) {
        frames.push_back(r.bytes);
    }
    return frames;
}

// The queued commands and the subtitle upload go through the process-wide link and its send queue.
class OverlayLinkTest : public test::LinkTest {
protected:
    // The queue belongs to the shared link, so it is emptied here and in TearDown to keep one
    // test's frames from reaching another's simulator.
    void SetUp() override {
        LinkTest::SetUp();
        Link().SendQueue().Clear();
        m_sim.SetGreeting("");
        InstallOverlayHandlers(m_sim, m_overlays);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        // The shared link is pointed at this test's simulator port before connecting.
        Link().SetDevicePort(m_sim.Port());
        Connect();
    }

    void TearDown() override {
        Link().SendQueue().Clear();
        Link().Disconnect();
        m_sim.Stop();
        LinkTest::TearDown();
    }

    // Every command in this fixture goes through the process-wide manager, not a member.
    static CCommunicateManager& Link() { return *GetCommunicateManager(); }

    // Connect returns 1 on success; called again after a silence has dropped the link.
    void Connect() { ASSERT_EQ(Link().Connect("127.0.0.1", 0), 1); }

    // The simulator records a frame before it acts on it; one answered exchange after the queued frames
    // means it has acted on all of them.
    void SettleQueuedFrames() {
        // The state read is discarded; only the completed exchange matters.
        int state = 0;
        ASSERT_EQ(Link().CmdGBGN(kUnitDevice, kPrefixNone, 0, state), 0);
    }

    SimOverlayState m_overlays; // before the simulator, whose handlers use it
    DeviceSimulator m_sim;
};

// Each row gives the result expected for each kind of device answer; GTLN and GBGN report 0 under
// all four.
struct CommandCase {
    const char* code;
    std::function<int()> call;
    std::string frame; // exactly as the device receives it
    int accepted;      // against the simulated device
    int refused;       // "RTNS"
    int error;         // "RTER,5"
    int silent;        // no answer: the link ends
};

std::vector<CommandCase> SynchronousCases() {
    // Rows hold the shared manager by reference, which stays valid after this function returns.
    CCommunicateManager& m = *GetCommunicateManager();
    const std::uint32_t dev = kUnitDevice;
    const int none = kPrefixNone;
    const int in = kPrefixInput;
    // Synchronous subtitle setters take the wall first, sent as a letter from A, and send the
    // number as given: wall 2 with number 3 is 3C. GTLN and GBGN send their index plus one, and
    // GTLP sends its second argument plus one, so (0, 1) is 2A.
    return {
        {"STLE", [&m, dev, none] { return m.CmdSTLE(dev, none, 2, 3, 1); }, "<STLE,3C,1>", 0, kFail, kFail,
         kFail},
        {"STLP", [&m, dev, none] { return m.CmdSTLP(dev, none, 1, 2, 100, 50); }, "<STLP,2B,100,50>", 0,
         kFail, kFail, kFail},
        {"STLM", [&m, dev, none] { return m.CmdSTLM(dev, none, 0, 1, 3, 5); }, "<STLM,1A,3,5>", 0, kFail,
         kFail, kFail},
        {"STLB", [&m, dev, none] { return m.CmdSTLB(dev, none, 5, 6, 2, 2); }, "<STLB,6F,2,2>", 0, kFail,
         kFail, kFail},
        {"STLR", [&m, dev, none] { return m.CmdSTLR(dev, none, 0, 1, 0); }, "<STLR,1A,0>", 0, kFail, kFail,
         kFail},
        {"GTLN",
         [&m, dev, none] {
             int count = 9;
             return m.CmdGTLN(dev, none, 1, count);
         },
         "<GTLN,2>", 0, 0, 0, 0},
        {"GBGN",
         [&m, dev, none] {
             int state = 9;
             return m.CmdGBGN(dev, none, 5, state);
         },
         "<GBGN,6>", 0, 0, 0, 0},
        {"GTLP",
         [&m, dev, none] {
             std::array<std::int32_t, 12> record{};
             return m.CmdGTLP(dev, none, 0, 1, record);
         },
         "<GTLP,2A>", 0, kFail, kFail, kFail},
        {"SLGE", [&m, in] { return m.CmdSLGE(5, in, 1); }, "<5X,SLGE,1>", 0, -1, -1, -1},
        {"SLGP", [&m, in] { return m.CmdSLGP(0x00010005, in, 10, 20); }, "<5.1X,SLGP,10,20>", 0, -1, -1, -1},
        {"SLGB", [&m, in] { return m.CmdSLGB(5, in, 2); }, "<5X,SLGB,2>", 0, -1, -1, -1},
        {"SLGZ", [&m, in] { return m.CmdSLGZ(5, in, 128, 64); }, "<5X,SLGZ,128,64>", 0, -1, -1, -1},
        {"GLGP",
         [&m, in] {
             std::array<std::int32_t, 7> block{};
             return m.CmdGLGP(5, in, block);
         },
         "<5X,GLGP>", 0, kFail, kFail, kFail},
        {"WLGD",
         [&m, in] {
             const Bytes picture = Picture(3);
             return m.CmdWLGD(5, in, picture);
         },
         "<5X,WLGD,1,\"3\"" + Text(Picture(3)) + ">", 0, kStatusRefused, kStatusRefused, kFail},
    };
}

TEST_F(OverlayLinkTest, EachCommandsFrameAndResultPerDeviceAnswer) {
    // For each row the command runs accepted, then once refused and once with a device error, each
    // fault aimed at its code.
    for (const CommandCase& c : SynchronousCases()) {
        SCOPED_TRACE(c.code);
        m_sim.ClearRequests();
        EXPECT_EQ(c.call(), c.accepted);
        // Checked before the faulted calls add their own frames.
        EXPECT_EQ(RequestFrames(m_sim), std::vector<std::string>{c.frame});
        m_sim.InjectFault(SimFault::Refuse, c.code);
        EXPECT_EQ(c.call(), c.refused);
        m_sim.InjectFault(SimFault::DeviceError, c.code, "5");
        EXPECT_EQ(c.call(), c.error);
        EXPECT_EQ(Link().LinkState(), kLinkNetwork);
    }
    // The sets reached the device's state.
    const SimOverlays d = m_overlays.Get();
    // groups is indexed by wall and by number minus one: STLE on wall 2, number 3, set
    // groups[2][2].
    EXPECT_EQ(d.groups[2][2].show, 1);
    EXPECT_EQ(d.groups[1][1].x, 100);
    EXPECT_EQ(d.groups[0][0].speed, 5);
    // Logo state is keyed by the prefixed address text.
    EXPECT_EQ(d.logos.at("5.1X").block[4], 20);
    EXPECT_EQ(d.logos.at("5X").block[6], 64);
}

TEST_F(OverlayLinkTest, SilenceEndsTheLinkAndLaterCommandsFailWithoutTraffic) {
    for (const CommandCase& c : SynchronousCases()) {
        SCOPED_TRACE(c.code);
        // A silence aimed at each command in turn; the helper moves the manual clock past the
        // wait, the link ends, and it is reconnected for the next row.
        m_sim.InjectFault(SimFault::Silence, c.code);
        EXPECT_EQ(test::ThroughSilenceOnManualClock(m_sim, c.code, [&] { return c.call(); }), c.silent);
        EXPECT_EQ(Link().LinkState(), kLinkNone);
        Connect();
    }
    // Now the whole device goes quiet and the link stays down for the rest of the test.
    m_sim.SetSilent(true);
    EXPECT_EQ(test::ThroughSilenceOnManualClock(
                  m_sim, "", [&] { return Link().CmdSTLE(kUnitDevice, kPrefixNone, 0, 1, 1); }),
              kFail);
    ASSERT_EQ(Link().LinkState(), kLinkNone);

    // With the link down the synchronous rows return their silent result, and the queued commands
    // and the upload return kFail without queueing or sending a single byte.
    m_sim.ClearRequests();
    for (const CommandCase& c : SynchronousCases()) {
        EXPECT_EQ(c.call(), c.silent) << c.code;
    }
    const Bytes picture = Picture(10);
    EXPECT_EQ(Link().CmdSTLT(kUnitDevice, kPrefixNone, 0, 0, 256, 8, 1), kFail);
    EXPECT_EQ(Link().CmdSTLTEx(kUnitDevice, kPrefixNone, 0, 0, 256, 8, 10, 8, 1), kFail);
    EXPECT_EQ(Link().CmdSTLZ(kUnitDevice, kPrefixNone, 0, 0, 256, 8), kFail);
    EXPECT_EQ(Link().CmdSTLC(kUnitDevice, kPrefixNone, 0, 0, 1, 2), kFail);
    EXPECT_EQ(Link().CmdWTLD(kUnitDevice, kPrefixNone, 0, 0, picture), kFail);
    EXPECT_TRUE(Link().SendQueue().IsEmpty());
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_TRUE(m_sim.ReceivedBytes().empty());
}

TEST_F(OverlayLinkTest, ReadsFillTheirOutputsOnlyFromCompleteReplies) {
    // groups[2][1] holds fifteen fields; only the twelve GTLP carries are read back.
    m_overlays.Edit([](SimOverlays& d) {
        d.subtitleCount[1] = 4;
        d.background[5] = 2;
        d.groups[2][1] = {1, 0, 2, -1, 100, 50, 800, 64, 255, 16777215, 3, 5, {}, {}, {}};
        d.logos["5X"].block = {1, 2, 0, 30, 40, 128, 64};
    });
    int count = 0;
    int state = 0;
    std::array<std::int32_t, 12> record{};
    std::array<std::int32_t, 7> block{};
    EXPECT_EQ(Link().CmdGTLN(kUnitDevice, kPrefixNone, 1, count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Link().CmdGBGN(kUnitDevice, kPrefixNone, 5, state), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(Link().CmdGTLP(kUnitDevice, kPrefixNone, 2, 1, record), 0);
    // The background transparency comes fourth on the wire and goes last in the record.
    EXPECT_EQ(record, (std::array<std::int32_t, 12>{1, 0, 2, 100, 50, 800, 64, 255, 16777215, 3, 5, -1}));
    EXPECT_EQ(Link().CmdGLGP(5, kPrefixInput, block), 0);
    EXPECT_EQ(block, (std::array<std::int32_t, 7>{1, 2, 0, 30, 40, 128, 64}));

    // A failed count or state reads 0 and is no error; the record and the block stay as they were.
    m_sim.InjectFault(SimFault::Refuse, "GTLN");
    // Result 0 with count reset to 0, while GTLP under the same fault returns kFail and leaves
    // record[3] at 100.
    EXPECT_EQ(Link().CmdGTLN(kUnitDevice, kPrefixNone, 1, count), 0);
    EXPECT_EQ(count, 0);
    m_sim.InjectFault(SimFault::Refuse, "GTLP");
    EXPECT_EQ(Link().CmdGTLP(kUnitDevice, kPrefixNone, 2, 1, record), kFail);
    EXPECT_EQ(record[3], 100);

    // Replies cut short are failures, not zeros.
    m_sim.On("GTLN", "<GTLN,2>");
    // Starting at 9 shows that the short reply resets count to 0 instead of leaving it.
    count = 9;
    EXPECT_EQ(Link().CmdGTLN(kUnitDevice, kPrefixNone, 1, count), 0);
    EXPECT_EQ(count, 0);
    m_sim.On("GBGN", "<GBGN>");
    EXPECT_EQ(Link().CmdGBGN(kUnitDevice, kPrefixNone, 5, state), 0);
    EXPECT_EQ(state, 0);
    // Eleven values after 3C where GTLP needs twelve; GLGP below gets six of seven.
    m_sim.On("GTLP", "<GTLP,3C,1,0,2,-1,100,50,800,64,255,16777215,3>");
    EXPECT_EQ(Link().CmdGTLP(kUnitDevice, kPrefixNone, 2, 1, record), kFail);
    m_sim.On("GLGP", "<GLGP,1,2,3,4,5,6>");
    EXPECT_EQ(Link().CmdGLGP(5, kPrefixInput, block), kFail);
    // Both outputs still hold the values read earlier in this test.
    EXPECT_EQ(record[3], 100);
    EXPECT_EQ(block[5], 128);
}

TEST_F(OverlayLinkTest, QueuedCommandsAnswerAtOnceAndLeaveInOrder) {
    // Neither a refusal, an error nor silence reaches the caller of a queued command.
    m_sim.InjectFault(SimFault::Refuse, "STLT");
    m_sim.InjectFault(SimFault::Silence, "STLZ");
    m_sim.InjectFault(SimFault::DeviceError, "STLC", "4");
    // Queued commands send their 0-based index plus one: (0, 1) goes out as 2A, and STLTEx's (2,
    // 0) as 1C with its two extra values.
    EXPECT_EQ(Link().CmdSTLT(kUnitDevice, kPrefixNone, 0, 1, 512, 72, 1), 0);
    EXPECT_EQ(Link().CmdSTLTEx(kUnitDevice, kPrefixNone, 2, 0, 512, 72, 300, 72, 1), 0);
    EXPECT_EQ(Link().CmdSTLZ(kUnitDevice, kPrefixNone, 0, 1, 512, 72), 0);
    EXPECT_EQ(Link().CmdSTLC(kUnitDevice, kPrefixNone, 0, 1, 255, 16777215), 0);
    // Queued frames leave on their own; waiting for four requests bounds the test by kArrival
    // instead of a fixed sleep.
    ASSERT_TRUE(m_sim.WaitForRequests(4, kArrival));
    EXPECT_EQ(RequestFrames(m_sim),
              (std::vector<std::string>{"<STLT,2A,512,72,1>", "<STLT,1C,512,72,300,72,1>", "<STLZ,2A,512,72>",
                                        "<STLC,2A,255,16777215>"}));
    // A silence on a queued frame does not end the link.
    EXPECT_EQ(Link().LinkState(), kLinkNetwork);
    SettleQueuedFrames();
    const SimOverlays d = m_overlays.Get();
    EXPECT_EQ(d.groups[0][1].textColour, 16777215);
    // The counts follow the numbers sent: 2 for wall A, 1 for wall C.
    EXPECT_EQ(d.subtitleCount[0], 2);
    EXPECT_EQ(d.subtitleCount[2], 1);
}

TEST_F(OverlayLinkTest, SubtitleUploadsArriveWhole) {
    for (const UploadCase& c : kUploadCases) {
        SCOPED_TRACE(c.size);
        m_sim.ClearRequests();
        const Bytes picture = Picture(c.size);
        // WTLD is queued, so it returns 0 at once and the chunks must be awaited; an empty picture
        // awaits zero requests and expects no frames.
        EXPECT_EQ(Link().CmdWTLD(kUnitDevice, kPrefixNone, 0, 1, picture), 0);
        ASSERT_TRUE(m_sim.WaitForRequests(c.chunks.size(), kArrival));
        EXPECT_EQ(RequestFrames(m_sim), ChunkFrames("<WTLD,2A,", picture, c.chunks));
        // Settling before reading the state ensures the last chunk has been acted on.
        SettleQueuedFrames();
        // An empty picture leaves nothing to compare with the stored one.
        if (c.size > 0) {
            EXPECT_EQ(m_overlays.Get().groups[0][1].picture, Text(picture));
        }
    }
}

TEST_F(OverlayLinkTest, LogoUploadsArriveWhole) {
    for (const UploadCase& c : kUploadCases) {
        SCOPED_TRACE(c.size);
        m_sim.ClearRequests();
        const Bytes picture = Picture(c.size);
        // WLGD is synchronous: all its frames are recorded by the time it returns, so no wait is
        // needed.
        EXPECT_EQ(Link().CmdWLGD(0x00010005, kPrefixInput, picture), 0);
        EXPECT_EQ(RequestFrames(m_sim), ChunkFrames("<5.1X,WLGD,", picture, c.chunks));
        if (c.size > 0) {
            EXPECT_EQ(m_overlays.Get().logos.at("5.1X").picture, Text(picture));
        }
    }
}

TEST_F(OverlayLinkTest, LogoUploadStopsAtTheFirstFrameNotAccepted) {
    const Bytes picture = Picture(1000);
    // The first frame's answer only arrives in pieces; the second is refused.
    m_sim.InjectFault(SimFault::SplitReply, "WLGD", "4");
    m_sim.InjectFault(SimFault::Refuse, "WLGD");
    EXPECT_EQ(Link().CmdWLGD(5, kPrefixInput, picture), kStatusRefused);
    // The third of the three chunks for 1000 bytes is never sent.
    EXPECT_EQ(m_sim.RequestCount(), 2u);

    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::DeviceError, "WLGD", "3");
    // An error on the first frame is also reported as kStatusRefused, after one frame, and the
    // link stays up.
    EXPECT_EQ(Link().CmdWLGD(5, kPrefixInput, picture), kStatusRefused);
    EXPECT_EQ(m_sim.RequestCount(), 1u);
    EXPECT_EQ(Link().LinkState(), kLinkNetwork);

    // A device going silent mid-upload loses the link.
    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::SplitReply, "WLGD", "64");
    m_sim.InjectFault(SimFault::Silence, "WLGD");
    // Here silence on the second frame ends the upload with kFail and takes the link down.
    EXPECT_EQ(Link().CmdWLGD(5, kPrefixInput, picture), kFail);
    EXPECT_EQ(m_sim.RequestCount(), 2u);
    EXPECT_EQ(Link().LinkState(), kLinkNone);
}

TEST_F(OverlayLinkTest, SubtitleTextCommandsForAWallWithoutALetterCarryNoArguments) {
    // Walls -1, 6 and kMatrixWall have no letter, so each command's argument text comes out empty.
    for (const int wall : {-1, 6, kMatrixWall}) {
        SCOPED_TRACE(wall);
        m_sim.ClearRequests();
        // The device receives the request with an empty argument text and refuses it; the queued ones
        // report nothing.
        EXPECT_EQ(Link().CmdSTLE(kUnitDevice, kPrefixNone, wall, 1, 1), kFail);
        EXPECT_EQ(Link().CmdSTLP(kUnitDevice, kPrefixNone, wall, 1, 1, 1), kFail);
        EXPECT_EQ(Link().CmdSTLM(kUnitDevice, kPrefixNone, wall, 1, 1, 1), kFail);
        EXPECT_EQ(Link().CmdSTLB(kUnitDevice, kPrefixNone, wall, 1, 1, 1), kFail);
        EXPECT_EQ(Link().CmdSTLR(kUnitDevice, kPrefixNone, wall, 1, 1), kFail);
        EXPECT_EQ(Link().CmdSTLT(kUnitDevice, kPrefixNone, wall, 0, 256, 8, 1), 0);
        EXPECT_EQ(Link().CmdSTLTEx(kUnitDevice, kPrefixNone, wall, 0, 256, 8, 10, 8, 1), 0);
        EXPECT_EQ(Link().CmdSTLZ(kUnitDevice, kPrefixNone, wall, 0, 256, 8), 0);
        EXPECT_EQ(Link().CmdSTLC(kUnitDevice, kPrefixNone, wall, 0, 1, 2), 0);
        // Five synchronous and four queued frames; STLT and STLTEx both appear as <STLT,>.
        ASSERT_TRUE(m_sim.WaitForRequests(9, kArrival));
        EXPECT_EQ(RequestFrames(m_sim),
                  (std::vector<std::string>{"<STLE,>", "<STLP,>", "<STLM,>", "<STLB,>", "<STLR,>", "<STLT,>",
                                            "<STLT,>", "<STLZ,>", "<STLC,>"}));
        EXPECT_EQ(Link().LinkState(), kLinkNetwork);
    }
}

TEST_F(OverlayLinkTest, SubtitleUploadAndReadRefuseWallsWithoutALetter) {
    const Bytes picture = Picture(10);
    // Unlike the text commands, WTLD and GTLP refuse these walls before anything is queued or
    // sent.
    for (const int wall : {-1, 6, kMatrixWall}) {
        SCOPED_TRACE(wall);
        std::array<std::int32_t, 12> record{};
        record[0] = 7;
        EXPECT_EQ(Link().CmdWTLD(kUnitDevice, kPrefixNone, wall, 0, picture), kFail);
        EXPECT_EQ(Link().CmdGTLP(kUnitDevice, kPrefixNone, wall, 0, record), kFail);
        // The failed read leaves the record untouched.
        EXPECT_EQ(record[0], 7);
    }
    EXPECT_TRUE(Link().SendQueue().IsEmpty());
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

// The base-map and whole-display subtitle requests go raw, without an address prefix, and the input
// logo's size and background raw with the input's; their result is what the reply says.
struct RawWallCase {
    const char* code;
    std::function<int()> call; // 1 or 0 for RTOK or not; GBGP's display state, or -1 for none
    std::string frame;
    int accepted; // against the simulated device
    int refused;  // "RTNS", or no answer at all
    int error;    // "RTER,5": GBGP reads its third field, "5", as not shown
};

std::vector<RawWallCase> RawWallCases() {
    CCommunicateManager& m = *GetCommunicateManager();
    // GBGP returns an optional state; none becomes -1 so every row compares plain ints.
    const auto state = [&m](int number, int wall) { return m.CmdGBGP(number, wall).value_or(-1); };
    // Raw requests also carry the letter form: SBGI (1, 2) is 1C and (0, 3) is 0D. The logo rows
    // use the input address, 0x00020004 giving 4.2X, and SLGR sends 0 for true and -1 for false.
    return {
        {"GBGP", [state] { return state(1, 2); }, "<GBGP,1C>", 0, -1, 0},
        {"SBGI", [&m] { return m.CmdSBGI(1, 2) ? 1 : 0; }, "<SBGI,1C>", 1, 0, 0},
        {"SBGI", [&m] { return m.CmdSBGI(0, 3) ? 1 : 0; }, "<SBGI,0D>", 1, 0, 0},
        {"CLBG", [&m] { return m.CmdCLBG(0) ? 1 : 0; }, "<CLBG,2A>", 1, 0, 0},
        {"SVBG", [&m] { return m.CmdSVBG(1, 5) ? 1 : 0; }, "<SVBG,1F>", 1, 0, 0},
        {"STLS", [&m] { return m.CmdSTLS(1, 1920, 96) ? 1 : 0; }, "<STLS,1B,1920,96>", 1, 0, 0},
        {"SVTL", [&m] { return m.CmdSVTL(4) ? 1 : 0; }, "<SVTL,1E>", 1, 0, 0},
        {"SYTL", [&m] { return m.CmdSYTL(5) ? 1 : 0; }, "<SYTL,1F>", 1, 0, 0},
        {"SLGT", [&m] { return m.CmdSLGT(3, 128, 64, 100, 20, 0xFFFFFF) ? 1 : 0; },
         "<3X,SLGT,128,64,100,20,16777215>", 1, 0, 0},
        {"SLGR", [&m] { return m.CmdSLGR(0x00020004, true) ? 1 : 0; }, "<4.2X,SLGR,0>", 1, 0, 0},
        {"SLGR", [&m] { return m.CmdSLGR(4, false) ? 1 : 0; }, "<4X,SLGR,-1>", 1, 0, 0},
    };
}

TEST_F(OverlayLinkTest, RawWallRequestsFrameAndResultPerDeviceAnswer) {
    for (const RawWallCase& c : RawWallCases()) {
        SCOPED_TRACE(c.frame);
        m_sim.ClearRequests();
        EXPECT_EQ(c.call(), c.accepted);
        EXPECT_EQ(RequestFrames(m_sim), std::vector<std::string>{c.frame});
        m_sim.InjectFault(SimFault::Refuse, c.code);
        EXPECT_EQ(c.call(), c.refused);
        m_sim.InjectFault(SimFault::DeviceError, c.code, "5");
        EXPECT_EQ(c.call(), c.error);
        // A raw exchange left unanswered fails without ending the link.
        m_sim.InjectFault(SimFault::Silence, c.code);
        // Silence yields the refused result here, and the link stays on the network.
        EXPECT_EQ(test::ThroughSilenceOnManualClock(m_sim, c.code, [&] { return c.call(); }), c.refused);
        EXPECT_EQ(Link().LinkState(), kLinkNetwork);
    }
    // The requests reached the device's state (a fault changes only the answer), and GBGP reads it back.
    const SimOverlays d = m_overlays.Get();
    // Base maps and displays are indexed by wall: SBGI (1, 2) showed wall 2 and SBGI (0, 3) hid
    // wall 3.
    EXPECT_EQ(d.baseMaps[2].shown, 1);
    EXPECT_EQ(d.baseMaps[3].shown, 0);
    EXPECT_GT(d.baseMaps[0].clears, 0);
    EXPECT_GT(d.baseMaps[5].saves, 0);
    EXPECT_EQ(d.displays[1].showSize, (std::array<std::int32_t, 2>{1920, 96}));
    EXPECT_GT(d.displays[4].saves, 0);
    EXPECT_GT(d.displays[5].refreshes, 0);
    EXPECT_EQ(d.logos.at("3X").size, (std::array<std::int32_t, 5>{128, 64, 100, 20, 0xFFFFFF}));
    // After SBGI (1, 2), GBGP reads 1 for number 1 on wall 2 and 0 for number 2.
    EXPECT_EQ(Link().CmdGBGP(1, 2), 1);
    EXPECT_EQ(Link().CmdGBGP(2, 2), 0);
}

TEST_F(OverlayLinkTest, RawWallRequestsRefuseWallsWithoutALetter) {
    for (const int wall : {-1, 6, kMatrixWall}) {
        SCOPED_TRACE(wall);
        EXPECT_EQ(Link().CmdGBGP(1, wall), std::nullopt);
        EXPECT_FALSE(Link().CmdSBGI(1, wall));
        EXPECT_FALSE(Link().CmdCLBG(wall));
        EXPECT_FALSE(Link().CmdSVBG(1, wall));
        EXPECT_FALSE(Link().CmdSTLS(wall, 1920, 96));
        EXPECT_FALSE(Link().CmdSVTL(wall));
        EXPECT_FALSE(Link().CmdSYTL(wall));
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

// With the real time-outs on the manual clock: storing the base map may take up to 30 s to be answered,
// any other base-map request gets the ordinary 6 s.
TEST_F(OverlayLinkTest, StoringTheBaseMapWaitsTheSavingTimeOut) {
    // Puts the default exchange and saving waits back into the shared settings, so the real
    // time-outs apply on the manual clock.
    Waits w = GetWaits();
    w.exchange = Waits{}.exchange;
    w.saveExchange = Waits{}.saveExchange;
    SetWaits(w);
    // The link and the simulator's reply delays both follow this clock; the previous clock is
    // restored at the end.
    auto clock = std::make_shared<ManualClock>();
    const auto previous = SetClock(clock);
    m_sim.SetReplyDelayClock(clock);
    struct Case {
        const char* code;
        std::function<bool()> call;
        std::optional<std::chrono::milliseconds> answerAfter; // none: no answer at all
        std::chrono::milliseconds advance;
        bool expected;
    };
    CCommunicateManager& m = Link();
    // Each answer comes 1 s inside its limit and each silent case is judged 1 ms past it: 29 s and
    // 30001 ms for SVBG, 5 s and 6001 ms for CLBG.
    const std::vector<Case> cases = {
        {"SVBG", [&m] { return m.CmdSVBG(1, 0); }, 29s, 29s, true},
        {"SVBG", [&m] { return m.CmdSVBG(1, 0); }, std::nullopt, 30001ms, false},
        {"CLBG", [&m] { return m.CmdCLBG(0); }, 5s, 5s, true},
        {"CLBG", [&m] { return m.CmdCLBG(0); }, std::nullopt, 6001ms, false},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " after " + std::to_string(c.advance.count()) + " ms");
        if (c.answerAfter) {
            m_sim.SetReplyDelay(c.code, *c.answerAfter);
        } else {
            m_sim.InjectFault(SimFault::Silence, c.code);
        }
        // The exchange blocks until the clock moves, so it runs on another thread while this one
        // advances the clock.
        auto exchange = std::async(std::launch::async, c.call);
        // Waiting for the request first ensures the wait has begun before the clock jumps; sent
        // counts every request so far, since none are cleared in this test.
        ASSERT_TRUE(m_sim.WaitForRequests(++sent, kArrival));
        clock->Advance(c.advance);
        ASSERT_EQ(exchange.wait_for(kArrival), std::future_status::ready);
        EXPECT_EQ(exchange.get(), c.expected);
        // Clears the delay so the next case starts from an immediate answer.
        m_sim.SetReplyDelay(c.code, 0ms);
    }
    EXPECT_EQ(Link().LinkState(), kLinkNetwork);
    // The simulator is detached from the manual clock before the previous clock returns.
    m_sim.SetReplyDelayClock(nullptr);
    SetClock(previous);
}

// On the serial link every upload frame waits for its acknowledgement, subtitles included.
class SerialOverlayTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        InstallOverlayHandlers(m_sim, m_overlays);
        // StartSerial returns the pseudo-terminal path, empty on failure.
        const std::string pty = m_sim.StartSerial();
        ASSERT_FALSE(pty.empty());
        // The path is stored under SerialLink/ExtraDevice, then its index is looked up among the
        // listed ports; with several matches the last one wins.
        CSysConfManager().SetString("SerialLink", "ExtraDevice", pty);
        int index = -1;
        const auto ports = ListSerialPorts();
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (ports[i].devicePath == pty) {
                index = static_cast<int>(i);
            }
        }
        ASSERT_GE(index, 0);
        // OpenSerialLink returns 1 on success, here at 115200 baud.
        ASSERT_EQ(m_link.OpenSerialLink(index, 115200), 1);
    }

    void TearDown() override {
        m_link.Disconnect();
        m_sim.Stop();
        LinkTest::TearDown();
    }

    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
};

TEST_F(SerialOverlayTest, UploadFramesAreExchangedOneByOne) {
    const Bytes picture = Picture(1000);
    // On the serial link WTLD is exchanged frame by frame, so all three chunks are recorded by the
    // time it returns, unlike the queued upload over the network.
    EXPECT_EQ(m_link.CmdWTLD(kUnitDevice, kPrefixNone, 3, 0, picture), 0);
    EXPECT_EQ(RequestFrames(m_sim), ChunkFrames("<WTLD,1D,", picture, kUploadCases.back().chunks));
    EXPECT_EQ(m_overlays.Get().groups[3][0].picture, Text(picture));
    for (const SimRequest& r : m_sim.Requests()) {
        EXPECT_EQ(r.via, SimRequest::Via::Serial);
    }

    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::SplitReply, "WTLD", "64");
    // The split first frame is accepted and the refused second stops the upload, as WLGD does over
    // the network.
    m_sim.InjectFault(SimFault::Refuse, "WTLD");
    EXPECT_EQ(m_link.CmdWTLD(kUnitDevice, kPrefixNone, 3, 0, picture), kStatusRefused);
    EXPECT_EQ(m_sim.RequestCount(), 2u);

    m_sim.ClearRequests();
    // 385 bytes need one full 384-byte chunk and a one-byte chunk at offset 385.
    EXPECT_EQ(m_link.CmdWLGD(7, kPrefixInput, Picture(385)), 0);
    EXPECT_EQ(RequestFrames(m_sim), ChunkFrames("<7X,WLGD,", Picture(385), {{1, 384}, {385, 1}}));
    EXPECT_EQ(m_overlays.Get().logos.at("7X").picture, Text(Picture(385)));
}

} // namespace
} // namespace quorlen
