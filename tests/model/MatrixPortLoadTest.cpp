// Loading the matrix ports from a simulated chassis: dual-channel inputs, outputs of the second kind, the
// status refresh with its dropped ports, and the audio state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadTestSupport.h"
#include "base/SysConfManager.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "notices/HeldNotices.h"

namespace quorlen {
namespace {

// Every test here starts from the chassis set up by LoadTest, with the fixed pauses at zero and
// the link already connected, so requests recorded after a ClearRequests come only from the call
// under test.
class MatrixPortLoadTest : public test::LoadTest {
protected:
    // Replaces the slot map under key 160, one value per port position. In these tests a value of
    // 0 leaves that position without a record, and a value shifted by 16 gives that port as many
    // sub-ports as the shifted number. Outputs default to one port.
    void SetSlots(std::vector<std::int32_t> inputs, std::vector<std::int32_t> outputs = {1}) {
        Chassis().Inputs().With([&](SimInputState& s) { s.slotMaps[160] = {inputs, outputs}; });
    }
    // Collects, in sending order, the port prefixes of every recorded request with the given code.
    // The tests compare these lists to see which ports were asked and which were skipped.
    std::vector<std::string> PrefixesOf(const std::string& code) const {
        std::vector<std::string> prefixes;
        for (const SimRequest& r : m_chassis->Sim().Requests()) {
            if (r.code == code) {
                prefixes.push_back(r.prefix);
            }
        }
        return prefixes;
    }
};

TEST_F(MatrixPortLoadTest, DualChannelPortGetsItsTwoChannels) {
    // Slot value 2 makes port 1 dual-channel and slot value 1 makes port 2 plain, so the load
    // gives 1 + 2 channel records + 1 = 4 records.
    SetSlots({2, 1});
    ASSERT_EQ(GetMatrixInputManager()->LoadMatrixFromDevice(), 1);
    const std::vector<tagBasePort> ports = GetMatrixInputManager()->GetPorts();
    ASSERT_EQ(ports.size(), 4u);
    struct Shape {
        int key;
        std::int32_t address;
        int childCount;
        int level;
        int subIndex;
        int dualChannel;
        const char* name;
    };
    // The channel records carry their index above the low half-word: Port1.1 is 0x10001 and
    // Port1.2 is 0x20001. They hang at level 1 under a parent whose childCount is 2, and the plain
    // port resets dualChannel to 0.
    const std::vector<Shape> expected = {{0, 1, 2, 0, 0, 1, "HDMI Port1"},
                                         {1, 0x10001, 0, 1, 1, 1, "HDMI Port1.1"},
                                         {2, 0x20001, 0, 1, 2, 1, "HDMI Port1.2"},
                                         {3, 2, 0, 0, 0, 0, "IP Port2"}};
    for (std::size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ports[i].key, expected[i].key);
        EXPECT_EQ(ports[i].address, expected[i].address);
        EXPECT_EQ(ports[i].childCount, expected[i].childCount);
        EXPECT_EQ(ports[i].addressLevel, expected[i].level);
        EXPECT_EQ(ports[i].subIndex, expected[i].subIndex);
        EXPECT_EQ(ports[i].dualChannel, expected[i].dualChannel);
        EXPECT_EQ(ports[i].name, expected[i].name);
        // Matrix records are not marked as wall inputs.
        EXPECT_EQ(ports[i].loadedFlag, 0);
        EXPECT_EQ(ports[i].previewMode, 0);
    }
    // One card-type question per port, not per channel.
    EXPECT_EQ(PrefixesOf("GCTP"), (std::vector<std::string>{"1X", "2X", "1Y"}));
}

TEST_F(MatrixPortLoadTest, OutputsKeepTheMarkerOfTheSecondKind) {
    // Output slot 3 is 0, so the list holds three records. Their keys follow slot positions (0, 1,
    // 3), and key 2 is not reused. Slot value 2 on output 2 gives the address 0xFF0002.
    SetSlots({1}, {1, 2, 0, 1});
    // A stored output name is written before the load, and the names checked below show that the
    // load ignores it.
    CSysConfManager(CInputManager::PortNameFile()).SetMatrixOutPortName(0, "Projector");
    ASSERT_EQ(GetMatrixInputManager()->LoadMatrixFromDevice(), 1);
    const std::vector<tagBasePort> outputs = GetMatrixOutputManager()->GetPorts();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ((std::vector<std::int32_t>{outputs[0].address, outputs[1].address, outputs[2].address}),
              (std::vector<std::int32_t>{1, 0xFF0002, 4}));
    EXPECT_EQ((std::vector<int>{outputs[0].key, outputs[1].key, outputs[2].key}),
              (std::vector<int>{0, 1, 3}));
    // The switching page names matrix outputs; the load does not.
    EXPECT_EQ((std::vector<std::string>{outputs[0].name, outputs[1].name, outputs[2].name}),
              (std::vector<std::string>{"Output1", "Output2", "Output4"}));
    for (const tagBasePort& o : outputs) {
        EXPECT_EQ(o.routedInput, -1);
        EXPECT_EQ(o.portType, 8);
    }
    EXPECT_EQ(PrefixesOf("GCTP"), (std::vector<std::string>{"1X", "1Y", "2Y", "4Y"}));
}

TEST_F(MatrixPortLoadTest, StoredMatrixNamesAndDualModeBoards) {
    // Port 3 gets two sub-ports, so five records in all.
    SetSlots({1, 1, 0x20000});
    Chassis().Inputs().With([](SimInputState& s) {
        s.ports["1X"].type = 6;
        s.ports["2X"].type = 254;
        s.ports["2X"].forcedType = 539;
        s.ports["3X"].type = 38; // the matrix does not resolve dual-channel 4K boards
    });
    // Only the matrix-specific name and type apply. Port 1 shows its stored matrix name, while
    // port 2 ignores its wall name and takes a generated name.
    CSysConfManager names(CInputManager::PortNameFile());
    names.SetMatrixInPortName(0, "Camera(Port1)");
    names.SetMatrixInPortType(0, "6");
    names.SetInPortName(1, "Wall name(Port2)"); // a wall name is not a matrix name
    names.SetPortType(1, "9");
    ASSERT_EQ(GetMatrixInputManager()->LoadMatrixPorts(), 1);
    std::vector<std::string> got;
    for (const tagBasePort& p : GetMatrixInputManager()->GetPorts()) {
        got.push_back(p.name);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"Camera(Port1)", "DP4K60Port2", "HDMI4K60 Port3",
                                             "HDMI4K60 Port3.1", "HDMI4K60 Port3.2"}));
    // Index 3 is the Port3.1 child, which carries the board type 38 set on port 3.
    EXPECT_EQ(GetMatrixInputManager()->GetDisplayType(3), 38);
}

