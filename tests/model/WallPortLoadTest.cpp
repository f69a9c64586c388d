// Loading the wall ports from a simulated chassis: slot maps, sub-ports, 4K boards, names, outputs, the
// inputs' status, the output-card table and the EDID upload.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "LoadTestSupport.h"
#include "base/SysConfManager.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "model/PortListBuilder.h"
#include "notices/HeldNotices.h"

namespace quorlen {
namespace {

// These helpers drive the simulated chassis behind the input and output managers. SetSlots and
// EditPort change what the next load reads, and FramesWith shows what was asked.
class WallPortLoadTest : public test::LoadTest {
protected:
    // The input and output slot maps are stored together under key 176. By default the output map
    // has one slot with the value 1.
    void SetSlots(std::vector<std::int32_t> inputs, std::vector<std::int32_t> outputs = {1}) {
        Chassis().Inputs().With([&](SimInputState& s) { s.slotMaps[176] = {inputs, outputs}; });
    }
    // The prefix is a port's wire name such as "5X" or "6.2X". operator[] creates a default port
    // when none exists yet, so a test can edit a sub-port that the simulator has never listed.
    void EditPort(const std::string& prefix, const std::function<void(SimInputPort&)>& edit) {
        Chassis().Inputs().With([&](SimInputState& s) { edit(s.ports[prefix]); });
    }
    // Returns the raw frames of one request code in the order they were sent, across every request
    // the simulator has recorded since its last clear.
    std::vector<std::string> FramesWith(const std::string& code) const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_chassis->Sim().Requests()) {
            if (r.code == code) {
                frames.push_back(r.bytes);
            }
        }
        return frames;
    }
    static std::vector<std::string> Names(const CInputManager& list) {
        std::vector<std::string> names;
        for (const tagBasePort& p : list.GetPorts()) {
            names.push_back(p.name);
        }
        return names;
    }
};

// Holds the fields one input record is expected to carry after a load that builds lists only.
struct RecordShape {
    int key;
    std::int32_t address;
    int level;
    int subIndex;
    int subSubIndex;
    int childCount;
    int cutFlag;
};

struct SlotMapCase {
    const char* name;
    std::vector<std::int32_t> slots;
    std::vector<RecordShape> records;
};

// A slot value of 0 leaves the position empty: position 2 of the first case has no record. A value
// of 1 or 2 gives a plain port, with cutFlag 1 or 0. The upper 16 bits give a sub-port code.
// Records come depth first with consecutive keys. In the second case, code 0x17 gives two
// sub-ports. Their sub-sub-port addresses carry 11 to 13 and 21 to 23 above the port number, which
// is the sub-port number times ten plus the sub-sub-port number.
TEST_F(WallPortLoadTest, SlotMapsBuildOneRecordPerPortSubPortAndSubSubPort) {
    const std::vector<SlotMapCase> cases = {
        {"plain, not cuttable, three sub-ports",
         {1, 0, 2, 0x30000},
         {{0, 1, 0, 0, 0, 0, 1},
          {1, 3, 0, 0, 0, 0, 0},
          {2, 4, 0, 0, 0, 3, 1},
          {3, 0x10004, 1, 0, 0, 0, 1},
          {4, 0x20004, 1, 1, 0, 0, 1},
          {5, 0x30004, 1, 2, 0, 0, 1}}},
        {"two sub-ports of three sub-sub-ports",
         {0, 0, 0, 0x170000},
         {{0, 4, 0, 0, 0, 2, 1},
          {1, 0x10004, 1, 0, 0, 3, 1},
          {2, 0x0B0004, 2, 0, 0, 0, 1},
          {3, 0x0C0004, 2, 0, 1, 0, 1},
          {4, 0x0D0004, 2, 0, 2, 0, 1},
          {5, 0x20004, 1, 1, 0, 3, 1},
          {6, 0x150004, 2, 1, 0, 0, 1},
          {7, 0x160004, 2, 1, 1, 0, 1},
          {8, 0x170004, 2, 1, 2, 0, 1}}},
    };
    for (const SlotMapCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetSlots(c.slots);
        // Each pass rebuilds the list from its slot map. The exact size check shows that no record
        // of the previous case is left over.
        ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);
        const std::vector<tagBasePort> ports = GetInputManager()->GetPorts();
        ASSERT_EQ(ports.size(), c.records.size());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            SCOPED_TRACE(i);
            const RecordShape& e = c.records[i];
            EXPECT_EQ(ports[i].key, e.key);
            EXPECT_EQ(ports[i].address, e.address);
            EXPECT_EQ(ports[i].addressLevel, e.level);
            EXPECT_EQ(ports[i].subIndex, e.subIndex);
            EXPECT_EQ(ports[i].subSubIndex, e.subSubIndex);
            EXPECT_EQ(ports[i].childCount, e.childCount);
            EXPECT_EQ(ports[i].cutFlag, e.cutFlag);
            // A build with no status refresh leaves every record at these placeholder values:
            // loaded, preview mode -1, port type 8 and timing member 255.
            EXPECT_EQ(ports[i].loadedFlag, 1);
            EXPECT_EQ(ports[i].previewMode, -1);
            EXPECT_EQ(ports[i].portType, 8);
            EXPECT_EQ(ports[i].timing.lastMember, 255);
        }
    }
}

