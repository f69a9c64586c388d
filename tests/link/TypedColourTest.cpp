// Colour parameters, subtitle segments and input 3D modes on the typed request path, against the simulated
// device.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/ColorParameters.h"
#include "link/CommunicateManager.h"
#include "link/Input3DMode.h"
#include "link/SimLinkSupport.h"
#include "link/SubTitleCommands.h"

namespace quorlen {
namespace {

using Map = std::map<std::int32_t, std::int32_t>;

// Colour state of output 3 and the 3D state of input 5, as the device keeps them.
struct TypedDevice {
    // The handlers lock this around every read and write of the fields below, since they run when
    // the simulator answers requests.
    std::mutex mutex;
    bool colourEnabled = true;
    // Maps a code to a channel and then to its value. RHUE has no channel 6, so its channel 6
    // request gets RTNS, while channel 1 of RSTN, for example, answers <3Y,RSTN,1,41>.
    std::map<std::string, Map> colour = {{"RSTN", {{0, 40}, {1, 41}, {2, 42}, {6, 46}}},
                                         {"RHUE", {{0, 10}, {1, 11}, {2, 12}}},
                                         {"RCTP", {{0, 70}, {1, 71}, {2, 72}, {6, 76}}}};
    // Read by RO3D and set by WO3D; its starting value of 1 is what the first CmdRO3D in
    // ThreeDModeCommands returns.
    std::int32_t mode3D = 1;
};

class TypedColourTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        InstallOverlayHandlers(m_sim, m_overlays);
        m_sim.On("RCMS", [this](const SimRequest& r) -> std::optional<std::string> {
            std::lock_guard lock(m_device.mutex);
            return "<" + r.prefix + ",RCMS," + (m_device.colourEnabled ? "1" : "0") + ">";
        });
        for (const char* code : {"RSTN", "RHUE", "RCTP"}) {
            m_sim.On(code,
                     [this, code = std::string(code)](const SimRequest& r) -> std::optional<std::string> {
                         std::lock_guard lock(m_device.mutex);
                         const Map& values = m_device.colour[code];
                         // The first argument picks the channel. With no argument, -1 is looked
                         // up, which no map holds, so the reply is RTNS, the same as for a channel
                         // the code lacks.
                         const auto channel = values.find(r.args.empty() ? -1 : std::stoi(r.args[0]));
                         if (channel == values.end()) {
                             return "<" + r.prefix + "," + code + ",RTNS>";
                         }
                         return "<" + r.prefix + "," + code + "," + r.args[0] + "," +
                                std::to_string(channel->second) + ">";
                     });
        }
        m_sim.On("RO3D", [this](const SimRequest& r) -> std::optional<std::string> {
            std::lock_guard lock(m_device.mutex);
            return "<" + r.prefix + ",RO3D," + std::to_string(m_device.mode3D) + ">";
        });
        // This fixed reply has no prefix, yet CmdG3DM reads 0, 1, 2 from it in ThreeDModeCommands.
        m_sim.On("G3DM", "<G3DM,0,1,2>");
        m_sim.On("WO3D", [this](const SimRequest& r) -> std::optional<std::string> {
            std::lock_guard lock(m_device.mutex);
            // Stores the first argument, so after WO3D,2 a later RO3D reads 2.
            m_device.mode3D = std::stoi(r.args.at(0));
            return "<" + r.prefix + ",WO3D,RTOK>";
        });
        // CmdRO3DChecked asks GFNS 774 first and sends RO3D only when this reply ends in 1;
        // ThreeDModeCommands swaps in a 0 to show that RO3D is then skipped.
        m_sim.On("GFNS", "<GFNS,774,1>");
        // Port 0 lets the simulator take a free port, and SetDevicePort hands that port to the
        // link before Connect.
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        GetCommunicateManager()->SetDevicePort(m_sim.Port());
        ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    }

    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        LinkTest::TearDown();
    }

    std::vector<std::string> Frames() const { return test::SimFrames(m_sim); }

    // Before the simulator, whose handlers use them.
    SimOverlayState m_overlays;
    // This is also declared before m_sim: members are destroyed in reverse order, so the simulator
    // goes before the state its handlers reach.
    TypedDevice m_device;
    DeviceSimulator m_sim;
};

// RCMS is sent once, then RSTN, RHUE and RCTP for each of channels 0, 1, 2 and 6, making 13
// frames, all with the prefix 3Y for output 3.
const std::vector<std::string> kColourFrames = {
    "<3Y,RCMS>",   "<3Y,RSTN,0>", "<3Y,RHUE,0>", "<3Y,RCTP,0>", "<3Y,RSTN,1>", "<3Y,RHUE,1>", "<3Y,RCTP,1>",
    "<3Y,RSTN,2>", "<3Y,RHUE,2>", "<3Y,RCTP,2>", "<3Y,RSTN,6>", "<3Y,RHUE,6>", "<3Y,RCTP,6>"};

