// The switch page's source bar without its widgets: what a cell shows, where its zones lie and how far
// it scrolls; the input menu's entries, the device queries behind them and what each entry sends and
// stores; the in-place rename with "PortName.ini", against the simulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/SysConfManager.h"
#include "devsim/SimInputs.h"
#include "devsim/SimOutputs.h"
#include "matrix/MatrixInputRename.h"
#include "matrix/SourceBarCells.h"
#include "matrix/SourceBarMenu.h"
#include "model/BasePort.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"
#include "shell/CommandIds.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

// Port and display type both take `type`. The tests pass the list position as `key` and the device
// address as `address`.
tagBasePort Port(int key, std::int32_t address, int type, const std::string& name) {
    tagBasePort p;
    p.key = key;
    p.address = address;
    p.portType = type;
    p.displayType = type;
    p.name = name;
    p.audioSupport = -1; // the volume the page loads; -1 no audio
    return p;
}

// ---- Cells ----

TEST(SourceCellGeometry, CellsLineUpWithTheGridRowsAndKeepTheirZones) {
    // Row 2 of height 34 starts at y 68, and the cell spans x 20 to the right edge at 240. The
    // badge is the 48×18 box ending at that edge, 8 pixels below the top. The 12-pixel speaker
    // sits right before the badge (180 to 192), and the refresh icon is an 18-pixel square at x
    // 25.
    const SourceCellRect cell = SourceCellAt(2, 240, 34);
    EXPECT_EQ(cell, (SourceCellRect{20, 68, 220, 34}));
    EXPECT_EQ(SourceBadgeRect(cell), (SourceCellRect{192, 76, 48, 18}));
    EXPECT_EQ(SourceSpeakerRect(cell), (SourceCellRect{180, 76, 12, 18}));
    EXPECT_EQ(SourceNameRect(cell, 18), (SourceCellRect{58, 68, 157, 34}));
    EXPECT_EQ(SourceRefreshRect(cell), (SourceCellRect{25, 76, 18, 18}));
    // The help zone runs from 48 to 10 pixels left of the right edge (240); the name zone from 28
    // pixels right of the left edge (20) up to the badge.
    const struct {
        int x;
        bool help, name;
    } cases[] = {{191, false, true},  {192, true, true},  {230, true, false},
                 {231, false, false}, {47, false, false}, {48, false, true}};
    // The pairs 191/192, 230/231 and 47/48 test both sides of each zone boundary: the badge edge,
    // the help zone's right limit and the name zone's start.
    for (const auto& c : cases) {
        EXPECT_EQ(InSourceHelpZone(cell, c.x), c.help) << c.x;
        EXPECT_EQ(InSourceNameZone(cell, c.x), c.name) << c.x;
    }
}

// One notch is 120 units of delta, and a negative delta moves forward a row. The result is clamped
// to 0..count-rows. For example, first 10 with delta -600 gives 15, clamped to 30-17=13. First 2
// with delta 360 gives -1, clamped to 0. A delta of 60 is less than a notch and leaves the row as
// it was.
TEST(SourceScrolling, TheFirstInputStaysWhereTheRowsAreFilled) {
    const struct {
        int first, delta, count, rows, wheel;
    } cases[] = {
        {0, -120, 30, 17, 1},                         // one notch towards the user: one row down
        {0, -600, 30, 17, 5}, {10, -600, 30, 17, 13}, // no further than count - rows
        {2, 360, 30, 17, 0},  {0, -120, 10, 17, 0},   // fewer inputs than rows: nothing to scroll
        {4, 60, 30, 17, 4},                           // less than a notch
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelFirstInput(c.first, c.delta, c.count, c.rows), c.wheel) << c.first << " " << c.delta;
    }
    // RelayoutFirstInput applies the same clamp to an existing first row after the list or the bar
    // changes size. LastFirstInput gives 0 when the list is shorter than the bar.
    EXPECT_EQ(RelayoutFirstInput(13, 30, 17), 13);
    EXPECT_EQ(RelayoutFirstInput(20, 30, 17), 13) << "the list shrank under the bar";
    EXPECT_EQ(RelayoutFirstInput(3, 10, 17), 0) << "a bar taller than the list starts at the top";
    EXPECT_EQ(LastFirstInput(5, 17), 0);
}