// Default names join a card-type prefix with the port number, then ".n" for each level. Type 254
// and type 38 boards take the 4K name and display type from forcedType. On a type 38 board, the
// port and each sub-port decide separately.
TEST_F(WallPortLoadTest, DefaultNamesFollowTheCardTypeAndTheFourKModes) {
    struct NameCase {
        const char* name;
        std::vector<std::int32_t> slots;
        std::function<void()> device;
        std::vector<std::string> names;
        std::vector<int> displayTypes;
    };
    const std::vector<NameCase> cases = {
        {"HDMI port with sub-ports",
         {0, 0, 0, 0, 0x20000},
         [this] { EditPort("5X", [](SimInputPort& p) { p.type = 6; }); },
         {"HDMI Port5", "HDMI Port5.1", "HDMI Port5.2"},
         {6, 6, 6}},
        {"dual-mode board in DP mode",
         {0, 0, 0, 0, 0, 0, 1},
         [this] {
             EditPort("7X", [](SimInputPort& p) {
                 p.type = 254;
                 p.forcedType = 283;
             });
         },
         {"DP4K60Port7"},
         {9}},
        {"dual-mode board in HDMI mode",
         {0, 0, 0, 0, 0, 0, 1},
         [this] {
             EditPort("7X", [](SimInputPort& p) {
                 p.type = 254;
                 p.forcedType = 6;
             });
         },
         {"HDMI4K60Port7"},
         {22}},
        {"dual-channel 4K board decides port and sub-ports apart",
         {0, 0x20000},
         [this] {
             EditPort("2X", [](SimInputPort& p) {
                 p.type = 38;
                 p.forcedType = 26;
             });
             EditPort("2.1X", [](SimInputPort& p) { p.forcedType = 25; });
             EditPort("2.2X", [](SimInputPort& p) { p.forcedType = 7; });
         },
         {"HDMI4K60Port2", "DP4K60Port2.1", "HDMI4K60Port2.2"},
         {22, 9, 22}},
        {"sub-sub-ports of a DP board take the 4K form",
         {0, 0, 0, 0, 0, 0x0B0000},
         [this] { EditPort("6X", [](SimInputPort& p) { p.type = 9; }); },
         {"DP Port6", "DP Port6.1", "DP4K60Port6.1.1"},
         {9, 9, 9}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetSlots(c.slots);
        c.device();
        ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);
        EXPECT_EQ(Names(*GetInputManager()), c.names);
        std::vector<int> types;
        for (const tagBasePort& p : GetInputManager()->GetPorts()) {
            types.push_back(p.displayType);
        }
        EXPECT_EQ(types, c.displayTypes);
    }
    // The card type as reported stays with the port for the layer budget.
    EXPECT_EQ(GetInputManager()->GetBoardCode(0), 9);
}

