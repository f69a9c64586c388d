// Preview-card, wall-echo and camera-list commands against the simulated device.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimPreview.h"
#include "link/CommunicateManager.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

// Sentinel written into outputs before a call, so a test can see whether a command wrote to them
// at all.
constexpr std::int32_t kMark = -77;

// Everything a command may write; marked before a call that must leave it alone.
struct Outputs {
    // Up to eight integer outputs; the Commands rows reach them through the v(i) accessor, so
    // every command writes into storage the failure tests compare.
    std::array<std::int32_t, 8> values{};
    // Holds the 18-value block that the RNET card row reads into.
    std::array<std::int32_t, 18> network{};
    // Receives the address string from the OVIP row.
    std::string text;

    // Defaulted equality compares all three members, so one EXPECT_EQ proves that nothing was
    // touched.
    bool operator==(const Outputs&) const = default;

    // Fills every member with non-default content, so a command that writes zeros or an empty
    // string still shows up as a change.
    static Outputs Marked() {
        Outputs o;
        o.values.fill(kMark);
        o.network.fill(kMark);
        o.text = "marked";
        return o;
    }
};

// GMNN and GMNP are the only rows with keeps false. GMNN's result on failure is also 0 rather than
// -1.
struct CommandCase {
    const char* name;
    // Captures the fixture by this, so a row is only usable while the fixture that built it is
    // alive.
    std::function<int()> call;
    std::string frame; // what the device receives
    int accepted = 0;  // the result against the simulated device
    int failed = -1;   // the result when the device refuses, errs or is gone
    bool keeps = true; // outputs untouched on failure
};

// Written as-is into the WNET frame in this order, and expected back unchanged from RNET on the
// same unit.
const std::array<std::int32_t, 18> kCardNetwork = {2, 0,   0,   0,   0, 9,   127, 0, 0,
                                                   9, 255, 255, 255, 0, 127, 0,   0, 1};

