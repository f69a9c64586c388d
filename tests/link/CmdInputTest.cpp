// Input port commands against the simulated device.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CmdTableRunner.h"
#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimInputs.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/TimingList.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using test::CommandCase;
using test::Outcome;
using test::QueryCase;
using test::SetCase;

constexpr std::uint32_t kPort = 3; // input 3: "<3X,"

template <typename Range> std::string JoinRange(const Range& values) {
    std::string out;
    for (auto v : values) {
        out += (out.empty() ? "" : ",") + std::to_string(v);
    }
    return out;
}

std::string Join(std::initializer_list<long long> values) {
    return JoinRange(values);
}

std::string Text(const PortRect& r) {
    return Join({r.left, r.top, r.width, r.height});
}

TimingList Filled(std::int32_t value) {
    TimingList t;
    t.fill(value);
    return t;
}

constexpr TimingList k1080p60 = {60, 2200, 1920, 88, 44, 1, 1125, 1080, 4, 5, 1, 14850};

class CmdInputTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        InstallInputHandlers(m_sim, m_inputs);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        Connect();
    }

    void Connect() {
        if (m_link.LinkState() == kLinkNone) {
            EXPECT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        }
    }

    void Reply(const std::string& code, const std::string& reply) {
        m_sim.On(code, [reply](const SimRequest&) -> std::optional<std::string> { return reply; });
    }

    std::string LastRequest() const {
        const auto requests = m_sim.Requests();
        return requests.empty() ? std::string() : requests.back().bytes;
    }

    std::shared_ptr<SimInputs> m_inputs = std::make_shared<SimInputs>();
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
};

// Calls that read one value into an int starting at 77.
std::function<Outcome(CCommunicateManager&)> ReadInt(std::function<int(CCommunicateManager&, int&)> read) {
    return [read](CCommunicateManager& m) {
        int v = 77;
        const int r = read(m, v);
        return Outcome{r, std::to_string(v)};
    };
}

std::function<Outcome(CCommunicateManager&)>
ReadRect(std::function<int(CCommunicateManager&, PortRect&)> read) {
    return [read](CCommunicateManager& m) {
        PortRect rect{77, 77, 77, 77};
        const int r = read(m, rect);
        return Outcome{r, Text(rect)};
    };
}

std::function<Outcome(CCommunicateManager&)>
ReadPair(std::function<int(CCommunicateManager&, int&, int&)> read) {
    return [read](CCommunicateManager& m) {
        int a = 77, b = 77;
        const int r = read(m, a, b);
        return Outcome{r, Join({a, b})};
    };
}

std::function<Outcome(CCommunicateManager&)> ReadDetected() {
    return [](CCommunicateManager& m) {
        DetectedTiming t{77, 77, 77, 77, 77};
        const int r = m.CmdGETR(kPort, kPrefixInput, t);
        return Outcome{r, Join({t.refresh, t.hTotal, t.hActive, t.vTotal, t.vActive})};
    };
}

std::function<Outcome(CCommunicateManager&)> Set(std::function<int(CCommunicateManager&)> call) {
    return [call](CCommunicateManager& m) { return Outcome{call(m), ""}; };
}