TEST_F(WallPortLoadTest, FourByFourBoardDropsSubPortsWhoseSecondSubPortCannotBeRead) {
    // Sub-port code 44 puts four sub-ports of four sub-sub-ports on each of ports 5 and 6.
    constexpr std::int32_t kFourByFour = 44 << 16;
    // Port 5 (odd): sub-port 5.1 unreadable, so every later sub-port of port 5 is dropped. Port 6 (even):
    // only the unreadable sub-port itself loses its sub-sub-ports. Sub-port 6.3 reports its second
    // sub-port closed.
    SetSlots({0, 0, 0, 0, kFourByFour, kFourByFour, 1});
    // The device errs on the first two questions: those of 5.1 and, with 5.2 to 5.4 dropped, 6.1.
    Chassis().FailNth("GPMD", 1, SimFault::DeviceError);
    // Sub-port 6.2 is forced readable and 6.3 closed. Sub-port 6.4 keeps the simulator's default,
    // and the key gap from 13 to 18 shows that it kept four sub-sub-ports, keys 14 to 17.
    Chassis().FailNth("GPMD", 1, SimFault::DeviceError);
    EditPort("6.2X", [](SimInputPort& p) { p.secondSubport = 1; });
    EditPort("6.3X", [](SimInputPort& p) { p.secondSubport = 0; });
    ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);

    std::vector<std::pair<int, std::int32_t>> keysAndAddresses;
    for (const tagBasePort& p : GetInputManager()->GetPorts()) {
        // Only ports and sub-ports are compared. Sub-sub-port records then show up as gaps in the
        // keys: 6.2 took keys 8 to 11. Keys are assigned before records are dropped, which is why
        // 5.2 to 5.4 leave keys 2 to 4 unused.
        if (p.addressLevel < 2) {
            keysAndAddresses.emplace_back(p.key, p.address);
        }
    }
    const std::vector<std::pair<int, std::int32_t>> expected = {
        {0, 5}, {1, 0x10005}, // 5.2 to 5.4 took keys 2 to 4 and were dropped
        {5, 6}, {6, 0x10006}, {7, 0x20006}, {12, 0x30006}, {13, 0x40006}, {18, 7}};
    EXPECT_EQ(keysAndAddresses, expected);
    // GetSubPortCode takes a list index. Index 1 is sub-port 5.1, whose code is 0 because its read
    // failed. Sub-port 6.2 reports 4.
    EXPECT_EQ(GetInputManager()->GetSubPortCode(1), 0);
    EXPECT_EQ(GetInputManager()->GetSubPortCode(GetInputManager()->FindByAddress(0x10006)), 0);
    EXPECT_EQ(GetInputManager()->GetSubPortCode(GetInputManager()->FindByAddress(0x20006)), 4);
    EXPECT_EQ(GetInputManager()->GetSubPortCode(GetInputManager()->FindByAddress(0x30006)), 0);
}

TEST_F(WallPortLoadTest, PortThatReportsNoSubPortsIsLoadedPlain) {
    // Ports 4 and 12 both carry sub-port code 2 in the slot map.
    SetSlots({0, 0, 0, 0x20000, 0, 0, 0, 0, 0, 0, 0, 0x20000});
    Chassis().SetGptx("4X", "0,0");
    // Function 848 answers 0 for port 12, so port 12 is never asked GPTX, even though an answer is
    // set for it. The single GPTX frame goes to port 4, whose "0,0" answer loads it without
    // sub-ports.
    Chassis().EditPortFunctions([](SimPortFunctions& f) { f.answers[{"12X", 848}] = 0; });
    Chassis().SetGptx("12X", "0,0");
    ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);

    std::vector<std::int32_t> addresses;
    for (const tagBasePort& p : GetInputManager()->GetPorts()) {
        addresses.push_back(p.address);
    }
    // Port 12 does not offer the question, so the slot map stands for it.
    EXPECT_EQ(addresses, (std::vector<std::int32_t>{4, 12, 0x1000C, 0x2000C}));
    EXPECT_EQ(FramesWith("GPTX"), (std::vector<std::string>{"<4X,GPTX>"}));
}

