// The port menus' logic: which entries a port's answers give, the device commands the entries send and
// what they store, the output drop check and the removal of an output's mappings, against the simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devsim/SimInputs.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelTestSupport.h"
#include "shell/CommandIds.h"
#include "shell/InputPortMenu.h"
#include "shell/OutputPortActions.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

// "Caption", or "Submenu/Entry" with "*" after the current entry and "-" after a disabled one.
std::vector<std::string> Flatten(const std::vector<PortMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const PortMenuEntry& e : entries) {
        if (e.submenu.empty()) {
            out.push_back(e.text);
            continue;
        }
        for (const PortMenuEntry& c : e.submenu) {
            out.push_back(e.text + "/" + c.text + (c.current ? "*" : "") + (c.enabled ? "" : "-"));
        }
    }
    return out;
}

using Lines = std::vector<std::string>;
const Lines kAlways = {"Refresh signal source lists", "Rename"};

Lines With(Lines more) {
    Lines all = kAlways;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

class InputMenuPlanTest : public test::ModelTest {};

TEST_F(InputMenuPlanTest, EntriesFollowThePortsAnswers) {
    const std::string camera =
        "\xE7\xBD\x91\xE7\xBB\x9C\xE6\x91\x84\xE5\x83\x8F\xE5\xA4\xB4\xE5\x88\x97\xE8\xA1\xA8";
    struct Case {
        const char* name;
        InputMenuFacts facts;
        Lines entries;
    };
    const auto facts = [](auto edit) {
        InputMenuFacts f;
        f.signalType = 3; // no EDID entries unless a case wants them
        f.subPortCode = 0;
        f.addressLevel = 0;
        edit(f);
        return f;
    };
    const Case cases[] = {
        {"every query failed", InputMenuFacts{}, With({"EDID update", "video pro"})},
        {"video card in HDMI mode", facts([](auto& f) { f.cardType = 0x80, f.forcedMode = 6; }),
         With({"Forced setting to/DVI mode", "Forced setting to/HDMI mode*", "Forced setting to/VGA mode",
               "Forced setting to/YPbPr mode", "Forced setting to/CVBS mode"})},
        {"4K card in HDBaseT mode", facts([](auto& f) { f.cardType = 0x17, f.forcedMode = 23; }),
         With({"Forced setting to/4K_HDMI mode", "Forced setting to/4K_HDBASET mode*"})},
        // The English pack has no caption for the third channel.
        {"4K60 board on its third channel", facts([](auto& f) { f.cardType = 0x26, f.channelMode = 26; }),
         With({"Manual switch input port/DP4K60Hz Input channel 1",
               "Manual switch input port/HDMI4K60Hz Input channel 2", "Manual switch input port/*"})},
        {"4K60 board, a sub-port", facts([](auto& f) { f.cardType = 0x26, f.addressLevel = 1; }), kAlways},
        // Ten codes: only the first eight count, and codes the table lacks add nothing.
        {"board list", facts([](auto& f) {
             f.cardType = 0xFE, f.channelMode = 38, f.boardCodes = {27, 999, 38, 5, 6, 7, 8, 9, 283, 550};
         }),
         With({"Manual switch input port/DP-4K60", "Manual switch input port/HDMI-4K60*"})},
        {"double input open", facts([](auto& f) { f.doubleInputOpen = true; }), With({"CloseDoubleInput"})},
        {"double input closed", facts([](auto& f) { f.doubleInputOpen = false; }), With({"OpenDoubleInput"})},
        {"double input of a sub-port", facts([](auto& f) { f.doubleInputOpen = true, f.addressLevel = 1; }),
         kAlways},
        {"IP stream board", facts([](auto& f) { f.boardId = 0x7051, f.signalType = 6; }),
         With({"Setup RTSP network address", camera})},
        {"parent of four on an IP board",
         facts([](auto& f) { f.boardId = 0x7051, f.subPortCode = 0x40000, f.signalType = 2; }), kAlways},
        {"second sub-port closed", facts([](auto& f) { f.cardType = 10, f.addressLevel = 1; }),
         With({"open second subport"})},
        {"second sub-port open",
         facts([](auto& f) { f.cardType = 10, f.addressLevel = 1, f.subPortCode = 0x10000; }),
         With({"close second subport"})},
        {"non-forced switching", facts([](auto& f) { f.switchCapability = 2, f.switchMode = 2; }),
         With({"Switch mode/Auto mode", "Switch mode/Force input mode",
               "Switch mode/Non-forced input mode*-"})},
        {"YPbPr", facts([](auto& f) { f.signalType = 1; }),
         With({"Ypbpr property", "EDID update", "video pro"})},
        {"VGA", facts([](auto& f) { f.signalType = 2; }), With({"VGA property", "EDID update", "video pro"})},
        {"NTSC", facts([](auto& f) { f.signalType = 33; }), With({"CVBS property"})},
        {"SDI", facts([](auto&) {}), kAlways},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Flatten(PlanInputMenu(c.facts)), c.entries);
    }
}

