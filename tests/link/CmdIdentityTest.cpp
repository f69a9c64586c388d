// Identity, network, status and card inventory commands against the simulated device.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "link/DeviceIdentity.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

constexpr int kFail = kStatusFailure;
using Network = std::array<std::int32_t, 18>;

class IdentityLinkTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        InstallIdentityHandlers(m_sim, m_identity);
        m_sim.On("GYNC", "<GYNC,0,5>");
        m_identity.Edit([](SimIdentity& d) {
            d.functions = {{784, 1}, {769, 2}, {771, 0}};
            d.rows = 2;
            d.columns = 3;
            d.slots[3] = {1, 0x7002, 0x7001};
            d.boards["2P"].identity = 77;
        });
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        Connect();
    }

    void TearDown() override {
        m_link.Disconnect();
        m_sim.Stop();
        LinkTest::TearDown();
    }

    void Connect() { ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1); }

    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            frames.push_back(r.bytes);
        }
        return frames;
    }

    SimIdentityState m_identity; // before the simulator, whose handlers use it
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
};

struct CommandCase {
    const char* name;
    const char* code;
    std::function<int(CCommunicateManager&)> call;
    std::string frame;
    int accepted;
    int failed; // refused, device error, silence and no link alike
};

// Outputs start at 99 so a method that writes them on failure is caught.
const std::vector<CommandCase> kCommands = {
    {"QZKT", "QZKT", [](CCommunicateManager& m) { return m.CmdQZKT(kUnitDevice, kPrefixNone); }, "<QZKT>",
     1408, -1},
    {"RDFN", "RDFN", [](CCommunicateManager& m) { return m.CmdRDFN(kUnitDevice, kPrefixNone); }, "<RDFN,192>",
     static_cast<std::int32_t>(0xA0000000u), -1},
    {"RDFNBoard", "RDFN", [](CCommunicateManager& m) { return m.CmdRDFN(2, kPrefixP); }, "<2P,RDFN,192>",
     static_cast<std::int32_t>(0xA0000000u), -1},
    {"RDID", "RDID", [](CCommunicateManager& m) { return m.CmdRDID(kUnitDevice, kPrefixNone); }, "<RDID>", 1,
     -1},
    {"RDIDBoard", "RDID", [](CCommunicateManager& m) { return m.CmdRDID(2, kPrefixP); }, "<2P,RDID>", 77, -1},
    {"GSTA", "GSTA", [](CCommunicateManager& m) { return m.CmdGSTA(kUnitDevice, kPrefixNone); }, "<GSTA>", 0,
     -1},
    {"GRDY", "GRDY", [](CCommunicateManager& m) { return m.CmdGRDY(3, kPrefixT); }, "<3T,GRDY>", 1, -1},
    {"GRUN", "GRUN", [](CCommunicateManager& m) { return m.CmdGRUN(kUnitDevice, kPrefixNone); }, "<GRUN>", 1,
     -1},
    {"GTMP", "GTMP", [](CCommunicateManager& m) { return m.CmdGTMP(3, kPrefixQ); }, "<3Q,GTMP,0>", 41, -1},
    {"GYNCValue", "GYNC", [](CCommunicateManager& m) { return m.CmdGYNCValue(3, kPrefixQ); }, "<3Q,GYNC,0>",
     5, -1},
    {"UDPS", "UDPS", [](CCommunicateManager& m) { return m.CmdUDPS(kUnitDevice, kPrefixNone); }, "<UDPS>", 1,
     -1},
    {"RCOD", "RCOD",
     [](CCommunicateManager& m) {
         std::array<std::int32_t, 4> code = {99, 99, 99, 99};
         const int r = m.CmdRCOD(kUnitDevice, kPrefixNone, code);
         return r == 0 ? code[0] * 1000 + code[1] * 100 + code[2] * 10 + code[3] : (code[0] == 99 ? r : -99);
     },
     "<RCOD>", 1234, -1},
    {"GVER", "GVER",
     [](CCommunicateManager& m) {
         std::array<std::int32_t, 3> v = {99, 99, 99};
         const int r = m.CmdGVER(1, kPrefixR, v);
         return r == 0 ? v[0] * 100 + v[1] * 10 + v[2] : (v[0] == 99 ? r : -99);
     },
     "<1R,GVER>", 100, -1},
    {"GFWD", "GFWD",
     [](CCommunicateManager& m) {
         std::array<std::int32_t, 2> v = {99, 99};
         const int r = m.CmdGFWD(kUnitDevice, kPrefixNone, v);
         return r == 0 ? v[0] * 10 + v[1] : (v[0] == 99 ? r : -99);
     },
     "<GFWD>", 37, -1},
    {"GCOM", "GCOM",
     [](CCommunicateManager& m) {
         std::int32_t baud = 99;
         const int r = m.CmdGCOM(baud);
         return r == 0 ? baud : (baud == 99 ? r : -99);
     },
     "<GCOM>", 4, -1},
    {"SCOM", "SCOM", [](CCommunicateManager& m) { return m.CmdSCOM(4); }, "<SCOM,4>", 0, -1},
    {"GFNS", "GFNS", [](CCommunicateManager& m) { return m.CmdGFNS(kUnitDevice, kPrefixNone, 784); },
     "<GFNS,784>", 0, kFail},
    {"GFNSPort", "GFNS", [](CCommunicateManager& m) { return m.CmdGFNS(0x00020003, kPrefixInput, 513); },
     "<3.2X,GFNS,513>", kStatusRefused, kFail},
    {"RSMG", "RSMG",
     [](CCommunicateManager& m) {
         std::array<std::int32_t, 2> card = {99, 99};
         const int r = m.CmdRSMG(3, card);
         return r == 0 ? card[0] * 100000 + card[1] : (card[0] == 99 ? r : -99);
     },
     "<RSMG,3>", 100000 + 0x7002, -1},
    {"RSMGEx", "RSMG",
     [](CCommunicateManager& m) {
         std::array<std::int32_t, 3> card = {99, 99, 99};
         const int r = m.CmdRSMGEx(3, card);
         return r == 0 ? card[2] : (card[0] == 99 ? r : -99);
     },
     "<RSMG,3>", 0x7001, -1},
    {"GBMG", "GBMG",
     [](CCommunicateManager& m) {
         std::array<std::int32_t, 3> chassis = {99, 99, 99};
         const int r = m.CmdGBMG(chassis);
         return r == 0 ? chassis[0] * 100 + chassis[1] * 10 + chassis[2] : (chassis[0] == 99 ? r : -99);
     },
     "<GBMG>", 0x5817 * 100 + 23, -1},
    {"RRPE", "RRPE",
     [](CCommunicateManager& m) {
         std::int32_t value = 99;
         m.CmdRRPE(kUnitDevice, kPrefixNone, 1, value);
         return value;
     },
     "<RRPE,2>", 1, 0},
};