TEST_F(CmdInputTest, CommandsOnTheWireAndTheirResults) {
    m_inputs->With([](SimInputState& s) {
        SimInputPort& p = s.ports["3X"];
        p.type = 8;
        p.forcedType = 2;
        p.signalState = 2;
        p.rotationCapability = 3;
        p.detected = {60, 1344, 1024, 806, 768};
        p.sampling = {10, 20, 1900, 1060};
        p.brightnessContrast = {40, 60};
        p.phase = 12;
        p.colorSpace = 3;
        p.cut = {8, 8, 1904, 1064};
        p.timing = {59, 1650, 1280, 110, 40, 1, 750, 720, 5, 5, 1, 7425}; // refresh recomputed to 60
        p.streamAddress = "rtsp://10.0.0.5:554/main";
        p.backup = {2, 1, 7, 2};
        s.ports["2Y"].type = 9;
        s.features[4] = 6;
    });
    const std::array<std::int32_t, 5> edid = {0, -1, -128, 127, 0x00020001};

    const std::string rect = "77,77,77,77";
    const std::vector<CommandCase> cases = {
        QueryCase("GCTP of an input", "GCTP",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGCTP(kPort, kPrefixInput, v); }),
                  "<3X,GCTP>", "8", "77"),
        QueryCase("GCTP of an output", "GCTP",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGCTP(2, kPrefixOutput, v); }),
                  "<2Y,GCTP>", "9", "77"),
        QueryCase("GPM3", "GPM3",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGPM3(kPort, kPrefixInput, v); }),
                  "<3X,GPM3>", "2", "77"),
        SetCase("WPM3", "WPM3", [](CCommunicateManager& m) { return m.CmdWPM3(kPort, kPrefixInput, 8); },
                "<3X,WPM3,8>"),
        // A refusal reads as a closed second sub-port; an error is a failure, not a state.
        {"GPMD", "GPMD", ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGPMD(kPort, kPrefixInput, v); }),
         "<3X,GPMD>", {0, "1"}, {0, "0"}, {kStatusFailure, "77"}, {kStatusFailure, "77"}},
        {"SPMD", "SPMD", Set([](CCommunicateManager& m) { return m.CmdSPMD(kPort, kPrefixInput, 0); }),
         "<3X,SPMD,0>", {0, ""}, {kStatusRefused, ""}, {kStatusDeviceError, ""}, {kStatusFailure, ""}},
        QueryCase("GOFN", "GOFN",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGOFN(kUnitDevice, kPrefixNone, 4, v); }),
                  "<GOFN,4>", "6", "77"),
        QueryCase("GRTS", "GRTS",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGRTS(kPort, kPrefixInput, v); }),
                  "<3X,GRTS>", "3", "77"),
        QueryCase("RPM3", "RPM3",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdRPM3(kPort, kPrefixInput, v); }),
                  "<3X,RPM3>", "2", "77"),
        QueryCase("GETR", "GETR", ReadDetected(), "<3X,GETR>", "60,1344,1024,806,768", "77,77,77,77,77"),
        QueryCase("GCMG ignores the port", "GCMG",
                  [](CCommunicateManager& m) {
                      std::vector<std::int32_t> a{77}, b{77};
                      const int r = m.CmdGCMG(kPort, kPrefixInput, 176, a, b);
                      return Outcome{r, JoinRange(a) + "|" + JoinRange(b)};
                  },
                  "<GCMG,176>", "1,1,131072,2|1,1,2,0", "77|77"),
        QueryCase("RPM1", "RPM1",
                  ReadRect([](CCommunicateManager& m, PortRect& r) { return m.CmdRPM1(kPort, kPrefixInput, r); }),
                  "<3X,RPM1>", "10,20,1900,1060", rect),
        SetCase("WPM1", "WPM1",
                [](CCommunicateManager& m) { return m.CmdWPM1(kPort, kPrefixInput, {4, 4, 1912, 1072}); },
                "<3X,WPM1,4,4,1912,1072>", kStatusRefused),
        QueryCase("RST1", "RST1",
                  ReadRect([](CCommunicateManager& m, PortRect& r) { return m.CmdRST1(kPort, kPrefixInput, r); }),
                  "<3X,RST1>", "0,0,1920,1080", rect),
        QueryCase("ATO1", "ATO1",
                  ReadRect([](CCommunicateManager& m, PortRect& r) { return m.CmdATO1(kPort, kPrefixInput, r); }),
                  "<3X,ATO1>", "2,1,1916,1078", rect),
        QueryCase("RPM2", "RPM2",
                  ReadPair([](CCommunicateManager& m, int& b, int& c) { return m.CmdRPM2(kPort, kPrefixInput, b, c); }),
                  "<3X,RPM2>", "40,60", "77,77"),
        SetCase("WPM2", "WPM2", [](CCommunicateManager& m) { return m.CmdWPM2(kPort, kPrefixInput, 45, 55); },
                "<3X,WPM2,45,55>", kStatusRefused),
        QueryCase("RST2", "RST2",
                  ReadPair([](CCommunicateManager& m, int& b, int& c) { return m.CmdRST2(kPort, kPrefixInput, b, c); }),
                  "<3X,RST2>", "50,50", "77,77"),
        QueryCase("RPHS", "RPHS",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdRPHS(kPort, kPrefixInput, v); }),
                  "<3X,RPHS>", "12", "77"),
        // The device keeps the phase within its range and answers with the phase applied.
        QueryCase("WPHS", "WPHS",
                  [](CCommunicateManager& m) {
                      int phase = 40;
                      const int r = m.CmdWPHS(kPort, kPrefixInput, phase);
                      return Outcome{r, std::to_string(phase)};
                  },
                  "<3X,WPHS,40>", "31", "40"),
        QueryCase("RICS", "RICS",
                  ReadInt([](CCommunicateManager& m, int& v) { return m.CmdRICS(kPort, kPrefixInput, v); }),
                  "<3X,RICS>", "3", "77"),
        SetCase("WICS", "WICS", [](CCommunicateManager& m) { return m.CmdWICS(kPort, kPrefixInput, 4); },
                "<3X,WICS,4>", kStatusRefused),
        QueryCase("RCUT", "RCUT",
                  ReadRect([](CCommunicateManager& m, PortRect& r) { return m.CmdRCUT(kPort, kPrefixInput, r); }),
                  "<3X,RCUT>", "8,8,1904,1064", rect),
        SetCase("WCUT", "WCUT",
                [](CCommunicateManager& m) { return m.CmdWCUT(kPort, kPrefixInput, {0, 0, 960, 540}); },
                "<3X,WCUT,0,0,960,540>"),
        QueryCase("RINT", "RINT",
                  [](CCommunicateManager& m) {
                      TimingList t = Filled(77);
                      const int r = m.CmdRINT(kPort, kPrefixInput, 0, t);
                      return Outcome{r, JoinRange(t)};
                  },
                  "<3X,RINT,0>", "60,1650,1280,110,40,1,750,720,5,5,1,7425", JoinRange(Filled(77))),
        SetCase("WINT", "WINT", [](CCommunicateManager& m) { return m.CmdWINT(kPort, kPrefixInput, 0, k1080p60); },
                "<3X,WINT,0,60,2200,1920,88,44,1,1125,1080,4,5,1,14850>"),
        // EDID bytes arrive widened as signed; a value with bits 16 to 23 stays one plain number.
        SetCase("WEDI", "WEDI", [edid](CCommunicateManager& m) { return m.CmdWEDI(kPort, kPrefixInput, edid); },
                "<3X,WEDI,0,-1,-128,127,131073>"),
        {"RIIP", "RIIP",
         [](CCommunicateManager& m) {
             std::string address = "kept";
             const int r = m.CmdRIIP(kPort, kPrefixInput, address);
             return Outcome{r, address};
         },
         "<3X,RIIP>", {24, "rtsp://10.0.0.5:554/main"}, {kStatusRefused, "kept"}, {kStatusDeviceError, "kept"},
         {kStatusFailure, "kept"}},
        {"WIIP", "WIIP",
         Set([](CCommunicateManager& m) { return m.CmdWIIP(kPort, kPrefixInput, "rtsp://10.0.0.9:554/sub"); }),
         "<3X,WIIP,rtsp://10.0.0.9:554/sub>", {0, ""}, {kStatusRefused, ""}, {kStatusDeviceError, ""},
         {kStatusFailure, ""}},
        QueryCase("RBKP", "RBKP",
                  [](CCommunicateManager& m) {
                      int input = 77, capability = 77, mode = 77, param = 77;
                      const int r = m.CmdRBKP(kPort, kPrefixInput, input, capability, mode, param);
                      return Outcome{r, Join({input, capability, mode, param})};
                  },
                  "<3X,RBKP>", "1,2,2,7", rect),
        SetCase("WBKP", "WBKP", [](CCommunicateManager& m) { return m.CmdWBKP(kPort, kPrefixInput, 2, 0, 1, 1); },
                "<3X,WBKP,2,0,1,1>"),
    };
    test::RunCommandTable(m_sim, m_link, cases, [this] { Connect(); });

    // The accepted writes reached the port.
    m_inputs->With([](SimInputState& s) {
        const SimInputPort& p = s.ports["3X"];
        EXPECT_EQ(p.forcedType, 8);
        EXPECT_EQ(p.secondSubport, 0);
        EXPECT_EQ(p.colorSpace, 4);
        EXPECT_EQ(p.cut, (std::array<std::int32_t, 4>{0, 0, 960, 540}));
        EXPECT_EQ(p.timing, k1080p60);
        EXPECT_EQ(p.edid, (std::vector<std::int32_t>{0, -1, -128, 127, 131073}));
        EXPECT_EQ(p.streamAddress, "rtsp://10.0.0.9:554/sub");
        EXPECT_EQ(p.backup, (std::array<std::int32_t, 4>{2, 0, 1, 1}));
    });
}