TEST_F(TypedColourTest, ColourReadAsksEveryChannelInOrder) {
    const ColorParameters p = ReadColorParameters(*GetCommunicateManager(), 3);
    EXPECT_EQ(Frames(), kColourFrames);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.saturation, (Map{{0, 40}, {1, 41}, {2, 42}, {6, 46}}));
    // White has no hue on this device: the channel is left out, the others stand.
    EXPECT_EQ(p.hue, (Map{{0, 10}, {1, 11}, {2, 12}}));
    EXPECT_EQ(p.colourTemperature, (Map{{0, 70}, {1, 71}, {2, 72}, {6, 76}}));
}

// Each fault here costs one read. Refusing RCMS leaves enabled false, and the RSTN error and the
// RHUE silence drop only channel 0 of each, while the other channels and all 13 frames stand. The
// silence does not end the link.
TEST_F(TypedColourTest, ColourReadSurvivesRefusalsErrorsAndOddReplies) {
    m_sim.InjectFault(SimFault::Refuse, "RCMS");
    m_sim.InjectFault(SimFault::DeviceError, "RSTN", "3");
    m_sim.InjectFault(SimFault::Silence, "RHUE");
    const ColorParameters refused = ReadColorParameters(*GetCommunicateManager(), 3);
    EXPECT_EQ(Frames(), kColourFrames);
    EXPECT_FALSE(refused.enabled);
    EXPECT_EQ(refused.saturation, (Map{{1, 41}, {2, 42}, {6, 46}}));
    EXPECT_EQ(refused.hue, (Map{{1, 11}, {2, 12}}));
    EXPECT_EQ(GetCommunicateManager()->IsConnected(), 1);

    struct Case {
        std::string rcms;
        std::string rstn;
        bool enabled;
        Map saturation;
    };
    // The fixed RSTN reply names channel 0 whatever channel was asked, and the map ends with the
    // single entry {0, 40}. An extra field, a missing value, RTOK or a non-number leaves enabled
    // false and the map empty.
    const std::vector<Case> cases = {
        {"<3Y,RCMS,0>", "<3Y,RSTN,0,40>", false, {{0, 40}}},
        {"<3Y,RCMS,1,1>", "<3Y,RSTN,0,40,1>", false, {}},
        {"<3Y,RCMS,RTOK>", "<3Y,RSTN,0>", false, {}},
        {"<3Y,RCMS,yes>", "<3Y,RSTN,x,40>", false, {}},
    };
    for (const Case& c : cases) {
        m_sim.On("RCMS", c.rcms);
        m_sim.On("RSTN", c.rstn);
        const ColorParameters p = ReadColorParameters(*GetCommunicateManager(), 3);
        EXPECT_EQ(p.enabled, c.enabled) << c.rcms;
        EXPECT_EQ(p.saturation, c.saturation) << c.rstn;
    }
}