// The name file stores each name with the card type it was given under. Port 1 still reports type
// 6, so its stored name is used. Port 2 now reports 9 instead of the stored 8, so it falls back to
// the default DP name.
TEST_F(WallPortLoadTest, StoredNamesApplyOnlyWhileTheCardTypeIsUnchanged) {
    SetSlots({1, 1});
    EditPort("1X", [](SimInputPort& p) { p.type = 6; });
    EditPort("2X", [](SimInputPort& p) { p.type = 9; });
    CSysConfManager names(CInputManager::PortNameFile());
    names.SetInPortName(0, "Camera(Port1)");
    names.SetPortType(0, "6");
    names.SetInPortName(1, "Desk(Port2)");
    names.SetPortType(1, "8"); // named when the card was DVI
    ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);
    EXPECT_EQ(Names(*GetInputManager()), (std::vector<std::string>{"Camera(Port1)", "DP Port2"}));
}

TEST_F(WallPortLoadTest, OutputsCarryFeaturesRotationColourAndNames) {
    // Outputs 1 to 3, then an output of the second kind at position 5.
    SetSlots({1}, {1, 1, 1, 0, 2});
    // Outputs 1 and 3 report feature bit 2 and output 2 reports none. Output 3 also has bit 4, and
    // with that bit its name becomes "Corrected output channel3", so the stored "Lobby" is not
    // used for it.
    Chassis().Inputs().With([](SimInputState& s) {
        s.features[1] = 2;
        s.features[2] = 0;
        s.features[3] = 2 | 4; // edge-blend corrected
        s.ports["1Y"].type = 8;
        s.ports["1Y"].rotationCapability = 3;
        for (const char* other : {"2Y", "3Y", "5Y"}) {
            s.ports[other].rotationCapability = 0;
        }
    });
    Chassis().Walls().With([](SimWallState& s) { s.portRotations["1Y"] = {"1", 270}; });
    Chassis().EditPortFunctions([](SimPortFunctions& f) {
        // Only 1Y answers function 816, so only output 1 reports colour support.
        f.answers.clear();
        f.answers[{"1Y", 816}] = 1;
    });
    CSysConfManager names(CInputManager::PortNameFile());
    names.SetOutPortName(1, "Stage");
    names.SetOutPortName(2, "Lobby");
    ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);

    const std::vector<tagBasePort> outputs = GetOutputManager()->GetPorts();
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_EQ(Names(*GetOutputManager()),
              (std::vector<std::string>{"Output1", "Stage", "Corrected output channel3", "Output5"}));
    // The fourth output keeps key 4, from slot position 5, rather than its list index 3. Its
    // address is 5, although its slot value is 2.
    EXPECT_EQ(outputs[3].key, 4);
    EXPECT_EQ(outputs[3].address, 5); // the second kind is kept with its plain number
    // Feature bit 2 maps to outputState 1 and no features to -1. Output 3's featureFlags are its 2
    // | 4, which is 6.
    EXPECT_EQ(outputs[0].outputState, 1);
    EXPECT_EQ(outputs[1].outputState, -1);
    EXPECT_EQ(outputs[2].featureFlags, 6);
    EXPECT_EQ(outputs[0].displayType, 8);
    EXPECT_EQ(outputs[0].rotationCapability, 3);
    // rotationAux 1 and rotation 270 come from the wall state's {"1", 270} entry for 1Y.
    EXPECT_EQ(outputs[0].rotationAux, 1);
    EXPECT_EQ(outputs[0].rotation, 270);
    EXPECT_EQ(outputs[1].rotation, 0);
    EXPECT_EQ(outputs[0].colorSupport, 1);
    EXPECT_EQ(outputs[1].colorSupport, 0);
    EXPECT_EQ(outputs[0].wallIndex, -1);
    // Only an output that can rotate is asked for its rotation.
    EXPECT_EQ(FramesWith("RRTN"), (std::vector<std::string>{"<1Y,RRTN>"}));
}