TEST_F(CmdInputTest, SubPortsAreAddressedByTheirTwoNumberLabel) {
    int type = 0;
    ASSERT_EQ(m_link.CmdGCTP(0x00030005, kPrefixInput, type), 0);
    EXPECT_EQ(LastRequest(), "<5.3X,GCTP>");
    ASSERT_EQ(m_link.CmdWPM2(0x00030005, kPrefixInput, 10, 20), 0);
    EXPECT_EQ(LastRequest(), "<5.3X,WPM2,10,20>");
    m_inputs->With([](SimInputState& s) { EXPECT_EQ(s.ports["5.3X"].brightnessContrast[0], 10); });
}

TEST_F(CmdInputTest, TimingReadChecksAndRecomputes) {
    const std::string untouched = JoinRange(Filled(77));
    struct Case {
        std::string name;
        int selector;
        std::string reply;
        int result;
        std::string timing;
    };
    const std::vector<Case> cases = {
        {"selector echoed", 0, "<3X,RINT,0,1,2200,1920,88,44,1,1125,1080,4,5,1,14850>", 0,
         "60,2200,1920,88,44,1,1125,1080,4,5,1,14850"},
        // 14835 × 10000 / (2200 × 1125) is 59.94: rounded, not cut.
        {"no selector", 255, "<3X,RINT,0,2200,1920,88,44,1,1125,1080,4,5,1,14835>", 0,
         "60,2200,1920,88,44,1,1125,1080,4,5,1,14835"},
        {"value 4 zero", 0, "<3X,RINT,0,60,2200,1920,0,44,1,1125,1080,4,5,1,14850>", -1, untouched},
        {"value 4 zero without selector", 255, "<3X,RINT,60,2200,1920,88,0,1,1125,1080,4,5,1,14850>", -1,
         untouched},
        {"zero H total", 0, "<3X,RINT,0,60,0,1920,88,44,1,1125,1080,4,5,1,14850>", -1, untouched},
        {"pixel clock missing", 0, "<3X,RINT,0,60,2200,1920,88,44,1,1125,1080,4,5,1>", -1, untouched},
        {"acknowledgement only", 0, "<3X,RINT,RTOK>", -1, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply("RINT", c.reply);
        TimingList t = Filled(77);
        EXPECT_EQ(m_link.CmdRINT(kPort, kPrefixInput, c.selector, t), c.result);
        EXPECT_EQ(JoinRange(t), c.timing);
        EXPECT_EQ(LastRequest(), c.selector == 255 ? "<3X,RINT>" : "<3X,RINT,0>");
    }
}

TEST_F(CmdInputTest, TimingWriteWithoutSelector) {
    ASSERT_EQ(m_link.CmdWINT(kPort, kPrefixInput, 255, k1080p60), 0);
    EXPECT_EQ(LastRequest(), "<3X,WINT,60,2200,1920,88,44,1,1125,1080,4,5,1,14850>");
    TimingList read = Filled(77);
    ASSERT_EQ(m_link.CmdRINT(kPort, kPrefixInput, 255, read), 0);
    EXPECT_EQ(read, k1080p60);
}

TEST_F(CmdInputTest, BackupSwitchingOfAPortWithoutIt) {
    struct Case {
        std::string reply;
        int result;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"<3X,RBKP,1,5,6,7>", 0, "-1,77,77,77"}, // only the input is marked as not switchable
        {"<3X,RBKP,0>", 0, "-1,77,77,77"},
        {"<3X,RBKP,2,1>", -1, "77,77,77,77"}, // a switchable port must name all four
        {"<3X,RBKP,RTOK>", -1, "77,77,77,77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Reply("RBKP", c.reply);
        int input = 77, capability = 77, mode = 77, param = 77;
        EXPECT_EQ(m_link.CmdRBKP(kPort, kPrefixInput, input, capability, mode, param), c.result);
        EXPECT_EQ(Join({input, capability, mode, param}), c.out);
    }
}

TEST_F(CmdInputTest, SlotMapsMustHoldTheirCounts) {
    struct Case {
        std::string reply;
        int result;
        std::string lists;
    };
    const std::vector<Case> cases = {
        {"<GCMG,2,1,1,65538,1>", 0, "1,65538|1"},
        {"<GCMG,0,0>", 0, "|"},
        {"<GCMG,3,2,1,1,1,1>", -1, "77|77"},
        {"<GCMG,-1,0>", -1, "77|77"},
        {"<GCMG,5>", -1, "77|77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Reply("GCMG", c.reply);
        std::vector<std::int32_t> a{77}, b{77};
        EXPECT_EQ(m_link.CmdGCMG(kUnitDevice, kPrefixNone, 160, a, b), c.result);
        EXPECT_EQ(JoinRange(a) + "|" + JoinRange(b), c.lists);
        EXPECT_EQ(LastRequest(), "<GCMG,160>");
    }
}

TEST_F(CmdInputTest, PortWithoutSecondSubPortReadsClosed) {
    m_inputs->With([](SimInputState& s) { s.ports["3X"].hasSecondSubport = false; });
    int state = 77;
    EXPECT_EQ(m_link.CmdGPMD(kPort, kPrefixInput, state), 0);
    EXPECT_EQ(state, 0);
    Reply("GPMD", "<3X,GPMD,RTOK>");
    state = 77;
    EXPECT_EQ(m_link.CmdGPMD(kPort, kPrefixInput, state), kStatusFailure);
    EXPECT_EQ(state, 77);
}

TEST_F(CmdInputTest, PhaseAcknowledgedWithoutValueKeepsTheValueSent) {
    Reply("WPHS", "<3X,WPHS,RTOK>");
    int phase = 40;
    EXPECT_EQ(m_link.CmdWPHS(kPort, kPrefixInput, phase), 0);
    EXPECT_EQ(phase, 40);
}

TEST_F(CmdInputTest, RepliesMissingValuesAreRefusedWithOutputsKept) {
    struct Case {
        std::string code;
        std::string reply;
        std::function<Outcome(CCommunicateManager&)> call;
        std::string untouched;
    };
    const std::vector<Case> cases = {
        {"GCTP", "<3X,GCTP>",
         ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGCTP(kPort, kPrefixInput, v); }), "77"},
        {"GCTP", "<3X,GCTP,RTOK>",
         ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGCTP(kPort, kPrefixInput, v); }), "77"},
        {"GOFN", "<GOFN,4>",
         ReadInt([](CCommunicateManager& m, int& v) { return m.CmdGOFN(kUnitDevice, kPrefixNone, 4, v); }),
         "77"},
        {"RPM1", "<3X,RPM1,1,2,3>",
         ReadRect([](CCommunicateManager& m, PortRect& r) { return m.CmdRPM1(kPort, kPrefixInput, r); }),
         "77,77,77,77"},
        {"RCUT", "<3X,RCUT,1,2,3>",
         ReadRect([](CCommunicateManager& m, PortRect& r) { return m.CmdRCUT(kPort, kPrefixInput, r); }),
         "77,77,77,77"},
        {"RPM2", "<3X,RPM2,50>", ReadPair([](CCommunicateManager& m, int& b, int& c) {
             return m.CmdRPM2(kPort, kPrefixInput, b, c);
         }),
         "77,77"},
        {"GETR", "<3X,GETR,60,2200,1920,1125>", ReadDetected(), "77,77,77,77,77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Reply(c.code, c.reply);
        EXPECT_EQ(c.call(m_link), (Outcome{-1, c.untouched}));
    }
}