TEST_F(MatrixPortLoadTest, UnreadablePortTypeSkipsItsPortOnOddPortsAndItsAddressOnEvenOnes) {
    // Ports 3 and 4 each have two sub-ports; the type of both ports cannot be read.
    SetSlots({0, 0, 0x20000, 0x20000, 1});
    ASSERT_EQ(GetMatrixInputManager()->LoadMatrixPorts(), 1);
    Sim().ClearRequests();
    // Two failures are armed for RPM3. The request list below shows that the port-level reads of
    // 3X and 4X are the ones that fail.
    Chassis().FailNth("RPM3", 1);
    Chassis().FailNth("RPM3", 1);
    EXPECT_EQ(GetMatrixInputManager()->RefreshMatrixStatus(), 1);
    // Port 3 failed, so 3.1X and 3.2X are never asked. Port 4 failed too, but its sub-ports are
    // still asked.
    EXPECT_EQ(PrefixesOf("RPM3"), (std::vector<std::string>{"3X", "4X", "4.1X", "4.2X", "5X"}));
    std::vector<int> types;
    for (const tagBasePort& p : GetMatrixInputManager()->GetPorts()) {
        types.push_back(p.portType);
    }
    // Records not asked keep the type the load gave them.
    EXPECT_EQ(types, (std::vector<int>{255, 8, 8, 255, 6, 6, 9}));
}

TEST_F(MatrixPortLoadTest, RefreshReadsSignalAndAudioStateAndClearsStreamText) {
    SetSlots({1, 1});
    ASSERT_EQ(GetMatrixInputManager()->LoadMatrixPorts(), 1);
    // Stream text left over from before must be cleared by the refresh.
    GetMatrixInputManager()->SetRtspAddress(0, "rtsp://left.over/");
    Chassis().EditPortFunctions([](SimPortFunctions& f) {
        f.answers[{"1X", 832}] = 1;
        f.answers[{"2X", 832}] = 0;
    });
    // From the five detected values the refresh takes the first as refresh (25), the third as
    // width (720) and the fifth as height (576). The second and fourth values are not read.
    Chassis().Inputs().With([](SimInputState& s) { s.ports["2X"].detected = {25, 864, 720, 625, 576}; });
    EXPECT_EQ(GetMatrixInputManager()->RefreshMatrixStatus(), 1);
    const std::vector<tagBasePort> ports = GetMatrixInputManager()->GetPorts();
    EXPECT_EQ(ports[0].rtspText, "");
    EXPECT_EQ(ports[0].audioSupport, 0);
    EXPECT_EQ(ports[0].audioValue, 1);
    EXPECT_EQ(ports[1].audioSupport, -1);
    EXPECT_EQ(ports[1].audioValue, 0);
    EXPECT_EQ((std::array{ports[1].width, ports[1].height, ports[1].refresh}), (std::array{720, 576, 25}));
}