TEST_F(WallPortLoadTest, OutputCardTableComesFromTheOutputSlotMap) {
    // Outputs fill slot positions 4 to 8.
    SetSlots({1}, {0, 0, 0, 1, 1, 1, 1, 1});
    ASSERT_EQ(GetInputManager()->LoadFromDevice(Targets()), 1);
    const auto tables = m_view->Get().cardTables;
    ASSERT_EQ(tables.size(), 2u);
    // First from the output list, four outputs a card; then from the slot map.
    EXPECT_EQ(tables[0], (std::vector<tagOutputCardLayers>{{0, {4, 5, 6, 7}, 0}}));
    EXPECT_EQ(tables[1], (std::vector<tagOutputCardLayers>{{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 0}}));
    EXPECT_EQ(m_frame->Count("RefreshSourceTree"), 1);
    EXPECT_EQ(m_frame->Count("RefreshOutputList"), 1);
}

TEST_F(WallPortLoadTest, UnreadableSlotMapKeepsBothListsAndTellsTheOperator) {
    test::HeldNotices held;
    // Default lists give a known state that a failed load must leave untouched.
    GetInputManager()->InitDefaultPorts();
    GetOutputManager()->InitDefaultPorts();
    const auto inputsBefore = GetInputManager()->GetPorts();
    const auto outputsBefore = GetOutputManager()->GetPorts();
    // A failed GCMG read makes the whole load return 0 before either list is replaced.
    Chassis().FailNth("GCMG", 1);
    EXPECT_EQ(GetInputManager()->LoadFromDevice(Targets()), 0);
    EXPECT_EQ(GetInputManager()->GetPorts(), inputsBefore);
    EXPECT_EQ(GetOutputManager()->GetPorts(), outputsBefore);
    // The load asks for no box itself: it queues the notice for the user interface.
    EXPECT_TRUE(m_notifier->Texts().empty());
    // The notice waits in the held queue, which is why the notifier stayed empty.
    EXPECT_EQ(held.TakeTexts(),
              (std::vector<std::string>{"Input cards/ports initialization error! Ports isolated!"}));
}

// A slot map that names more ports than a chassis holds is refused before a single record is built or a
// port asked: four slots of the sub-port code 0xFFF9 would make 262,084 records. The lists stay as they
// were, the operator is told, and the load goes on.
TEST_F(WallPortLoadTest, SlotMapBeyondWhatAChassisHoldsIsRefusedAndTheLoadGoesOn) {
    // The shift is done on an unsigned value, so codes such as 0xFFFF can reach the top bit
    // without overflowing a signed shift.
    const auto code = [](std::int32_t c) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(c) << 16);
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> inputs;
        std::vector<std::int32_t> outputs;
        bool damaged;
        std::size_t records; // built when not damaged
    };
    // 90 ports of nine sub-ports of nine make 8,190 records, one more such port 8,281.
    const std::vector<std::int32_t> ninety(90, code(kMaxSubPortCode));
    // 91 ports of 91 records each make 8,281 records, one port's worth beyond the list limit.
    std::vector<std::int32_t> ninetyOne = ninety;
    ninetyOne.push_back(code(kMaxSubPortCode));
    const std::vector<Case> cases = {
        {"four slots of code 0xFFF9", std::vector<std::int32_t>(4, code(0xFFF9)), {1}, true, 0},
        {"code 0xFFFF", {1, code(0xFFFF)}, {1}, true, 0},
        {"the first code beyond nine of nine", {code(kMaxSubPortCode + 1)}, {1}, true, 0},
        {"more records than a list holds", ninetyOne, {1}, true, 0},
        {"nine sub-ports of nine", {code(kMaxSubPortCode)}, {1}, false, 91},
        {"the most records a list holds", ninety, {}, false, 8190},
    };
    // One holder collects for the whole loop. TakeTexts drains it after each case, so a case sees
    // only its own notice.
    test::HeldNotices held;
    const std::string damaged = NoticeText(kDamagedDeviceCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetInputManager()->InitDefaultPorts();
        GetOutputManager()->InitDefaultPorts();
        const auto inputsBefore = GetInputManager()->GetPorts();
        const auto outputsBefore = GetOutputManager()->GetPorts();
        SetSlots(c.inputs, c.outputs);
        m_chassis->Sim().ClearRequests();
        // The status refresh of eight thousand records is left out where the list is built.
        ASSERT_EQ(c.damaged ? GetInputManager()->LoadFromDevice(Targets())
                            : GetInputManager()->LoadInputPorts(),
                  1);
        if (c.damaged) {
            EXPECT_EQ(GetInputManager()->GetPorts(), inputsBefore);
            EXPECT_EQ(GetOutputManager()->GetPorts(), outputsBefore);
            // Checking GCTP and GPTX shows that the bound is checked before any port of the map is
            // asked.
            EXPECT_TRUE(FramesWith("GCTP").empty()) << "no port is asked";
            EXPECT_TRUE(FramesWith("GPTX").empty());
            EXPECT_EQ(held.TakeTexts(), std::vector<std::string>{damaged});
        } else {
            // One port of nine-of-nine makes 1 + 9 + 81 = 91 records, and 90 such ports make
            // 8,190.
            EXPECT_EQ(GetInputManager()->GetPorts().size(), c.records);
            EXPECT_TRUE(held.TakeTexts().empty());
        }
    }
}