class SourceCellLookTest : public test::ModelTest {
protected:
    // Each test fills its own m_inputs. TearDown empties it after the base teardown.
    void TearDown() override {
        ModelTest::TearDown();
        m_inputs.RemoveAllPorts();
    }
    CInputManager m_inputs;
};

// Top-level ports show their number padded to the width of "10." ("1 ." for one digit). Sub-ports
// show only the name, indented 18 pixels per address level. The speaker appears only when
// audioSupport is not -1. An unknown type, or a position past the list, gets the unknown colour
// with no badge and no speaker.
TEST_F(SourceCellLookTest, CellShowsNumberNameBadgeAndAudioByTheInputsRecord) {
    tagBasePort hdmi = Port(0, 1, 6, "HDMI1");
    hdmi.audioSupport = 40;
    m_inputs.AddPort(hdmi);
    m_inputs.AddPort(Port(1, 2, 6, "Silent"));
    tagBasePort unknown = Port(2, 3, kPortTypeUnknown, "Lost");
    unknown.audioSupport = 40;
    m_inputs.AddPort(unknown);
    tagBasePort sub = Port(3, MakePortAddress(4, 2), 8, "Sub");
    sub.addressLevel = 1;
    m_inputs.AddPort(sub);
    tagBasePort subSub = Port(4, MakePortAddress(4, 12), 8, "SubSub");
    subSub.addressLevel = 2;
    m_inputs.AddPort(subSub);
    for (int i = 5; i < 10; ++i) {
        m_inputs.AddPort(Port(i, i + 1, 8, "DVI" + std::to_string(i + 1)));
    }

    // Badge text comes from the short-name table for the port type. The last check pins type 6 to
    // "HDMI".
    const std::string hdmiBadge = GetPortTypeShortName(6);
    const std::string dviBadge = GetPortTypeShortName(8);
    const struct {
        int position;
        SourceCellLook look;
    } cases[] = {
        {0, {false, true, hdmiBadge, GetPortTypeColor(6), "1 .HDMI1", 0}},
        {1, {false, false, hdmiBadge, GetPortTypeColor(6), "2 .Silent", 0}},
        // Unidentified: grey, no badge text and no speaker whatever its audio value.
        {2, {true, false, "", GetPortTypeColor(kPortTypeUnknown), "3 .Lost", 0}},
        {3, {false, false, dviBadge, GetPortTypeColor(8), "Sub", 18}},
        {4, {false, false, dviBadge, GetPortTypeColor(8), "SubSub", 36}},
        {9, {false, false, dviBadge, GetPortTypeColor(8), "10.DVI10", 0}},
        {10, {true, false, "", GetPortTypeColor(kPortTypeUnknown), "", 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeSourceCell(m_inputs, c.position), c.look) << c.position;
    }
    EXPECT_EQ(hdmiBadge, "HDMI");
}

// Refresh is offered for a plain port (0), for kChildFirstOfFour and for a count of 1. It is not
// offered for a parent port with a count of 2 or kChildParentOfFour.
TEST_F(SourceCellLookTest, ParentPortsOfferNoRefresh) {
    const struct {
        int childCount;
        bool offered;
    } cases[] = {{0, true}, {2, false}, {kChildParentOfFour, false}, {kChildFirstOfFour, true}, {1, true}};
    for (const auto& c : cases) {
        m_inputs.RemoveAllPorts();
        tagBasePort p = Port(0, 1, 6, "P");
        p.childCount = c.childCount;
        m_inputs.AddPort(p);
        EXPECT_EQ(OffersSourceRefresh(m_inputs, 0), c.offered) << c.childCount;
    }
}

// ---- Menu plan ----

// "Caption", "Submenu/Entry" with "*" after the current entry, "-" for a separator.
std::vector<std::string> Flatten(const std::vector<PortMenuEntry>& entries) {
    // An entry with a submenu adds only its children, as "Parent/Child" lines, never its own
    // caption. A separator adds "-".
    std::vector<std::string> out;
    for (const PortMenuEntry& e : entries) {
        if (e.separator) {
            out.push_back("-");
        } else if (e.submenu.empty()) {
            out.push_back(e.text);
        }
        for (const PortMenuEntry& c : e.submenu) {
            out.push_back(e.text + "/" + c.text + (c.current ? "*" : ""));
        }
    }
    return out;
}

using Lines = std::vector<std::string>;

// Every planned menu starts with the two all-output entries and ends with a separator and Rename,
// so the cases spell out only the middle part.
Lines Menu(Lines middle) {
    Lines all = {"Switch to all outputs", "Switch off all outputs"};
    all.insert(all.end(), middle.begin(), middle.end());
    all.push_back("-");
    all.push_back("Rename");
    return all;
}

class SourceMenuPlanTest : public test::ModelTest {};

TEST_F(SourceMenuPlanTest, EntriesFollowTheInputsRecordAndTheDevicesAnswers) {
    // Defaults to a top-level SDI port with no sub-port code, which yields no middle entries. Each
    // case's lambda changes only the fields it needs, using the comma operator to set two at once.
    const auto facts = [](auto edit) {
        SourceMenuFacts f;
        f.listType = 3; // SDI: no EDID, no properties, unless a case wants them
        f.subPortCode = 0;
        f.addressLevel = 0;
        edit(f);
        return f;
    };
    const std::string manual = "Manually mode/";
    const std::string board = "Manual switch input port/";
    const struct {
        const char* name;
        SourceMenuFacts facts;
        Lines entries;
    } cases[] = {
        {"SDI, every query failed", facts([](auto&) {}), Menu({})},
        {"DVI_M in HDMI mode", facts([](auto& f) { f.cardType = 128, f.mode = 6; }),
         Menu({manual + "DVI mode", manual + "HDMI mode*", manual + "VGA mode", manual + "YPbPr mode",
               manual + "CVBS mode"})},
        {"4K card in HDBaseT mode", facts([](auto& f) { f.cardType = 23, f.mode = 23; }),
         Menu({manual + "4K_HDMI mode", manual + "4K_HDBASET mode*"})},
        // Only the first eight codes count; codes the table lacks add nothing.
        {"board list", facts([](auto& f) {
             // Of the codes, only 27, 999, 550, 5, 6, 7, 8 and 9 are within the first eight, so 38
             // is dropped. Among those, only 27 and 550 produce entries. 550 is starred because it
             // equals boardMode.
             f.cardType = 254, f.boardMode = 550, f.boardCodes = {27, 999, 550, 5, 6, 7, 8, 9, 38};
         }),
         Menu({board + "DP-4K60", board + "HDMI-4K60-2*"})},
        {"board list of a sub-port",
         facts([](auto& f) { f.cardType = 254, f.addressLevel = 1, f.boardCodes = {38}; }),
         Menu({board + "HDMI-4K60"})},
        {"board list of a second-level sub-port",
         facts([](auto& f) { f.cardType = 254, f.addressLevel = 2, f.boardCodes = {38}; }), Menu({})},
        {"double input open", facts([](auto& f) { f.doubleInputOpen = true; }), Menu({"CloseDoubleInput"})},
        {"double input closed", facts([](auto& f) { f.doubleInputOpen = false; }), Menu({"OpenDoubleInput"})},
        {"double input of a sub-port", facts([](auto& f) { f.doubleInputOpen = true, f.addressLevel = 1; }),
         Menu({})},
        {"VGA", facts([](auto& f) { f.listType = 2; }), Menu({"VGA property", "EDID update"})},
        {"VGA parent of four", facts([](auto& f) { f.listType = 2, f.subPortCode = kChildParentOfFour; }),
         Menu({"EDID update"})},
        {"PAL", facts([](auto& f) { f.listType = 34; }), Menu({"CVBS property"})},
        {"YPbPr", facts([](auto& f) { f.listType = 1; }), Menu({"Ypbpr property", "EDID update"})},
        {"HDMI", facts([](auto& f) { f.listType = 6; }), Menu({"EDID update"})},
        {"unidentified, HDMI display", facts([](auto& f) { f.listType = 255, f.displayType = 6; }),
         Menu({"EDID update"})},
        {"unidentified, IP display", facts([](auto& f) { f.listType = 255, f.displayType = 10; }), Menu({})},
        {"unidentified, audio display", facts([](auto& f) { f.listType = 255, f.displayType = 160; }),
         Menu({})},
        {"second sub-port closed", facts([](auto& f) { f.cardType = 10, f.addressLevel = 1; }),
         Menu({"open second subport"})},
        {"second sub-port open",
         facts([](auto& f) { f.cardType = 10, f.addressLevel = 1, f.subPortCode = 0x10000; }),
         Menu({"close second subport"})},
        {"second sub-port of a plain port", facts([](auto& f) { f.cardType = 10; }), Menu({})},
    };
    // Further rules the cases show: the board list appears on levels 0 and 1 but not on level 2;
    // double input appears only at level 0; the second-sub-port entry appears only for cardType 10
    // on a sub-port, open when subPortCode is 0x10000; an unidentified port (255) gets EDID only
    // for an HDMI display type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Flatten(PlanSourceMenu(c.facts)), c.entries);
    }
}