TEST_F(IdentityLinkTest, EachCommandsFrameAndResultPerDeviceAnswer) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        EXPECT_EQ(c.call(m_link), c.accepted);
        EXPECT_EQ(Frames(), std::vector<std::string>{c.frame});
        m_sim.InjectFault(SimFault::Refuse, c.code);
        EXPECT_EQ(c.call(m_link), c.failed);
        m_sim.InjectFault(SimFault::DeviceError, c.code, "4");
        EXPECT_EQ(c.call(m_link), c.failed);
    }
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
}

TEST_F(IdentityLinkTest, SilenceEndsTheLinkAndLaterCommandsFailWithoutTraffic) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        m_sim.InjectFault(SimFault::Silence, c.code);
        EXPECT_EQ(test::ThroughSilenceOnManualClock(m_sim, c.code, [&] { return c.call(m_link); }), c.failed);
        EXPECT_EQ(m_link.LinkState(), kLinkNone);
        Connect();
    }
    m_sim.SetSilent(true);
    EXPECT_EQ(test::ThroughSilenceOnManualClock(m_sim, "",
                                                [&] { return m_link.CmdQZKT(kUnitDevice, kPrefixNone); }),
              -1);
    ASSERT_EQ(m_link.LinkState(), kLinkNone);
    m_sim.ClearRequests();
    for (const CommandCase& c : kCommands) {
        EXPECT_EQ(c.call(m_link), c.failed) << c.name;
    }
    Network network{};
    EXPECT_EQ(m_link.CmdRNET(kUnitDevice, kPrefixNone, network), -1);
    EXPECT_EQ(m_link.CmdWNET(kUnitDevice, kPrefixNone, network), -1);
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_TRUE(m_sim.ReceivedBytes().empty());
}