// Lists longer than a chassis has ports do not fit in one reply of the link today; the bound holds
// whatever the link takes.
TEST(SlotMapBoundTest, ListsLongerThanAChassisHasPortsAreDamaged) {
    // kMaxSlotMapPorts entries are accepted on both lists at once. One more on either list alone
    // is enough to mark the map damaged.
    const std::vector<std::int32_t> longest(kMaxSlotMapPorts, 0);
    const std::vector<std::int32_t> longer(kMaxSlotMapPorts + 1, 0);
    EXPECT_FALSE(IsDamagedSlotMap(longest, longest, 1));
    EXPECT_TRUE(IsDamagedSlotMap(longer, {}, 1));
    EXPECT_TRUE(IsDamagedSlotMap({}, longer, 1));
}

// The full load ends in a status refresh that fills each port from the simulator. The logo values
// of port 1 are the simulator's defaults, since they are not set here.
TEST_F(WallPortLoadTest, StatusRefreshFillsSignalSwitchStreamAndLogoData) {
    SetSlots({1, 1, 1});
    EditPort("1X", [](SimInputPort& p) {
        p.signalState = 6;
        p.backup = {1, 5, 5, 5};
    });
    EditPort("2X", [](SimInputPort& p) {
        p.signalState = 10;
        // The detected values are read with the third as width, the fifth as height and the first
        // as refresh, which gives 1920x1080 at 50.
        p.detected = {50, 2640, 1920, 1125, 1080};
        // The backup {2, 7, 3, 1} maps to switch input 7, capability 2, mode 1 and parameter 3.
        p.backup = {2, 7, 3, 1};
        p.streamAddress = "rtsp://127.0.0.1/cam2";
    });
    // The third type read fails, which is the read for port 3.
    Chassis().FailNth("RPM3", 3); // port 3
    ASSERT_EQ(GetInputManager()->LoadFromDevice(Targets()), 1);
    const std::vector<tagBasePort> ports = GetInputManager()->GetPorts();
    ASSERT_EQ(ports.size(), 3u);

    EXPECT_EQ(ports[0].portType, 6);
    EXPECT_EQ(ports[0].switchInput, -1); // no switch modes offered
    EXPECT_EQ(ports[0].logoSupported, 1);
    EXPECT_EQ(ports[0].logoParams, (std::array<std::int32_t, 7>{1, 80, -1, 10, 20, 128, 64}));

    EXPECT_EQ(ports[1].portType, 10);
    EXPECT_EQ((std::array{ports[1].width, ports[1].height, ports[1].refresh}), (std::array{1920, 1080, 50}));
    EXPECT_EQ((std::array{ports[1].switchInput, ports[1].switchCapability, ports[1].switchMode,
                          ports[1].switchParam}),
              (std::array{7, 2, 1, 3}));
    EXPECT_EQ(ports[1].rtspText, "rtsp://127.0.0.1/cam2");
    EXPECT_EQ(ports[1].logoSupported, 0);

    // A port whose type cannot be read is isolated and asked nothing further.
    EXPECT_EQ(ports[2].portType, 255);
    EXPECT_EQ(ports[2].width, 0);
    // GETR, RBKP and RIIP are each sent once for ports 1 and 2 only, never for the isolated port
    // 3.
    for (const char* code : {"GETR", "RBKP", "RIIP"}) {
        EXPECT_EQ(FramesWith(code).size(), 2u) << code;
    }
}