// A VGA port with cardType 128 and double input closed produces eight entries in a fixed order.
// The ids are the raw command numbers: 488 and 489 for the all-output entries, and 32777 to 32781
// for the forced modes in submenu order.
TEST_F(SourceMenuPlanTest, EntryIdsAreTheCommandsTheyRun) {
    SourceMenuFacts f;
    f.listType = 2;
    f.subPortCode = 0;
    f.addressLevel = 0;
    f.cardType = 128;
    f.doubleInputOpen = false;
    const auto menu = PlanSourceMenu(f);
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu[0].id, cmd::kSwitchToAllOutputs);
    EXPECT_EQ(menu[0].id, 488);
    EXPECT_EQ(menu[1].id, 489);
    const std::vector<int> forced = {32777, 32778, 32779, 32780, 32781};
    for (std::size_t i = 0; i < forced.size(); ++i) {
        EXPECT_EQ(menu[2].submenu[i].id, forced[i]);
    }
    EXPECT_EQ(menu[3].id, cmd::kOpenDoubleInput);
    EXPECT_EQ(menu[4].id, cmd::kSignalProperty);
    EXPECT_EQ(menu[5].id, cmd::kEdidUpdate);
    EXPECT_TRUE(menu[6].separator);
    EXPECT_EQ(menu[7].id, cmd::kRenamePort);
}