TEST_F(IdentityLinkTest, NetworkSettingsNeedExactlyEighteenValues) {
    Network network{};
    ASSERT_EQ(m_link.CmdRNET(kUnitDevice, kPrefixNone, network), 0);
    EXPECT_EQ(network, m_identity.Get().network);

    const Network wanted = {192, 168, 1, 200, 255, 255, 255, 0, 192, 168, 1, 1, 0, 17, 34, 51, 68, 85};
    m_sim.ClearRequests();
    EXPECT_EQ(m_link.CmdWNET(4, kPrefixP, wanted), 0);
    EXPECT_EQ(Frames(),
              std::vector<std::string>{"<4P,WNET,192,168,1,200,255,255,255,0,192,168,1,1,0,17,34,51,68,85>"});
    EXPECT_EQ(m_link.CmdRNET(kUnitDevice, kPrefixNone, network), 0);
    EXPECT_EQ(network, wanted);

    // 17 or 19 values, or a refusal, leave the caller's settings untouched.
    for (const std::string reply :
         {"<RNET,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17>",
          "<RNET,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19>", "<RNET,RTNS>"}) {
        m_sim.On("RNET", reply);
        EXPECT_EQ(m_link.CmdRNET(kUnitDevice, kPrefixNone, network), -1) << reply;
        EXPECT_EQ(network, wanted);
    }

    // A byte out of range would go out in the two-number form and set another address: not sent at all.
    m_sim.ClearRequests();
    Network wide = wanted;
    wide[3] = 0x10001;
    EXPECT_EQ(m_link.CmdWNET(kUnitDevice, kPrefixNone, wide), -1);
    wide[3] = -1;
    EXPECT_EQ(m_link.CmdWNET(kUnitDevice, kPrefixNone, wide), -1);
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    m_sim.InjectFault(SimFault::Refuse, "WNET");
    EXPECT_EQ(m_link.CmdWNET(kUnitDevice, kPrefixNone, wanted), -1);
}

TEST_F(IdentityLinkTest, RepliesCutShortAreFailuresNotZeros) {
    struct Case {
        const char* code;
        std::string reply;
        std::function<int(CCommunicateManager&)> call;
        int result;
    };
    const std::vector<Case> cases = {
        {"QZKT", "<QZKT>", [](CCommunicateManager& m) { return m.CmdQZKT(kUnitDevice, kPrefixNone); }, -1},
        {"QZKT", "<QZKT,RTOK>", [](CCommunicateManager& m) { return m.CmdQZKT(kUnitDevice, kPrefixNone); },
         -1},
        {"GTMP", "<3Q,GTMP,0>", [](CCommunicateManager& m) { return m.CmdGTMP(3, kPrefixQ); }, -1},
        // A bare acknowledgement of UDPS is the answer "no UDP", not a failure.
        {"UDPS", "<UDPS,RTOK>", [](CCommunicateManager& m) { return m.CmdUDPS(kUnitDevice, kPrefixNone); },
         0},
        {"UDPS", "<UDPS,1,1>", [](CCommunicateManager& m) { return m.CmdUDPS(kUnitDevice, kPrefixNone); },
         -1},
        {"GFNS", "<GFNS,784>",
         [](CCommunicateManager& m) { return m.CmdGFNS(kUnitDevice, kPrefixNone, 784); }, kFail},
        {"GFNS", "<GFNS,784,2>",
         [](CCommunicateManager& m) { return m.CmdGFNS(kUnitDevice, kPrefixNone, 784); }, kStatusRefused},
        {"GFNS", "<GFNS,784,0>",
         [](CCommunicateManager& m) { return m.CmdGFNS(kUnitDevice, kPrefixNone, 784); }, kStatusRefused},
        {"RSMG", "<RSMG,3,1>",
         [](CCommunicateManager& m) {
             std::array<std::int32_t, 2> card{};
             return m.CmdRSMG(3, card);
         },
         -1},
        {"RSMG", "<RSMG,3,1,2>",
         [](CCommunicateManager& m) {
             std::array<std::int32_t, 3> card{};
             return m.CmdRSMGEx(3, card);
         },
         -1},
        {"GBMG", "<GBMG,1234,2,3>",
         [](CCommunicateManager& m) {
             std::array<std::int32_t, 5> chassis{};
             return m.CmdGBMGEx(chassis);
         },
         -1},
        {"RRPE", "<RRPE,2>",
         [](CCommunicateManager& m) {
             std::int32_t value = 99;
             return m.CmdRRPE(kUnitDevice, kPrefixNone, 1, value) * 100 + value;
         },
         0},
    };
    for (const Case& c : cases) {
        m_sim.On(c.code, c.reply);
        EXPECT_EQ(c.call(m_link), c.result) << c.reply;
    }
}