class CmdPreviewTest : public test::LinkTest {
protected:
    // The simulator listens on port 0, so the system picks the port and Port() reads it back. The
    // preview data is then seeded: two cards, three cells on card 0, an echo region for wall 1 and
    // three cameras. Camera index 0 keeps its defaults, and commands number cameras from 1, so
    // cameras[1] is camera 2.
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        InstallPreviewHandlers(m_sim, m_preview);
        m_preview.Edit([](SimPreviewData& d) {
            d.cards.resize(2);
            // Each cell is keyed by its cell number and holds a source text, a display code and
            // the cell numbers it covers. Code 7 covers one cell, 18 covers two and 20 covers
            // four.
            d.cards[0].cells[1] = {"5", 7, {1}};
            d.cards[0].cells[2] = {"6.2", 18, {2, 4}};
            d.cards[0].cells[3] = {"9", 20, {1, 2, 3, 4}};
            // Wall 1 starts with a full 3840 by 2160 region at the origin; GMNR,1 reads this back.
            d.echo[1] = {0, 0, 3840, 2160};
            d.cameras.resize(3);
            d.cameras[1].address = "127.0.0.22";
            d.cameras[1].streamUrls = {"rtsp://127.0.0.22/main", "rtsp://127.0.0.22/sub"};
            d.cameras[1].streams = {{{1920, 1080, 30}, {1, 2, 3}}, {{704, 576, 25}, {4, 5, 6}}};
            d.cameras[2].address = "127.0.0.23";
            d.cameras[2].streamUrls = {"rtsp://127.0.0.23:554/Streaming/Channels/101"};
            d.cameras[2].streams = {{{1280, 720, 25}, {7, 8, 9}}};
        });
        // The link is aimed at the simulator's real port; the port passed to Connect is 0.
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        // Clears the traffic from connecting, so each test counts only its own requests.
        m_sim.ClearRequests();
    }

    // Returns the raw bytes of the newest request, or an empty string if nothing was sent, so a
    // frame comparison still fails plainly.
    std::string LastRequest() const {
        const auto requests = m_sim.Requests();
        return requests.empty() ? std::string() : requests.back().bytes;
    }

    // Parses a row's expected frame as a TCP request to get its command code. InjectFault then
    // hits exactly the command that the row sends.
    static std::string CodeOf(const std::string& frame) {
        return DeviceSimulator::ParseRequest(frame, SimRequest::Via::Tcp).code;
    }

    // One row per method, each with the frame the device must receive.
    std::vector<CommandCase> Commands() {
        // Returns a reference, so the command writes straight into m_out.values.
        auto v = [this](std::size_t i) -> std::int32_t& { return m_out.values[i]; };
        // Frames follow the arguments. A unit number with kPrefixR adds a leading "2R,", while
        // kUnitDevice with kPrefixNone adds nothing. SMNT sends three, one or no values for groups
        // 4, 2 and 9. SMNM's 0x00020005 goes out as "5.2", the low 16 bits before the dot and the
        // high bits after it.
        return {
            {"GMNN",
             [this] {
                 // GMNN's count is in/out, and its entry value addresses the request. Setting it
                 // here overwrites the marked value, which is why this row has keeps false.
                 m_out.values[0] = static_cast<std::int32_t>(kUnitDevice);
                 return m_link.CmdGMNN(0, kPrefixNone, m_out.values[0]);
             },
             "<GMNN>", 0, 0, false},
            {"GMNP", [this, v] { return m_link.CmdGMNP(kUnitDevice, kPrefixNone, 1, v(0), v(1)); },
             "<GMNP,1>", 0, -1, false},
            {"GMNI", [this, v] { return m_link.CmdGMNI(1, 3, v(0), v(1), v(2), v(3), v(4), v(5)); },
             "<GMNI,1,3>"},
            {"GMNT", [this, v] { return m_link.CmdGMNT(2, kPrefixR, 4, v(0), v(1), v(2)); }, "<2R,GMNT,4>"},
            {"SMNT group 4", [this] { return m_link.CmdSMNT(2, kPrefixR, 4, 60, 3840, 2160); },
             "<2R,SMNT,4,60,3840,2160>"},
            {"SMNT group 2", [this] { return m_link.CmdSMNT(1, kPrefixR, 2, 3, 8, 9); }, "<1R,SMNT,2,3>"},
            {"SMNT group 9", [this] { return m_link.CmdSMNT(1, kPrefixR, 9, 3, 8, 9); }, "<1R,SMNT,9>"},
            {"SMNM", [this] { return m_link.CmdSMNM(kUnitDevice, kPrefixNone, 1, 3, 0x00020005); },
             "<SMNM,1,3,5.2>"},
            {"SMNP", [this] { return m_link.CmdSMNP(kUnitDevice, kPrefixNone, 2, 3, 4); }, "<SMNP,2,3,4>"},
            {"GMNR",
             [this, v] { return m_link.CmdGMNR(kUnitDevice, kPrefixNone, 1, v(0), v(1), v(2), v(3)); },
             "<GMNR,1>"},
            {"SMNR", [this] { return m_link.CmdSMNR(kUnitDevice, kPrefixNone, 2, 0, 0, 1920, 1080); },
             "<SMNR,2,0,0,1920,1080>"},
            {"RNET card", [this] { return m_link.CmdRNETEx(kPrefixR, 2, m_out.network); }, "<2R,RNET>"},
            {"WNET card", [this] { return m_link.CmdWNETEx(kPrefixR, 1, kCardNetwork); },
             "<1R,WNET,2,0,0,0,0,9,127,0,0,9,255,255,255,0,127,0,0,1>"},
            {"OVNM", [this, v] { return m_link.CmdOVNM(kUnitDevice, kPrefixNone, v(0)); }, "<OVNM>"},
            {"OVIP", [this] { return m_link.CmdOVIP(kUnitDevice, kPrefixNone, 2, m_out.text); }, "<OVIP,2>"},
            {"OVRP", [this] { return m_link.CmdOVRP(kUnitDevice, kPrefixNone, 2); }, "<OVRP,2>"},
            {"OVTM", [this, v] { return m_link.CmdOVTM(kUnitDevice, kPrefixNone, 2, 1, v(0), v(1), v(2)); },
             "<OVTM,2,1>"},
            {"OVMD", [this, v] { return m_link.CmdOVMD(kUnitDevice, kPrefixNone, 2, 2, v(0), v(1), v(2)); },
             "<OVMD,2,2>"},
            {"OVPW", [this] { return m_link.CmdOVPW(kUnitDevice, kPrefixNone, 3, "admin", "s3cret"); },
             "<OVPW,3,admin,s3cret>"},
        };
    }

    // Declared first, so it is destroyed after the simulator that InstallPreviewHandlers gave it
    // to.
    SimPreview m_preview;
    DeviceSimulator m_sim;
    // The link takes the shared test context's time source.
    CCommunicateManager m_link{test::Context().Time()};
    Outputs m_out;
};