TEST_F(WallPortLoadTest, LostLinkDuringTheStatusRefreshFailsTheLoad) {
    SetSlots({1, 1, 1});
    // The link closes at the second RBKP, during port 2.
    Chassis().FailNth("RBKP", 2, SimFault::CloseConnection);
    EXPECT_EQ(GetInputManager()->LoadFromDevice(Targets()), 0);
    // RIIP was sent only for port 1, so the refresh stopped at the closed link. Since no card
    // table was sent, the view is not told about a half-finished load.
    EXPECT_TRUE(FramesWith("RIIP").size() == 1u);
    EXPECT_TRUE(m_view->Get().cardTables.empty());
}

TEST_F(WallPortLoadTest, OnePortRefreshReadsTypeAndSignal) {
    SetSlots({1, 1});
    ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);
    EditPort("2X", [](SimInputPort& p) {
        p.signalState = 3;
        p.detected = {30, 2200, 1280, 750, 720};
    });
    // The argument is a 0-based list index: index 2 is past the two ports and returns 0. Index 1
    // is port 2, whose new type and resolution the refresh reads back.
    EXPECT_EQ(GetInputManager()->RefreshPortStatus(2), 0);
    EXPECT_EQ(GetInputManager()->RefreshPortStatus(1), 1);
    EXPECT_EQ(GetInputManager()->GetPortType(1), 3);
    int width = 0, height = 0, refresh = 0;
    GetInputManager()->GetResolution(1, width, height, refresh);
    EXPECT_EQ((std::array{width, height, refresh}), (std::array{1280, 720, 30}));
}

// The chooser is process-wide and Choose's lambda captures this fixture, so TearDown clears it
// before later tests run.
class EdidUploadTest : public WallPortLoadTest {
protected:
    void SetUp() override {
        WallPortLoadTest::SetUp();
        SetSlots({1, 1});
        ASSERT_EQ(GetInputManager()->LoadInputPorts(), 1);
        // The load's requests are cleared, so each test sees only the upload's frames.
        Sim().ClearRequests();
    }
    void TearDown() override {
        CInputManager::SetEdidFileChooser({});
        WallPortLoadTest::TearDown();
    }
    void Choose(std::optional<std::filesystem::path> file) {
        // Records the dialog request it is shown and returns the given file, or nullopt, which
        // acts like a cancel.
        CInputManager::SetEdidFileChooser([this, file](const CInputManager::FileDialogRequest& request) {
            m_request = request;
            return file;
        });
    }
    std::filesystem::path WriteEdid(std::size_t size) {
        // All bytes are 0x10 except a leading 0xFF. Sent as signed values, that is -1 followed by
        // 16s.
        std::string bytes(size, '\x10');
        bytes[0] = '\xFF';
        const auto path = m_home.Root() / "edid.dat";
        test::WriteBytes(path, bytes);
        return path;
    }
    // The update as a menu runs it: the file read first, then sent when there is one.
    static EdidOutcome Update(int index) {
        // PrepareEdid either ends early with an outcome or yields the data for SendEdid.
        const auto upload = GetInputManager()->PrepareEdid(index);
        if (const auto* outcome = std::get_if<EdidOutcome>(&upload)) {
            return *outcome;
        }
        return CInputManager::SendEdid(*GetCommunicateManager(), std::get<EdidUpload>(upload));
    }
    CInputManager::FileDialogRequest m_request;
};