TEST_F(CmdInputTest, StreamAddressTravelsInTheDeviceEncoding) {
    // 摄像机 ("camera") in GBK.
    ASSERT_EQ(m_link.CmdWIIP(kPort, kPrefixInput, "rtsp://\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA/main"), 0);
    EXPECT_EQ(LastRequest(), "<3X,WIIP,rtsp://\xC9\xE3\xCF\xF1\xBB\xFA/main>");
    std::string address;
    ASSERT_EQ(m_link.CmdRIIP(kPort, kPrefixInput, address), 18); // one value per device byte
    EXPECT_EQ(address, "rtsp://\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA/main");

    // A character the device encoding lacks goes out as its replacement.
    ASSERT_EQ(m_link.CmdWIIP(kPort, kPrefixInput, "rtsp://cam\xF0\x9F\x98\x80/main"), 0);
    EXPECT_EQ(LastRequest(), "<3X,WIIP,rtsp://cam?/main>");
}

TEST_F(CmdInputTest, StreamAddressPasswordIsMaskedInTheLog) {
    ASSERT_EQ(m_link.CmdWIIP(kPort, kPrefixInput, "rtsp://admin:s3cret@10.0.0.7:554/main"), 0);
    EXPECT_EQ(LastRequest(), "<3X,WIIP,rtsp://admin:s3cret@10.0.0.7:554/main>"); // the device gets it whole
    std::string address;
    ASSERT_GT(m_link.CmdRIIP(kPort, kPrefixInput, address), 0);
    EXPECT_EQ(address, "rtsp://admin:s3cret@10.0.0.7:554/main");

    const std::string log = CommonLog();
    EXPECT_NE(log.find("<3X,WIIP,rtsp://admin:****@10.0.0.7:554/main>"), std::string::npos) << log;
    EXPECT_NE(log.find("<3X,RIIP,rtsp://admin:****@10.0.0.7:554/main>"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

TEST_F(CmdInputTest, StreamAddressThatWouldChangeTheFrameIsNotSent) {
    const std::vector<std::string> addresses = {"rtsp://a/b,c", "rtsp://a/b>c",
                                                "rtsp://a/<b",  "\"5\"abcde",
                                                "rtsp://a\r\n", std::string("rtsp://a\0b", 10)};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(m_link.CmdWIIP(kPort, kPrefixInput, address), kStatusFailure);
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    m_inputs->With([](SimInputState& s) { EXPECT_TRUE(s.ports["3X"].streamAddress.empty()); });
}

} // namespace
} // namespace quorlen