// ---- Against the simulator ----

// The bar's rename steps at once, on `link`; nothing for a position outside the list.
std::optional<MatrixRenameResult> RenameMatrixInput(CCommunicateManager& link, CInputManager& inputs,
                                                    int position, const std::string& typed) {
    // An out-of-range position yields no rename, so nothing is asked of the device. Otherwise the
    // card type is read over the link, and StoreMatrixRename receives the rename together with
    // that answer.
    const std::optional<MatrixRename> rename = NameMatrixInput(inputs, position, typed);
    if (!rename) {
        return std::nullopt;
    }
    return StoreMatrixRename(*rename, ReadRenameType(link, *rename));
}

class SourceMenuDeviceTest : public test::ModelTest {
protected:
    // On the wire this address becomes the prefix "3.2X", as the frames below show.
    static constexpr std::int32_t kSub32 = 3 | (2 << 16); // port 3, first sub-port index 1

    // Handlers and port lists are ready before Connect, so the first request already finds three
    // outputs. The lists hold an HDMI port, a type-254 board port and a level-1 sub-port, with
    // every output unrouted (-1).
    void SetUp() override {
        ModelTest::SetUp();
        InstallInputHandlers(m_sim, m_state);
        InstallOutputHandlers(m_sim, m_outputState);
        m_outputState.Edit([](SimOutputData& d) { d.outputCount = 3; });
        CInputManager* inputs = GetMatrixInputManager();
        inputs->RemoveAllPorts();
        inputs->AddPort(Port(0, 1, 6, "HDMI1"));
        inputs->AddPort(Port(1, 2, 254, "Board2"));
        tagBasePort sub = Port(2, kSub32, 8, "Sub");
        sub.addressLevel = 1;
        sub.subIndex = 1;
        inputs->AddPort(sub);
        COutputManager* outputs = GetMatrixOutputManager();
        outputs->RemoveAllPorts();
        for (int i = 0; i < 3; ++i) {
            tagBasePort o = Port(i, i + 1, 8, "Out");
            o.routedInput = -1;
            outputs->AddPort(o);
        }
        Connect(m_sim);
    }

    // Replaces the model's matrix input and output managers, so the ports added in SetUp do not
    // reach other tests.
    void TearDown() override {
        test::Renew(test::Context().Model().matrixInputs);
        test::Renew(test::Context().Model().matrixOutputs);
        ModelTest::TearDown();
    }