TEST_F(TypedColourTest, SegmentCommandsFramesAndResults) {
    using S = SubTitleCommands;
    // STLL takes ten fields, and GTLL of 1B, 2 then reads back the remaining eight, rendered as
    // 10;20;300;40;5;6;7;8;.
    const std::vector<std::string> segment = {"1B", "2", "10", "20", "300", "40", "5", "6", "7", "8"};
    struct Case {
        std::function<std::string()> call; // the result, rendered
        std::string frame;
        std::string result;
    };
    // Renders an optional result: none when empty, the number for an int32, and otherwise each
    // value followed by a semicolon, so an empty list renders as an empty string.
    auto render = [](const auto& value) -> std::string {
        if (!value) {
            return "none";
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::int32_t>) {
            return std::to_string(*value);
        } else {
            std::string text;
            for (const std::int32_t v : *value) {
                text += std::to_string(v) + ";";
            }
            return text;
        }
    };
    // The cases run in order against the overlay state and build on one another. GTLQ reads 0,
    // STLQ sets 3 and GTLQ reads 3, STLG with 1 and then 0 flips what GTLG reads, GTLL of 1B, 4
    // reads none, and STLQ on 1G returns 0.
    const std::vector<Case> cases = {
        {[&] { return render(S::CmdGTLQ(*GetCommunicateManager(), "1B")); }, "<GTLQ,1B>", "0"},
        {[&] {
             return std::to_string(S::CmdSTLQ(*GetCommunicateManager(), {"1B", "3"}));
         },
         "<STLQ,1B,3>", "1"},
        {[&] { return render(S::CmdGTLQ(*GetCommunicateManager(), "1B")); }, "<GTLQ,1B>", "3"},
        {[&] { return std::to_string(S::CmdSTLL(*GetCommunicateManager(), segment)); },
         "<STLL,1B,2,10,20,300,40,5,6,7,8>", "1"},
        {[&] {
             return render(S::CmdGTLL(*GetCommunicateManager(), {"1B", "2"}));
         },
         "<GTLL,1B,2>", "10;20;300;40;5;6;7;8;"},
        {[&] {
             return render(S::CmdGTLL(*GetCommunicateManager(), {"1B", "4"}));
         },
         "<GTLL,1B,4>", "none"},
        {[&] { return std::to_string(S::CmdGTLG(*GetCommunicateManager(), "1B")); }, "<GTLG,1B>", "0"},
        {[&] { return std::to_string(S::CmdSTLG(*GetCommunicateManager(), "1B", true)); }, "<STLG,1B,1>",
         "1"},
        {[&] { return std::to_string(S::CmdGTLG(*GetCommunicateManager(), "1B")); }, "<GTLG,1B>", "1"},
        {[&] { return std::to_string(S::CmdSTLG(*GetCommunicateManager(), "1B", false)); }, "<STLG,1B,0>",
         "1"},
        {[&] { return std::to_string(S::CmdGTLG(*GetCommunicateManager(), "1B")); }, "<GTLG,1B>", "0"},
        {[&] {
             return std::to_string(S::CmdSTLQ(*GetCommunicateManager(), {"1G", "3"}));
         },
         "<STLQ,1G,3>", "0"},
    };
    for (const Case& c : cases) {
        // Cleared each time so that Frames holds only the frame this one call sent.
        m_sim.ClearRequests();
        EXPECT_EQ(c.call(), c.result) << c.frame;
        EXPECT_EQ(Frames(), std::vector<std::string>{c.frame});
    }
    EXPECT_EQ(m_overlays.Get().segmentWalls[1].count, 3);
}

TEST_F(TypedColourTest, SegmentRepliesOfTheWrongShapeGiveNothing) {
    using S = SubTitleCommands;
    // Seven numbers, nine numbers, a non-number, RTNS and RTER all give no value from GTLL.
    const std::vector<std::pair<std::string, std::string>> gtll = {{"GTLL", "<GTLL,1,2,3,4,5,6,7>"},
                                                                   {"GTLL", "<GTLL,1,2,3,4,5,6,7,8,9>"},
                                                                   {"GTLL", "<GTLL,1,2,3,4,5,6,7,x>"},
                                                                   {"GTLL", "<GTLL,RTNS>"},
                                                                   {"GTLL", "<GTLL,RTER,2>"}};
    for (const auto& [code, reply] : gtll) {
        m_sim.On(code, reply);
        EXPECT_FALSE(S::CmdGTLL(*GetCommunicateManager(), {"1B", "2"}).has_value()) << reply;
    }
    // GTLQ likewise gives no value for a reply with no number, two numbers, a word or RTNS.
    for (const std::string reply : {"<GTLQ,1B>", "<GTLQ,1B,5,6>", "<GTLQ,1B,five>", "<GTLQ,RTNS>"}) {
        m_sim.On("GTLQ", reply);
        EXPECT_FALSE(S::CmdGTLQ(*GetCommunicateManager(), "1B").has_value()) << reply;
    }
    // GTLG and STLG refuse a reply with extra fields, and a silent STLQ reports false.
    m_sim.On("GTLG", "<GTLG,1B,1,1>");
    EXPECT_FALSE(S::CmdGTLG(*GetCommunicateManager(), "1B"));
    m_sim.On("STLG", "<STLG,1B,1,RTOK,5>");
    EXPECT_FALSE(S::CmdSTLG(*GetCommunicateManager(), "1B", true));
    m_sim.InjectFault(SimFault::Silence, "STLQ");
    EXPECT_FALSE(S::CmdSTLQ(*GetCommunicateManager(), {"1B", "3"}));
}