TEST_F(IdentityLinkTest, ChassisRowsAndColumnsKeepTheirPlaceInBothForms) {
    m_identity.Edit([](SimIdentity& d) {
        d.chassis = 120;
        d.rows = 2;
        d.columns = 10;
        d.fourth = 7;
        d.orientation = 1;
    });
    std::array<std::int32_t, 3> shortForm{};
    std::array<std::int32_t, 5> longForm{};
    ASSERT_EQ(m_link.CmdGBMG(shortForm), 0);
    ASSERT_EQ(m_link.CmdGBMGEx(longForm), 0);
    EXPECT_EQ(shortForm, (std::array<std::int32_t, 3>{120, 2, 10}));
    EXPECT_EQ(longForm, (std::array<std::int32_t, 5>{120, 2, 10, 7, 1}));

    // Every slot of the 2 × 10 chassis answers; the one after it is refused by the device.
    std::array<std::int32_t, 3> card{};
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(m_link.CmdRSMGEx(slot, card), 0) << slot;
    }
    EXPECT_EQ(m_link.CmdRSMGEx(21, card), -1);
}

TEST_F(IdentityLinkTest, ProbeSocketAsksTheSameQuestions) {
    CDeviceSocket probe(test::Context().Time());
    probe.SetHost("127.0.0.1");
    probe.SetPort(m_sim.Port());
    ASSERT_EQ(probe.Connect(), 1);
    m_sim.ClearRequests();
    EXPECT_EQ(m_link.CmdQZKTOnSocket(kUnitDevice, kPrefixNone, probe), kDeviceModel);
    EXPECT_EQ(m_link.CmdRDFNOnSocket(kUnitDevice, kPrefixNone, probe),
              static_cast<std::int32_t>(0xA0000000u));
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<QZKT>", "<RDFN,192>"}));
    m_sim.InjectFault(SimFault::Refuse, "QZKT");
    EXPECT_EQ(m_link.CmdQZKTOnSocket(kUnitDevice, kPrefixNone, probe), -1);
    probe.Close();
    EXPECT_EQ(m_link.CmdRDFNOnSocket(kUnitDevice, kPrefixNone, probe), -1);
}

TEST(DeviceIdentity, OnlyServedDeviceClassesAreAccepted) {
    const std::vector<std::pair<std::uint32_t, bool>> cases = {
        {0xA0000000u, true},  {0xB0000001u, true},  {0xB1FFFFFFu, true},
        {0xC0000000u, true},  {0xC1123456u, true},  {0xB2000000u, false},
        {0xA1000000u, false}, {0x000000A0u, false}, {0xFFFFFFFFu, false}, // a failed RDFN reads −1
    };
    for (const auto& [value, accepted] : cases) {
        EXPECT_EQ(IsAcceptedDeviceType(static_cast<std::int32_t>(value)), accepted) << std::hex << value;
    }
}

} // namespace
} // namespace quorlen