    // As the bar reads them: the row taken from the list, then asked of the device.
    static std::optional<SourceMenuFacts> Facts(int position) {
        // With no row for the position, no facts are read, so nothing is sent to the device
        // (checked with position 3).
        const auto row = SourceMenuRowOf(*GetMatrixInputManager(), position);
        if (!row) {
            return std::nullopt;
        }
        return ReadSourceMenuFacts(*GetCommunicateManager(), *row);
    }

    SourceMenuOutcome Run(int position, int id) {
        return RunSourceMenuCommand(*GetCommunicateManager(), *GetMatrixInputManager(),
                                    *GetMatrixOutputManager(), position, id);
    }

    // Returns the routed input of each of the three outputs, where -1 means not routed.
    std::vector<int> Routed() const {
        std::vector<int> routed;
        for (int i = 0; i < 3; ++i) {
            routed.push_back(GetMatrixOutputManager()->GetRoutedInput(i));
        }
        return routed;
    }

    DeviceSimulator m_sim;
    std::shared_ptr<SimInputs> m_state = std::make_shared<SimInputs>();
    SimOutputs m_outputState;
};

TEST_F(SourceMenuDeviceTest, FactsAskTheModeAndTypeThenWhatTheCardTakes) {
    m_state->With([](SimInputState& s) {
        s.ports["2X"].type = 254;
        s.ports["2X"].forcedType = 283;
        s.ports["2X"].boardCodes = {2, 27, 283};
        s.ports["1X"].forcedType = 8;
        s.ports["3.2X"].type = 10;
    });
    // Only port 2X gets a real GPTX answer. Every other port gets the RTNS reply.
    m_sim.On("GPTX", [](const SimRequest& r) -> std::optional<std::string> {
        return r.prefix == "2X" ? "<2X,GPTX,1,2>" : "<GPTX,RTNS>";
    });

    // For the board port, the queries are mode, card type, mode again, GPTN, GFNS 848 and the
    // double-input query, in that order. The device's codes {2, 27, 283} come back as {27, 283},
    // and the GPTX answer reads as open.
    const auto board = Facts(1);
    ASSERT_TRUE(board);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<2X,GPM3>", "<2X,GCTP>", "<2X,GPM3>", "<2X,GPTN>",
                                                       "<2X,GFNS,848>", "<2X,GPTX>"}));
    EXPECT_EQ(board->cardType, 254);
    EXPECT_EQ(board->boardMode, 283);
    EXPECT_EQ(board->boardCodes, (std::vector<std::int32_t>{27, 283}));
    EXPECT_EQ(board->doubleInputOpen, true);
    EXPECT_EQ(board->listType, 254);

    // A sub-port asks nothing about double input; a plain card asks no board list.
    m_sim.ClearRequests();
    const auto sub = Facts(2);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<3.2X,GPM3>", "<3.2X,GCTP>"}));
    EXPECT_EQ(sub->cardType, 10);
    EXPECT_EQ(sub->addressLevel, 1);
    EXPECT_FALSE(sub->doubleInputOpen);

    m_sim.ClearRequests();
    // With GPM3 refused, mode reads -1. The card type query still answers, with 6 for this port.
    m_sim.InjectFault(SimFault::Refuse, "GPM3");
    const auto plain = Facts(0);
    EXPECT_EQ(plain->mode, -1) << "a refused query reads as -1";
    EXPECT_EQ(plain->cardType, 6);
    EXPECT_FALSE(plain->doubleInputOpen);

    // An input outside the list has no menu and nothing is asked for it.
    m_sim.ClearRequests();
    EXPECT_FALSE(Facts(3));
    EXPECT_TRUE(Frames(m_sim).empty());
}