TEST_F(InputMenuPlanTest, EntryIdsAreTheCommandsTheyRun) {
    InputMenuFacts f;
    f.cardType = 0xFE;
    f.addressLevel = 0;
    f.boardCodes = {283, 550};
    const auto menu = PlanInputMenu(f);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[2].submenu[0].id, 35201);
    EXPECT_EQ(menu[2].submenu[1].id, 35204);
    EXPECT_EQ(menu[3].id, cmd::kEdidUpdate);
    EXPECT_EQ(menu[4].id, cmd::kVideoPro);
}

class PortActionsTest : public test::ModelTest {
protected:
    static constexpr std::int32_t kSubPort51 = 5 | (1 << 16);

    void SetUp() override {
        ModelTest::SetUp();
        InstallInputHandlers(m_sim, m_state);
        // Rows 0-2: port 5 and its sub-ports 5.1 and 5.2.
        const std::int32_t addresses[] = {5, kSubPort51, 5 | (2 << 16)};
        for (int i = 0; i < 3; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = addresses[i];
            p.addressLevel = i == 0 ? 0 : 1;
            p.portType = 6;
            p.displayType = 6;
            p.name = "Port" + std::to_string(i);
            p.switchCapability = 2;
            p.switchInput = 1;
            p.switchParam = 3;
            p.switchMode = 1;
            m_inputs.AddPort(p);
        }
        Connect(m_sim);
    }

    std::vector<std::string> Names() const {
        return {*m_inputs.GetPortName(0), *m_inputs.GetPortName(1), *m_inputs.GetPortName(2)};
    }

    // A link of the test's own on the simulator, the context's link closed: what is handed a link must
    // ask through it alone.
    CCommunicateManager& OwnLink() {
        test::Context().Link().Disconnect();
        m_own.SetDevicePort(m_sim.Port());
        EXPECT_EQ(m_own.Connect("127.0.0.1", 0), 1);
        m_sim.ClearRequests();
        return m_own;
    }

    DeviceSimulator m_sim;
    CCommunicateManager m_own{test::Context().Time()};
    std::shared_ptr<SimInputs> m_state = std::make_shared<SimInputs>();
    // A wall input list of the test's own, loaded over the test's link with the context's wall outputs.
    CInputManager m_inputs{test::Context().Model().link, test::Context().Model().outputs};
};