TEST_F(TypedColourTest, ArgumentsThatWouldReshapeTheFrameAreNotSent) {
    using S = SubTitleCommands;
    // A comma would add a field, and < or > would start or end a frame. These, quotes and an
    // embedded NUL make every call return nothing without sending, as the RequestCount of 0 shows.
    const std::vector<std::string> bads = {"1B,9", "1B>", "<1B", "1\"5\"", std::string("1B\0", 3)};
    for (const std::string& bad : bads) {
        EXPECT_FALSE(S::CmdGTLQ(*GetCommunicateManager(), bad).has_value());
        EXPECT_FALSE(S::CmdGTLL(*GetCommunicateManager(), {"1B", bad}).has_value());
        EXPECT_FALSE(S::CmdGTLG(*GetCommunicateManager(), bad));
        EXPECT_FALSE(S::CmdSTLQ(*GetCommunicateManager(), {bad, "3"}));
        EXPECT_FALSE(
            S::CmdSTLL(*GetCommunicateManager(), {"1B", "2", bad, "20", "300", "40", "5", "6", "7", "8"}));
        EXPECT_FALSE(S::CmdSTLG(*GetCommunicateManager(), bad, true));
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

TEST_F(TypedColourTest, ThreeDModeCommands) {
    // 0x00010005 goes out with the prefix 5.1X, while a plain 5 gives 5X in the calls that follow.
    EXPECT_EQ(CmdRO3D(*GetCommunicateManager(), 0x00010005), 1);
    EXPECT_EQ(CmdG3DM(*GetCommunicateManager(), 5), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(CmdWO3D(*GetCommunicateManager(), 5, 2));
    EXPECT_EQ(CmdRO3DChecked(*GetCommunicateManager(), 5), 2);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<5.1X,RO3D>", "<5X,G3DM>", "<5X,WO3D,2>", "<5X,GFNS,774>",
                                                  "<5X,RO3D>"}));

    // A port without 3D sync is not asked for its mode.
    m_sim.ClearRequests();
    m_sim.On("GFNS", "<GFNS,774,0>");
    EXPECT_FALSE(CmdRO3DChecked(*GetCommunicateManager(), 5).has_value());
    EXPECT_EQ(Frames(), std::vector<std::string>{"<5X,GFNS,774>"});

    m_sim.InjectFault(SimFault::Refuse, "RO3D");
    EXPECT_FALSE(CmdRO3D(*GetCommunicateManager(), 5).has_value());
    m_sim.InjectFault(SimFault::DeviceError, "WO3D", "2");
    EXPECT_FALSE(CmdWO3D(*GetCommunicateManager(), 5, 1));
    m_sim.InjectFault(SimFault::Refuse, "WO3D");
    EXPECT_FALSE(CmdWO3D(*GetCommunicateManager(), 5, 1));
    // An RTNS among the modes gives no value, but a reply with no modes gives an empty list rather
    // than nothing.
    m_sim.On("G3DM", "<5X,G3DM,0,RTNS>");
    EXPECT_FALSE(CmdG3DM(*GetCommunicateManager(), 5).has_value());
    m_sim.On("G3DM", "<5X,G3DM>");
    EXPECT_EQ(CmdG3DM(*GetCommunicateManager(), 5), std::vector<std::int32_t>{});
    // Two values in place of one mode give no value.
    m_sim.On("RO3D", "<5X,RO3D,1,2>");
    EXPECT_FALSE(CmdRO3D(*GetCommunicateManager(), 5).has_value());
    // The raw exchange does not end the link on silence; the read just gives nothing.
    m_sim.InjectFault(SimFault::Silence, "RO3D");
    EXPECT_FALSE(CmdRO3D(*GetCommunicateManager(), 5).has_value());
    EXPECT_EQ(GetCommunicateManager()->IsConnected(), 1);
}

TEST_F(TypedColourTest, EveryRequestFailsAtOnceWithoutALink) {
    // With no link, every call returns at once: the colour read comes back disabled and empty, the
    // others empty or false, and no request reaches the simulator.
    GetCommunicateManager()->Disconnect();
    const ColorParameters p = ReadColorParameters(*GetCommunicateManager(), 3);
    EXPECT_FALSE(p.enabled);
    EXPECT_TRUE(p.saturation.empty() && p.hue.empty() && p.colourTemperature.empty());
    EXPECT_FALSE(SubTitleCommands::CmdGTLQ(*GetCommunicateManager(), "1B").has_value());
    EXPECT_FALSE(SubTitleCommands::CmdSTLG(*GetCommunicateManager(), "1B", true));
    EXPECT_FALSE(CmdRO3DChecked(*GetCommunicateManager(), 5).has_value());
    EXPECT_FALSE(CmdG3DM(*GetCommunicateManager(), 5).has_value());
    EXPECT_FALSE(CmdWO3D(*GetCommunicateManager(), 5, 1));
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

TEST(ThreeDModeText, CodesNameTheirLanguagePackKeys) {
    // Codes 0, 1 and 2 have keys of their own, while 3 and -1 both fall to strUnmode.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "str2Dmode"}, {1, "str3Dmode1"}, {2, "str3Dmode2"}, {3, "strUnmode"}, {-1, "strUnmode"}};
    for (const auto& [mode, key] : cases) {
        EXPECT_EQ(Mode3DTextKey(mode), key) << mode;
    }
    EXPECT_STREQ(kMode3DSection, "InputConfigDlg");
}

} // namespace
} // namespace quorlen