// Each row must produce exactly one request carrying its frame, and no user message on success.
TEST_F(CmdPreviewTest, EachCommandSendsItsFrame) {
    for (const CommandCase& c : Commands()) {
        m_sim.ClearRequests();
        // The row name goes into every failure, so a broken command is identified within the loop.
        EXPECT_EQ(c.call(), c.accepted) << c.name;
        ASSERT_EQ(m_sim.RequestCount(), 1u) << c.name;
        EXPECT_EQ(LastRequest(), c.frame) << c.name;
    }
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// Runs every row under both fault kinds. A refused or erroneous reply fails the command but must
// leave the link connected and raise no message.
TEST_F(CmdPreviewTest, RefusedAndErroneousRepliesFail) {
    for (const SimFault fault : {SimFault::Refuse, SimFault::DeviceError}) {
        for (const CommandCase& c : Commands()) {
            // Re-marked for every row, because an earlier row, or a keeps-false row, may have
            // written the outputs.
            m_out = Outputs::Marked();
            const Outputs before = m_out;
            // "7" is the argument passed with the fault for the row's command code.
            m_sim.InjectFault(fault, CodeOf(c.frame), "7");
            EXPECT_EQ(c.call(), c.failed) << c.name;
            if (c.keeps) {
                EXPECT_EQ(m_out, before) << c.name;
            }
        }
    }
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// One unanswered command drops the link to kLinkNone and raises exactly one message. After that,
// every row fails without reaching the device and adds no further message.
TEST_F(CmdPreviewTest, SilentDeviceEndsTheLinkAndLaterCommandsSendNothing) {
    m_sim.SetSilent(true);
    EXPECT_EQ(m_link.CmdOVNM(kUnitDevice, kPrefixNone, m_out.values[0]), -1);
    EXPECT_EQ(m_link.LinkState(), kLinkNone);
    EXPECT_EQ(m_notifier->Messages().size(), 1u);

    // Cleared so that the zero count checked at the end covers only the loop.
    m_sim.ClearRequests();
    for (const CommandCase& c : Commands()) {
        m_out = Outputs::Marked();
        const Outputs before = m_out;
        EXPECT_EQ(c.call(), c.failed) << c.name;
        if (c.keeps) {
            EXPECT_EQ(m_out, before) << c.name;
        }
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_EQ(m_notifier->Messages().size(), 1u);
}

// Counts 0 to 4 pass through. A count of 5 or -1 gives kStatusFailure, zeroes the count and raises
// one warning with the given text. An RTER reply, or a reply with no count, returns 0 with the
// count zeroed and no warning.
TEST_F(CmdPreviewTest, CardCountAboveFourWarnsAndServesNoCards) {
    struct Case {
        std::string reply;
        int result;
        std::int32_t count;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"<GMNN,4>", 0, 4, false},
        {"<GMNN,0>", 0, 0, false},
        {"<GMNN,5>", kStatusFailure, 0, true},
        {"<GMNN,-1>", kStatusFailure, 0, true},
        {"<GMNN,RTER,7>", 0, 0, false},
        {"<GMNN>", 0, 0, false},
    };
    for (const Case& c : cases) {
        m_notifier->Clear();
        m_sim.On("GMNN", c.reply);
        // Starts at 3, so the zeroing in the error rows is visible. With kPrefixNone it does not
        // appear in the frame.
        std::int32_t count = 3;
        EXPECT_EQ(m_link.CmdGMNN(0, kPrefixNone, count), c.result) << c.reply;
        EXPECT_EQ(count, c.count) << c.reply;
        const auto messages = m_notifier->Messages();
        // ASSERT rather than EXPECT, so messages[0] is never read when the list is empty.
        ASSERT_EQ(messages.size(), c.warns ? 1u : 0u) << c.reply;
        if (c.warns) {
            EXPECT_EQ(messages[0].text, "错误，预监卡启动失败！");
            EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
        }
    }
    // The count's entry value addresses the request.
    std::int32_t unit = 3;
    // The result is not checked; only the frame matters here.
    m_link.CmdGMNN(0, kPrefixR, unit);
    EXPECT_EQ(LastRequest(), "<3R,GMNN>");
}

// GMNI fills source, code and then only as many cell numbers as the code covers; later outputs
// keep kMark. Source "6.2" arrives as 0x00020006, which is 6 in the low 16 bits and 2 in the high
// bits. Cell 4 has no entry and reads as source 0, code 0 and one cell, 4.
TEST_F(CmdPreviewTest, CellReadsAsManyCellNumbersAsItsDisplayCodeCovers) {
    struct Case {
        std::int32_t cell;
        std::array<std::int32_t, 6> expected; // source, code, cells 1 to 4
    };
    const std::vector<Case> cases = {
        {1, {5, 7, 1, kMark, kMark, kMark}},
        {2, {0x00020006, 18, 2, 4, kMark, kMark}},
        {3, {9, 20, 1, 2, 3, 4}},
        {4, {0, 0, 4, kMark, kMark, kMark}}, // no source there
    };
    for (const Case& c : cases) {
        std::array<std::int32_t, 6> out;
        out.fill(kMark);
        ASSERT_EQ(m_link.CmdGMNI(1, c.cell, out[0], out[1], out[2], out[3], out[4], out[5]), 0) << c.cell;
        EXPECT_EQ(out, c.expected) << c.cell;
    }

    // A reply short of the cells its code promises gives nothing.
    for (const char* reply : {"<GMNI,1,3,9,20,1,2>", "<GMNI,1,3,9,7>", "<GMNI,RTOK>"}) {
        // Code 20 promises four cells but only two follow, code 7 promises one but none follow,
        // and RTOK carries no data. Each returns -1 with every output left marked.
        m_sim.On("GMNI", reply);
        std::array<std::int32_t, 6> out;
        out.fill(kMark);
        EXPECT_EQ(m_link.CmdGMNI(1, 3, out[0], out[1], out[2], out[3], out[4], out[5]), -1) << reply;
        EXPECT_EQ(out, (std::array<std::int32_t, 6>{kMark, kMark, kMark, kMark, kMark, kMark})) << reply;
    }
}

// SMNP sets wall 2 to 3 rows by 4 columns, and GMNP reads that back.
TEST_F(CmdPreviewTest, GridIsWrittenEvenWhenTheCardDoesNotAnswer) {
    ASSERT_EQ(m_link.CmdSMNP(kUnitDevice, kPrefixNone, 2, 3, 4), 0);
    std::int32_t rows = kMark;
    std::int32_t columns = kMark;
    ASSERT_EQ(m_link.CmdGMNP(kUnitDevice, kPrefixNone, 2, rows, columns), 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 4);

    // An RTNS reply or a reply missing the column returns -1 and sets both outputs to 0 rather
    // than leaving them. This is why the GMNP row has keeps false.
    for (const char* reply : {"<GMNP,RTNS>", "<GMNP,2,3>"}) {
        m_sim.On("GMNP", reply);
        rows = columns = kMark;
        EXPECT_EQ(m_link.CmdGMNP(kUnitDevice, kPrefixNone, 2, rows, columns), -1) << reply;
        EXPECT_EQ(rows, 0) << reply;
        EXPECT_EQ(columns, 0) << reply;
    }
}

TEST_F(CmdPreviewTest, CardSettingsAndNetworkReadBackWhatWasSet) {
    // Group 4 stores frame rate, width and height. Group 1 stores one value, which GMNT returns in
    // group[0].
    ASSERT_EQ(m_link.CmdSMNT(2, kPrefixR, 4, 30, 1280, 720), 0);
    ASSERT_EQ(m_link.CmdSMNT(2, kPrefixR, 1, 2, 0, 0), 0);
    std::array<std::int32_t, 3> group{};
    ASSERT_EQ(m_link.CmdGMNT(2, kPrefixR, 4, group[0], group[1], group[2]), 0);
    EXPECT_EQ(group, (std::array<std::int32_t, 3>{30, 1280, 720}));
    ASSERT_EQ(m_link.CmdGMNT(2, kPrefixR, 1, group[0], group[1], group[2]), 0);
    EXPECT_EQ(group[0], 2);

    ASSERT_EQ(m_link.CmdWNETEx(kPrefixR, 2, kCardNetwork), 0);
    std::array<std::int32_t, 18> block{};
    ASSERT_EQ(m_link.CmdRNETEx(kPrefixR, 2, block), 0);
    EXPECT_EQ(block, kCardNetwork);
    // The block written to unit 2 is read back on unit 2, but card 0's network differs from it, so
    // writing unit 2 does not change the first card.
    EXPECT_NE(m_preview.Get().cards[0].network, kCardNetwork);

    // The region set on wall 2 is read back exactly, including values above 3840 by 2160.
    ASSERT_EQ(m_link.CmdSMNR(kUnitDevice, kPrefixNone, 2, 10, 20, 1930, 1100), 0);
    std::array<std::int32_t, 4> echo{};
    ASSERT_EQ(m_link.CmdGMNR(kUnitDevice, kPrefixNone, 2, echo[0], echo[1], echo[2], echo[3]), 0);
    EXPECT_EQ(echo, (std::array<std::int32_t, 4>{10, 20, 1930, 1100}));
}

TEST_F(CmdPreviewTest, NetworkBlockNeedsExactlyEighteenValues) {
    const std::string seventeen = "<1R,RNET,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17>";
    // A reply of 17 values, one of 19 made by replacing the closing ">" with ",18,19>", and an
    // RTOK all fail. Both ends of the block stay marked.
    for (const std::string& reply :
         {seventeen, seventeen.substr(0, seventeen.size() - 1) + ",18,19>", std::string("<1R,RNET,RTOK>")}) {
        m_sim.On("RNET", reply);
        std::array<std::int32_t, 18> block;
        block.fill(kMark);
        EXPECT_EQ(m_link.CmdRNETEx(kPrefixR, 1, block), -1) << reply;
        EXPECT_EQ(block[0], kMark) << reply;
        EXPECT_EQ(block[17], kMark) << reply;
    }
}

TEST_F(CmdPreviewTest, CameraListReadsAddressesAndStreams) {
    std::int32_t count = 0;
    // Three camera entries give a count of 3.
    ASSERT_EQ(m_link.CmdOVNM(kUnitDevice, kPrefixNone, count), 0);
    EXPECT_EQ(count, 3);
    std::string address;
    ASSERT_EQ(m_link.CmdOVIP(kUnitDevice, kPrefixNone, 1, address), 0);
    // Camera 1 has no address set and reads as "0".
    EXPECT_EQ(address, "0");
    ASSERT_EQ(m_link.CmdOVIP(kUnitDevice, kPrefixNone, 3, address), 0);
    EXPECT_EQ(address, "127.0.0.23");
    // The overload without a list only checks the reply.
    EXPECT_EQ(m_link.CmdOVRP(kUnitDevice, kPrefixNone, 3), 0);
    std::vector<std::string> streams;
    ASSERT_EQ(m_link.CmdOVRP(kUnitDevice, kPrefixNone, 2, streams), 0);
    EXPECT_EQ(streams, (std::vector<std::string>{"rtsp://127.0.0.22/main", "rtsp://127.0.0.22/sub"}));
    ASSERT_EQ(m_link.CmdOVRP(kUnitDevice, kPrefixNone, 3, streams), 0);
    EXPECT_EQ(streams, std::vector<std::string>{"rtsp://127.0.0.23:554/Streaming/Channels/101"});
    std::array<std::int32_t, 3> values{};
    // Camera 3, stream 1 returns the first triple of cameras[2].streams[0]. OVMD on camera 2,
    // stream 2 returns the second triple of its second stream.
    ASSERT_EQ(m_link.CmdOVTM(kUnitDevice, kPrefixNone, 3, 1, values[0], values[1], values[2]), 0);
    EXPECT_EQ(values, (std::array<std::int32_t, 3>{1280, 720, 25}));
    ASSERT_EQ(m_link.CmdOVMD(kUnitDevice, kPrefixNone, 2, 2, values[0], values[1], values[2]), 0);
    EXPECT_EQ(values, (std::array<std::int32_t, 3>{4, 5, 6}));
    // Camera 3 has one stream only.
    EXPECT_EQ(m_link.CmdOVTM(kUnitDevice, kPrefixNone, 3, 2, values[0], values[1], values[2]), -1);

    // Replies that do not carry what they announce.
    for (const char* reply : {"<OVRP,2,3,a,b,c>", "<OVRP,2,2,a>", "<OVRP,2,0>", "<OVRP,2>", "<OVRP,RTOK>"}) {
        // Each reply is rejected by both overloads, and the list still holds camera 3's URL from
        // the last successful read.
        m_sim.On("OVRP", reply);
        EXPECT_EQ(m_link.CmdOVRP(kUnitDevice, kPrefixNone, 2), -1) << reply;
        EXPECT_EQ(m_link.CmdOVRP(kUnitDevice, kPrefixNone, 2, streams), -1) << reply;
        EXPECT_EQ(streams, std::vector<std::string>{"rtsp://127.0.0.23:554/Streaming/Channels/101"}) << reply;
    }
    // A reply without the address fails and leaves the caller's string as it was.
    m_sim.On("OVIP", "<OVIP,2>");
    address = "kept";
    EXPECT_EQ(m_link.CmdOVIP(kUnitDevice, kPrefixNone, 2, address), -1);
    EXPECT_EQ(address, "kept");
}

TEST_F(CmdPreviewTest, CameraPasswordReachesTheDeviceButNotTheLog) {
    ASSERT_EQ(m_link.CmdOVPW(kUnitDevice, kPrefixNone, 2, "admin", "s3cret"), 0);
    EXPECT_EQ(LastRequest(), "<OVPW,2,admin,s3cret>");
    // The password is stored on cameras[1], which is camera 2.
    EXPECT_EQ(m_preview.Get().cameras[1].password, "s3cret");
    const std::string log = CommonLog();
    // Log lines carry "] " before the frame and end in CRLF. The password field is logged as
    // "****", and the secret appears nowhere in the log.
    EXPECT_NE(log.find("] <OVPW,2,admin,****>\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] <OVPW,RTOK>\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;

    // Names that would shift the fields are refused before anything is sent or logged.
    m_sim.ClearRequests();
    // Each pair holds a comma, an angle bracket or a quote, any of which would change the fields
    // of the OVPW frame.
    const std::vector<std::pair<std::string, std::string>> unsafe = {
        {"admin", "pa,ss"}, {"ad,min", "pass"},       {"admin", "pa>ss"},
        {"<admin", "pass"}, {"admin", "\"6\"secret"},
    };
    for (const auto& [user, password] : unsafe) {
        EXPECT_EQ(m_link.CmdOVPW(kUnitDevice, kPrefixNone, 2, user, password), -1) << user << " " << password;
    }
    // Refused before sending, so the simulator sees no request and the log is unchanged.
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_EQ(CommonLog(), log);
}

} // namespace
} // namespace quorlen