TEST_F(PortActionsTest, MenuFactsComeFromThePortsAnswers) {
    m_state->With([](SimInputState& s) {
        s.ports["5X"].type = 0xFE;
        s.ports["5X"].forcedType = 38;
        s.ports["5X"].signalState = 1;
        s.ports["5X"].boardCodes = {2, 27, 38};
    });
    m_sim.On("RDID", [](const SimRequest& r) -> std::optional<std::string> {
        return r.prefix == "5X" ? "<5X,RDID,28753>" : "<RDID,1>";
    });
    m_sim.On("GPTX", "<GPTX,1,2>");
    CCommunicateManager& link = OwnLink();
    const InputMenuFacts f = ReadInputMenuFacts(link, InputMenuRowOf(m_inputs, 0), 5);
    EXPECT_EQ(f.forcedMode, 38);
    EXPECT_EQ(f.channelMode, 38);
    EXPECT_EQ(f.signalType, 1);
    EXPECT_EQ(f.cardType, 0xFE);
    EXPECT_EQ(f.boardId, 0x7051);
    EXPECT_EQ(f.boardCodes, (std::vector<std::int32_t>{27, 38}));
    EXPECT_EQ(f.doubleInputOpen, true);
    EXPECT_EQ(f.switchCapability, 2);
    EXPECT_EQ(f.switchMode, 1);

    // A refusal reads as -1; a sub-port asks nothing about double input.
    m_sim.InjectFault(SimFault::Refuse, "RPM3");
    m_sim.ClearRequests();
    const InputMenuFacts sub = ReadInputMenuFacts(link, InputMenuRowOf(m_inputs, 1), kSubPort51);
    EXPECT_EQ(sub.signalType, -1);
    EXPECT_FALSE(sub.doubleInputOpen);
    for (const std::string& frame : Frames(m_sim)) {
        EXPECT_EQ(frame.find("GPTX"), std::string::npos) << frame;
    }
}

TEST_F(PortActionsTest, ForcedModeStoresTheTypeTheDeviceReports) {
    const auto notice = ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, cmd::kForce4kHdbaset);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<5X,WPM3,23>"}));
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, (Notice{"Forced mode success", "Forced mode", MsgIcon::Information}));
    EXPECT_EQ(m_inputs.GetPortType(0), 7);

    ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, cmd::kForceVga);
    EXPECT_EQ(m_inputs.GetPortType(0), 2);

    m_sim.InjectFault(SimFault::Refuse, "WPM3");
    EXPECT_EQ(*ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, cmd::kForceDvi),
              (Notice{"Forced mode failed", "Forced mode", MsgIcon::Error}));
    EXPECT_EQ(m_inputs.GetPortType(0), 2) << "a refused mode keeps the stored type";
}

TEST_F(PortActionsTest, FourK60ChannelRenamesThePortAndItsSubPorts) {
    const auto notice = ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, cmd::kChannelHdmi4k60);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<5X,WPM3,38>"}));
    EXPECT_EQ(notice->text, "Forced mode success");
    EXPECT_EQ(m_inputs.GetPortType(0), 38);
    EXPECT_EQ(Names(), (std::vector<std::string>{"HDMI4K60Port5", "HDMI4K60Port5.1", "HDMI4K60Port5.2"}));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(m_inputs.GetDisplayType(row), 22);
    }
    ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, cmd::kChannelDp4k60);
    EXPECT_EQ(Names()[2], "DP4K60Port5.2");
    EXPECT_EQ(m_inputs.GetDisplayType(1), 9);
}

TEST_F(PortActionsTest, BoardSwitchNamesThePortAfterTheBoardAndShowsNothingOnSuccess) {
    EXPECT_FALSE(ApplyForcedMode(*GetCommunicateManager(), m_inputs, 1, 35201)); // DP-4K60-1
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<5.1X,WPM3,283>"}));
    EXPECT_EQ(m_inputs.GetPortType(1), 25);
    EXPECT_EQ(m_inputs.GetDisplayType(1), 9);
    EXPECT_EQ(*m_inputs.GetPortName(1), "DP4K60Port5.1");

    ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, 35204); // HDMI-4K60-2
    EXPECT_EQ(m_inputs.GetPortType(0), 38);
    EXPECT_EQ(*m_inputs.GetPortName(0), "HDMI4K60Port5");

    m_sim.InjectFault(SimFault::Refuse, "WPM3");
    EXPECT_EQ(ApplyForcedMode(*GetCommunicateManager(), m_inputs, 0, 35199)->text, "Forced mode failed");
    EXPECT_EQ(m_inputs.GetPortType(0), 38);
}