TEST_F(MatrixPortLoadTest, RefreshOfTheOfflineListLeavesTheFourWayParentToItsChildren) {
    // The offline default list is refreshed without any load from the device.
    GetMatrixInputManager()->InitDefaultMatrixPorts();
    EXPECT_EQ(GetMatrixInputManager()->RefreshMatrixStatus(), 1);
    // The parent at address 12 keeps type 0 and is never asked, while its child 12.1X is asked
    // once. The total of 23 pins down how many reads the whole default list makes.
    const int parent = GetMatrixInputManager()->FindByAddress(12);
    EXPECT_EQ(GetMatrixInputManager()->GetPortType(parent), 0);
    const auto asked = PrefixesOf("RPM3");
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "12X"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "12.1X"), 1);
    EXPECT_EQ(asked.size(), 23u);
}

TEST_F(MatrixPortLoadTest, LoadKeepsTheWallCanvasSelectionAndFailsOnlyOnTheSlotMap) {
    test::HeldNotices held;
    std::vector<std::int32_t> selected;
    // The sink records any selection the load pushes to the wall canvas. The first load must push
    // none.
    CInputManager::SetSelectedSourceSink([&](std::int32_t address) { selected.push_back(address); });
    SetSlots({0, 1});
    ASSERT_EQ(GetMatrixInputManager()->LoadMatrixFromDevice(), 1);
    EXPECT_TRUE(selected.empty());

    const auto before = GetMatrixInputManager()->GetPorts();
    // Only the slot-map request fails: the load returns 0 and leaves the earlier ports as they
    // were.
    Chassis().FailNth("GCMG", 1);
    EXPECT_EQ(GetMatrixInputManager()->LoadMatrixFromDevice(), 0);
    EXPECT_EQ(GetMatrixInputManager()->GetPorts(), before);
    // The error is held, not sent through the recording notifier, so it shows up only in the held
    // texts.
    EXPECT_TRUE(m_notifier->Texts().empty());
    EXPECT_EQ(held.TakeTexts(),
              (std::vector<std::string>{"Input cards/ports initialization error! Ports isolated!"}));
    // The sink is static, so it is cleared here to keep it out of later tests.
    CInputManager::SetSelectedSourceSink({});
}

// The matrix slot map is bounded as the wall's: a damaged one leaves both lists, is told of, and the load
// goes on. Its dual-channel ports count three records each.
TEST_F(MatrixPortLoadTest, SlotMapBeyondWhatAChassisHoldsIsRefusedAndTheLoadGoesOn) {
    // Ninety ports of nine sub-ports of nine make 8,190 records.
    std::vector<std::int32_t> withPlain(90, static_cast<std::int32_t>(kMaxSubPortCode) << 16);
    // Adding one plain port gives 8,190 + 1 = 8,191 records, which is accepted. Adding one
    // dual-channel port gives 8,190 + 3 = 8,193, which is refused.
    std::vector<std::int32_t> withDual = withPlain;
    withPlain.push_back(1);
    withDual.push_back(2);
    const struct {
        const char* name;
        std::vector<std::int32_t> inputs;
        bool damaged;
        std::size_t records;
    } cases[] = {
        {"code 0xFFF9", {1, static_cast<std::int32_t>(0xFFF90000u)}, true, 0},
        {"a dual-channel port past the most records", withDual, true, 0},
        {"a plain port to the most records but one", withPlain, false, 8191},
    };
    test::HeldNotices held;
    const std::string damaged = NoticeText(kDamagedDeviceCount);
    // Each case first loads a single good port, so `before` is a known list that a refused map
    // must leave in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSlots({1});
        ASSERT_EQ(GetMatrixInputManager()->LoadMatrixFromDevice(), 1);
        const auto before = GetMatrixInputManager()->GetPorts();
        SetSlots(c.inputs);
        m_chassis->Sim().ClearRequests();
        // Refused maps still return 1, since the load goes on past the damaged count.
        ASSERT_EQ(c.damaged ? GetMatrixInputManager()->LoadMatrixFromDevice()
                            : GetMatrixInputManager()->LoadMatrixPorts(),
                  1);
        if (c.damaged) {
            EXPECT_EQ(GetMatrixInputManager()->GetPorts(), before);
            // A refused map stops before any port is asked its card type.
            EXPECT_TRUE(PrefixesOf("GCTP").empty()) << "no port is asked";
            EXPECT_EQ(held.TakeTexts(), std::vector<std::string>{damaged});
        } else {
            EXPECT_EQ(GetMatrixInputManager()->GetPorts().size(), c.records);
            EXPECT_TRUE(held.TakeTexts().empty());
        }
    }
}

} // namespace
} // namespace quorlen