TEST_F(EdidUploadTest, FileIsSentAsSignedBytesPaddedToAFullBlock) {
    Choose(WriteEdid(200));
    // List index 1 is the second input, so the frame goes to "2X".
    EXPECT_EQ(Update(1), EdidOutcome::Updated);
    EXPECT_EQ(m_request.defaultExtension, ".dat");
    EXPECT_EQ(m_request.defaultName, "edid");
    EXPECT_EQ(m_request.filter, "dat File(*.dat)|*.dat|All Files (*.*)|*.*|");

    const auto frames = FramesWith("WEDI");
    ASSERT_EQ(frames.size(), 1u);
    std::string expected = "<2X,WEDI,-1";
    // The 200 file bytes fill values 0 to 199. Values 200 to 255 are padded with 0 up to 256.
    for (int i = 1; i < 256; ++i) {
        expected += i < 200 ? ",16" : ",0";
    }
    EXPECT_EQ(frames[0], expected + ">");
    EXPECT_EQ(test::NoticeTexts({*NoticeOf(EdidOutcome::Updated)}),
              (std::vector<std::string>{"Update success!"}));
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(EdidUploadTest, BadFilesAndRefusalsAreReported) {
    struct Case {
        const char* name;
        std::optional<std::size_t> size; // nothing: the file does not exist
        bool refuse;
        std::string message;
        std::size_t valuesSent;
    };
    const std::vector<Case> cases = {
        {"missing file", std::nullopt, false, "Failed opening EDID file!", 0},
        {"too short", 127, false, "File length incorrect, should be 128 or 256 bytes!", 0},
        {"too long", 257, false, "File length incorrect, should be 128 or 256 bytes!", 0},
        {"refused", 128, true, "Update failed!", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_notifier->Clear();
        Sim().ClearRequests();
        Choose(c.size ? WriteEdid(*c.size) : m_home.Root() / "missing.dat");
        if (c.refuse) {
            Chassis().FailNth("WEDI", 1);
        }
        const EdidOutcome outcome = Update(0);
        ASSERT_TRUE(NoticeOf(outcome));
        EXPECT_EQ(test::NoticeTexts({*NoticeOf(outcome)}), (std::vector<std::string>{c.message}));
        EXPECT_EQ(NoticeOf(outcome)->icon, MsgIcon::Error);
        EXPECT_TRUE(m_notifier->Texts().empty());
        const auto frames = FramesWith("WEDI");
        // valuesSent only decides whether one WEDI frame should have gone out.
        EXPECT_EQ(frames.size(), c.valuesSent == 0 ? 0u : 1u);
    }
}

TEST_F(EdidUploadTest, CancelSendsNothing) {
    Choose(std::nullopt);
    EXPECT_EQ(Update(0), EdidOutcome::NotSent);
    CInputManager::SetEdidFileChooser({});
    EXPECT_EQ(Update(0), EdidOutcome::NotSent);
    // Index 5 names no input, so no chooser is asked and nothing is sent.
    EXPECT_EQ(Update(5), EdidOutcome::NotSent); // no such input
    EXPECT_FALSE(NoticeOf(EdidOutcome::NotSent));
    EXPECT_EQ(Sim().RequestCount(), 0u);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(WallPortLoadTest, AudioValueIsTheSecondOfExactlyTwoValues) {
    Chassis().EditPortFunctions([](SimPortFunctions& f) {
        f.answers[{"1X", 832}] = 7;
        f.answers[{"2X", 832}] = 0;
    });
    // Function 832's answer is the value returned. An answer of 0 and a failed GFNS both give 0,
    // so the caller cannot tell them apart.
    EXPECT_EQ(CInputManager::QueryPortAudioValue(test::Context().Link(), "1X"), 7);
    EXPECT_EQ(CInputManager::QueryPortAudioValue(test::Context().Link(), "2X"), 0);
    Chassis().FailNth("GFNS", 1);
    EXPECT_EQ(CInputManager::QueryPortAudioValue(test::Context().Link(), "1X"), 0);
}

} // namespace
} // namespace quorlen