TEST_F(PortActionsTest, SwitchModeSendsThePortsSwitchSettingsWithTheNewMode) {
    EXPECT_EQ(ApplySwitchMode(*GetCommunicateManager(), m_inputs, 0, 0),
              (Notice{"Auto mode success", "Switch mode", MsgIcon::Information}));
    EXPECT_EQ(m_inputs.GetSwitchMode(0), 0);
    EXPECT_EQ(ApplySwitchMode(*GetCommunicateManager(), m_inputs, 0, 1),
              (Notice{"Forced input mode success", "Forced mode success", MsgIcon::Information}));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<5X,WBKP,2,1,3,0>", "<5X,WBKP,2,1,3,1>"}));

    m_sim.InjectFault(SimFault::Refuse, "WBKP");
    EXPECT_EQ(ApplySwitchMode(*GetCommunicateManager(), m_inputs, 0, 0),
              (Notice{"Auto mode failed", "Switch mode", MsgIcon::Error}));
    EXPECT_EQ(m_inputs.GetSwitchMode(0), 1);
}

TEST_F(PortActionsTest, SecondSubportReloadsBothListsWhateverTheAnswer) {
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        m_sim.ClearRequests();
        if (refuse) {
            m_sim.InjectFault(SimFault::Refuse, "SPMD");
        }
        CInputManager matrix(test::Context().Model().link, test::Context().Model().matrixOutputs);
        MainFrameTarget panes;
        WallViewTarget view;
        ApplySecondSubport(*GetCommunicateManager(), m_inputs, matrix, kSubPort51, true, panes, view);
        const auto frames = Frames(m_sim);
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[0], "<5.1X,SPMD,1>");
        const auto at = [&](const std::string& f) {
            return std::find(frames.begin(), frames.end(), f) - frames.begin();
        };
        EXPECT_LT(at("<GCMG,160>"), at("<GCMG,176>")) << "matrix list first, then the wall list";
        EXPECT_LT(at("<GCMG,176>"), static_cast<std::ptrdiff_t>(frames.size()));
    }
}

TEST_F(PortActionsTest, DoubleInputOpensAndClosesWithTwoValues) {
    CCommunicateManager& link = OwnLink();
    const auto opened = ApplyDoubleInput(link, 5, true);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->text, "OpenDoubleInputSuccess!");
    const auto closed = ApplyDoubleInput(link, 5, false);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->text.rfind("CloseDoubleInput", 0), 0u);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<5X,SPTX,1,2>", "<5X,SPTX,0,2>"}));
    m_sim.InjectFault(SimFault::Refuse, "SPTX");
    EXPECT_FALSE(ApplyDoubleInput(link, 5, true));
}

// ---- Outputs ----

class OutputActionsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        for (int i = 0; i < 12; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            p.outputState = 1;
            m_outputs.AddPort(p);
        }
        m_layouts[0].timing.hActive = 1920;
        m_layouts[0].timing.vActive = 1080;
        m_layouts[2] = m_layouts[0];
        m_layouts[2].timing.hActive = 3840;
        m_view.currentWall = [this] { return m_wall; };
        m_view.windowCount = [this](int) { return m_windows; };
        m_view.wallLayout = [this](int wall) {
            return wall >= 0 && wall < 6 ? m_layouts[wall] : tagSpliceModel{};
        };
        m_view.screens = [this](int) { return m_screens; };
        m_view.setScreenOutputPort = [this](int wall, int index, std::int32_t port) {
            m_screenChanges.push_back(std::to_string(wall) + ":" + std::to_string(index) + "=" +
                                      std::to_string(port));
        };
        Connect(m_sim);
    }

    void Assign(std::int32_t address, int wall) {
        m_outputs.SetScreenAssigned(address - 1, 1);
        m_outputs.SetWallIndex(address - 1, wall);
    }

    DeviceSimulator m_sim;
    CInputManager m_outputs;
    std::array<tagSpliceModel, 6> m_layouts;
    PortTreeView m_view;
    int m_wall = 0;
    int m_windows = 0;
    std::vector<FrameScreen> m_screens;
    std::vector<std::string> m_screenChanges;
};