// Each forced-mode id sends WPM3 with its value and stores the same value as the port type, except
// 32783, which sends 23 and stores 7. The refusal check expects 7 because the last successful case
// left that type.
TEST_F(SourceMenuDeviceTest, ForcedModesSendTheirValueAndKeepTheReportedType) {
    const struct {
        int id;
        std::string frame;
        int stored;
    } cases[] = {
        {32777, "<1X,WPM3,8>", 8},  {32778, "<1X,WPM3,6>", 6}, {32779, "<1X,WPM3,2>", 2},
        {32780, "<1X,WPM3,1>", 1},  {32781, "<1X,WPM3,0>", 0}, {32782, "<1X,WPM3,22>", 22},
        {32783, "<1X,WPM3,23>", 7}, // sent as 23, kept as HDBaseT (7)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        m_sim.ClearRequests();
        const SourceMenuOutcome out = Run(0, c.id);
        EXPECT_EQ(Frames(m_sim), std::vector<std::string>{c.frame});
        EXPECT_EQ(GetMatrixInputManager()->GetPortType(0), c.stored);
        EXPECT_FALSE(out.notice) << "success shows nothing";
        EXPECT_FALSE(out.refreshSources);
    }
    m_sim.InjectFault(SimFault::Refuse, "WPM3");
    const SourceMenuOutcome refused = Run(0, 32777);
    ASSERT_TRUE(refused.notice);
    EXPECT_EQ(*refused.notice, (Notice{"Forced mode failed", "Forced mode", MsgIcon::Error}));
    EXPECT_EQ(GetMatrixInputManager()->GetPortType(0), 7) << "a refused mode keeps the stored type";
    EXPECT_FALSE(refused.refreshSources);
}

// Board-mode id 35201 sends 283 and sets the port type, display type and a name built from the
// mode and the port's place, here "Port2". On the sub-port the place is "Port3.2". A refused WPM3
// still asks for a source refresh, shows a notice and keeps the earlier type.
TEST_F(SourceMenuDeviceTest, BoardModesRenameThePortAndRefreshTheSourcesEitherWay) {
    SourceMenuOutcome out = Run(1, 35201); // DP-4K60-1
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<2X,WPM3,283>"}));
    CInputManager* inputs = GetMatrixInputManager();
    EXPECT_EQ(inputs->GetPortType(1), 25);
    EXPECT_EQ(inputs->GetDisplayType(1), 9);
    EXPECT_EQ(inputs->GetPortName(1), "DP4K60Port2");
    EXPECT_FALSE(out.notice);
    EXPECT_TRUE(out.refreshSources);

    Run(2, 35204); // HDMI-4K60-2 on the sub-port 3.2
    EXPECT_EQ(inputs->GetPortType(2), 38);
    EXPECT_EQ(inputs->GetDisplayType(2), 22);
    EXPECT_EQ(inputs->GetPortName(2), "HDMI4K60Port3.2");

    m_sim.InjectFault(SimFault::Refuse, "WPM3");
    out = Run(1, 35200);
    ASSERT_TRUE(out.notice);
    EXPECT_EQ(*out.notice, (Notice{"Forced mode failed", "Forced mode", MsgIcon::Error}));
    EXPECT_TRUE(out.refreshSources);
    EXPECT_EQ(inputs->GetPortType(1), 25);
}

// All outputs sends a single SWCH naming the input's wire address (3.2), and all off sends input
// 0. A refused switch leaves the routing unchanged but still reports routingChanged, together with
// the switch-failed notice.
TEST_F(SourceMenuDeviceTest, AllOutputsAndAllOffSwitchEveryOutput) {
    SourceMenuOutcome out = Run(2, cmd::kSwitchToAllOutputs);
    EXPECT_TRUE(out.routingChanged);
    EXPECT_FALSE(out.modelNotice);
    EXPECT_EQ(Routed(), (std::vector<int>{2, 2, 2}));
    out = Run(2, cmd::kSwitchOffAllOutputs);
    EXPECT_EQ(Routed(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SWCH,2,3.2>", "<SWCH,2,0>"}));

    m_sim.InjectFault(SimFault::Refuse, "SWCH");
    out = Run(0, cmd::kSwitchToAllOutputs);
    ASSERT_TRUE(out.modelNotice);
    EXPECT_EQ(*out.modelNotice, kMatrixSwitchFailed);
    EXPECT_TRUE(out.routingChanged) << "the grid repaints the unchanged routing";
    EXPECT_EQ(Routed(), (std::vector<int>{-1, -1, -1}));

    // An input outside the list switches nothing, not even everything off.
    m_sim.ClearRequests();
    out = Run(7, cmd::kSwitchToAllOutputs);
    EXPECT_FALSE(out.routingChanged);
    EXPECT_TRUE(Frames(m_sim).empty());
}

// Double input (SPTX) refreshes only when the device acknowledges. The second sub-port (SPMD)
// refreshes even when refused. The refused requests are still sent, so they appear in the frame
// list.
TEST_F(SourceMenuDeviceTest, DoubleInputRefreshesOnlyWhenAcknowledgedSecondSubportAlways) {
    EXPECT_TRUE(Run(0, cmd::kOpenDoubleInput).refreshSources);
    EXPECT_TRUE(Run(0, cmd::kCloseDoubleInput).refreshSources);
    m_sim.InjectFault(SimFault::Refuse, "SPTX");
    EXPECT_FALSE(Run(0, cmd::kOpenDoubleInput).refreshSources);

    EXPECT_TRUE(Run(2, cmd::kOpenSecondSubport).refreshSources);
    m_sim.InjectFault(SimFault::Refuse, "SPMD");
    EXPECT_TRUE(Run(2, cmd::kCloseSecondSubport).refreshSources);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<1X,SPTX,1,2>", "<1X,SPTX,0,2>", "<1X,SPTX,1,2>",
                                                       "<3.2X,SPMD,1>", "<3.2X,SPMD,0>"}));
}