TEST_F(OutputActionsTest, OutputsBelongToTheirCardsGroupOfFour) {
    const struct {
        std::int32_t address, first, last;
    } cases[] = {{1, 1, 4}, {4, 1, 4}, {5, 5, 8}, {7, 5, 8}, {8, 5, 8}, {9, 9, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(OutputCardGroup(c.address), std::make_pair(c.first, c.last)) << c.address;
    }
}

TEST_F(OutputActionsTest, DropIsRefusedWhileWindowsAreOpenOrACardMateServesAnotherResolution) {
    const std::string occupied = "Output portby screen wall3Occupied";
    const struct {
        const char* name;
        std::int32_t dropped;
        std::int32_t mate; // assigned to wall 2 (3840 wide); 0 none
        int mateWall;
        int windows;
        std::optional<std::string> refusal;
    } cases[] = {
        {"free card", 5, 0, 2, 0, std::nullopt},
        {"window on the wall", 5, 0, 2, 1, "Please close all windows before doing output map"},
        {"mate 8 of output 5", 5, 8, 2, 0, occupied},
        {"mate 5 of output 8", 8, 5, 2, 0, occupied},
        {"output 9 is another card", 8, 9, 2, 0, std::nullopt},
        {"mate 1 of output 4", 4, 1, 2, 0, occupied},
        {"output 5 is another card", 4, 5, 2, 0, std::nullopt},
        {"mate on a wall of the same resolution", 5, 6, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < m_outputs.GetPortCount(); ++i) {
            m_outputs.SetScreenAssigned(i, 0);
        }
        if (c.mate) {
            Assign(c.mate, c.mateWall);
        }
        m_windows = c.windows;
        EXPECT_EQ(CheckOutputDrop(c.dropped, m_view, m_outputs), c.refusal);
    }
}

TEST_F(OutputActionsTest, DeleteMappingsReleasesEveryScreenOfTheCurrentWallTheOutputDrives) {
    Assign(3, 0);
    m_screens = {{1, 3, {0, 0, 1920, 1080}}, {2, 4, {1920, 0, 3840, 1080}}, {3, 3, {0, 1080, 1920, 2160}}};
    int refreshed = 0;
    EXPECT_EQ(DeleteOutputMappings(*GetCommunicateManager(), 3, m_view, m_outputs, [&] { ++refreshed; }),
              UnmapOutcome::Unmapped);
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SOPS,1A,0,0,0,1919,1079>", "<SOPS,3A,0,0,1080,1919,2159>"}));
    EXPECT_EQ(m_screenChanges, (std::vector<std::string>{"0:0=-1", "0:2=-1"}));
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(m_outputs.GetScreenAssigned(2), 0);
    EXPECT_EQ(m_outputs.GetWallIndex(2), -1);
}

TEST_F(OutputActionsTest, DeleteMappingsRefusals) {
    m_screens = {{1, 3, {0, 0, 1920, 1080}}};
    EXPECT_EQ(DeleteOutputMappings(*GetCommunicateManager(), 3, m_view, m_outputs, {}),
              UnmapOutcome::NotAssigned);
    EXPECT_EQ(UnmapOutcomeText(UnmapOutcome::NotAssigned), "");
    Assign(3, 1);
    EXPECT_EQ(DeleteOutputMappings(*GetCommunicateManager(), 3, m_view, m_outputs, {}),
              UnmapOutcome::OtherWall);
    EXPECT_EQ(UnmapOutcomeText(UnmapOutcome::OtherWall),
              "The output port is not assgned to current screen wall");
    m_windows = 1;
    EXPECT_EQ(DeleteOutputMappings(*GetCommunicateManager(), 3, m_view, m_outputs, {}),
              UnmapOutcome::WindowsOpen);
    EXPECT_EQ(UnmapOutcomeText(UnmapOutcome::WindowsOpen), "Please close all windows before this operation");
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_outputs.GetWallIndex(2), 1);
}

} // namespace
} // namespace quorlen