TEST_F(SourceMenuDeviceTest, DialogAndRenameEntriesAreLeftToTheBar) {
    // Both entries only set flags for the bar to open its dialog or edit box, and nothing reaches
    // the device.
    const SourceMenuOutcome properties = Run(0, cmd::kSignalProperty);
    EXPECT_TRUE(properties.signalProperties);
    const SourceMenuOutcome rename = Run(0, cmd::kRenamePort);
    EXPECT_TRUE(rename.rename);
    EXPECT_FALSE(rename.signalProperties);
    EXPECT_TRUE(Frames(m_sim).empty());
}

// ---- Rename ----

TEST_F(SourceMenuDeviceTest, RenameAddsThePlaceAndStoresNameAndTypeUnderThePosition) {
    // The rename appends "(Port<place>)" to the typed text and asks the card type with GCTP. It
    // stores the name and the file's type text under the position, here "16" for device type 22.
    // GetStoredMatrixInputName finds the name again through that type.
    m_state->With([](SimInputState& s) { s.ports["3.2X"].type = 22; });
    EXPECT_EQ(RenameMatrixInput(*GetCommunicateManager(), *GetMatrixInputManager(), 2, "Camera"),
              MatrixRenameResult::Stored);
    EXPECT_EQ(GetMatrixInputManager()->GetPortName(2), "Camera(Port3.2)");
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<3.2X,GCTP>"}));
    const CSysConfManager names(CInputManager::PortNameFile());
    EXPECT_EQ(names.GetMatrixInPortName(2), "Camera(Port3.2)");
    EXPECT_EQ(names.GetMatrixInPortType(2), "16");
    EXPECT_EQ(GetMatrixInputManager()->GetStoredMatrixInputName(2, 22), "Camera(Port3.2)")
        << "the loader finds it again for a card of the same type";

    // The place goes after whatever was typed, a place typed already included.
    RenameMatrixInput(*GetCommunicateManager(), *GetMatrixInputManager(), 0, "Desk(Port1)");
    EXPECT_EQ(GetMatrixInputManager()->GetPortName(0), "Desk(Port1)(Port1)");
}

TEST_F(SourceMenuDeviceTest, RenameWithoutTheTypeKeepsTheFileAsItWas) {
    // With GCTP refused, the new name reaches the list only (ListOnly), and the port-name file
    // gets no entry for position 0.
    m_sim.InjectFault(SimFault::Refuse, "GCTP");
    EXPECT_EQ(RenameMatrixInput(*GetCommunicateManager(), *GetMatrixInputManager(), 0, "Desk"),
              MatrixRenameResult::ListOnly);
    EXPECT_EQ(GetMatrixInputManager()->GetPortName(0), "Desk(Port1)");
    EXPECT_EQ(CSysConfManager(CInputManager::PortNameFile()).GetMatrixInPortName(0), "");

    m_sim.ClearRequests();
    // Position 3 is past the list, so the rename gives nullopt without any request.
    EXPECT_EQ(RenameMatrixInput(*GetCommunicateManager(), *GetMatrixInputManager(), 3, "Nobody"),
              std::nullopt);
    EXPECT_TRUE(Frames(m_sim).empty());
}

} // namespace
} // namespace quorlen
