// Card inventory, wall sync status and chassis panel model, read from a simulated chassis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "model/CtrlCard.h"
#include "model/DeviceCounts.h"
#include "model/MachinePanelTool.h"
#include "model/WallSyncStatus.h"
#include "notices/HeldNotices.h"

namespace quorlen {
namespace {

// Each test starts with the identity handlers installed on `m_sim` and the link connected, so
// every request the model classes send is answered from `m_identity`. Tests edit `m_identity` to
// shape the replies and override single codes with `m_sim.On`.
class ChassisTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Handlers go in before `Connect`, so requests sent from the moment of connecting already
        // get replies built from `m_identity`.
        InstallIdentityHandlers(m_sim, m_identity);
        Connect(m_sim);
    }

    // Collects the raw frame of every recorded request with this code, in recorded order, so a
    // test can compare a whole sequence. For example, after reading a 2 x 10 chassis,
    // `Requested("RSMG")` holds "<RSMG,1>" through "<RSMG,20>".
    std::vector<std::string> Requested(const std::string& code) const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            if (r.code == code) {
                frames.push_back(r.bytes);
            }
        }
        return frames;
    }

    // The state the identity handlers answer from: rows, columns, slots, functions, wall sync
    // values, chassis code and orientation.
    SimIdentityState m_identity;
    // Declared after `m_identity`, so the simulator is destroyed before the state its handlers
    // read.
    DeviceSimulator m_sim;
};

// Types 1 to 6 each select their own list and 255 selects the unknown list. Any other value, here
// 0, 7 and -1, yields `kListCount`, and a slot of such a type joins no list in the inventory
// below.
TEST(CardInventory, SlotTypesSelectTheirList) {
    const struct {
        std::int32_t type;
        CCtrlCard::CardList list;
    } cases[] = {
        {3, CCtrlCard::kSystem},     {1, CCtrlCard::kInput},     {2, CCtrlCard::kOutput},
        {5, CCtrlCard::kPreview},    {6, CCtrlCard::k3dSync},    {4, CCtrlCard::kAux},
        {255, CCtrlCard::kUnknown},  {0, CCtrlCard::kListCount}, {7, CCtrlCard::kListCount},
        {-1, CCtrlCard::kListCount},
    };
    for (const auto& c : cases) {
        // Streaming the type names the failing row of the table.
        EXPECT_EQ(CCtrlCard::ListOfSlotType(c.type), c.list) << c.type;
    }
}

// A 2 x 10 chassis has 20 slots, and each is asked once, from 1 to 20, after a single GBMG. Each
// list is then ordered by card info before slot. The inputs 0x7001 at slot 7 and 0x7001 at slot 15
// therefore come before 0x7002 at slot 3, even though slot 3 was read first.
TEST_F(ChassisTest, InventoryAsksEverySlotInOrderAndSortsEachListByCardInfo) {
    m_identity.Edit([](SimIdentity& d) {
        d.rows = 2;
        d.columns = 10;
        // Each entry is slot number to {type, card info, third value}. The inventory does not keep
        // the third value: the slot number fills the third field of `BSAECARDINFO`.
        d.slots = {{1, {3, 0x5802, 0}},  {3, {1, 0x7002, 0}},  {7, {1, 0x7001, 0}},  {8, {2, 0x7211, 0}},
                   {9, {0, 0x1234, 0}},  {10, {7, 0x1234, 0}}, {11, {5, 0x7401, 0}}, {12, {6, 0x7481, 0}},
                   {13, {4, 0x7801, 0}}, {14, {255, 9, 0}},    {15, {1, 0x7001, 0}}};
    });
    CCtrlCard cards;
    // `Refresh` returns 1 only when every slot was read.
    EXPECT_EQ(cards.Refresh(test::Context().Link()), 1);

    std::vector<std::string> expected;
    for (int slot = 1; slot <= 20; ++slot) {
        expected.push_back("<RSMG," + std::to_string(slot) + ">");
    }
    EXPECT_EQ(Requested("RSMG"), expected);
    EXPECT_EQ(Requested("GBMG"), std::vector<std::string>{"<GBMG>"});

    // Asserted, not just expected, because the indexed reads below would compare against the wrong
    // records if the count differed.
    ASSERT_EQ(cards.GetInputCardCount(), 3);
    EXPECT_EQ(cards.GetInputCardAt(0), (BSAECARDINFO{1, 0x7001, 7}));
    EXPECT_EQ(cards.GetInputCardAt(1), (BSAECARDINFO{1, 0x7001, 15}));
    EXPECT_EQ(cards.GetInputCardAt(2), (BSAECARDINFO{1, 0x7002, 3}));
    // Any index outside 0 to count - 1, including a negative one, yields a default-constructed
    // record instead of failing.
    EXPECT_EQ(cards.GetInputCardAt(3), BSAECARDINFO{}) << "index equal to the count";
    EXPECT_EQ(cards.GetInputCardAt(-1), BSAECARDINFO{});
    EXPECT_EQ(cards.GetSystemCardCount(), 1);
    EXPECT_EQ(cards.GetSystemCardAt(0), (BSAECARDINFO{3, 0x5802, 1}));
    EXPECT_EQ(cards.GetOutputCardCount(), 1);
    EXPECT_EQ(cards.GetOutputCardAt(0).slot, 8);
    EXPECT_EQ(cards.GetPreviewCardAt(0).slot, 11);
    EXPECT_EQ(cards.Get3dSyncCardAt(0).slot, 12);
    EXPECT_EQ(cards.GetAuxCardAt(0).slot, 13);
    EXPECT_EQ(cards.GetUnknownCardCount(), 1);
    EXPECT_EQ(cards.GetUnknownCardAt(0).slot, 14);
    // Slots of type 0 and 7 are in no list: 3 + 1 + 1 + 1 + 1 + 1 + 1 cards in all.
    EXPECT_EQ(cards.GetPreviewCardAt(1), BSAECARDINFO{});
}

// An error reply at slot 5 makes `Refresh` return 0 and ends the scan. Slots 1 to 5 are asked,
// slot 6 onward never is, and the cards already found remain in their lists.
TEST_F(ChassisTest, InventoryStopsAtTheFirstSlotThatCannotBeRead) {
    m_identity.Edit([](SimIdentity& d) {
        d.rows = 1;
        d.columns = 8;
    });
    // Slot 2 holds card info 0x7002, slot 3 0x7001; slot 5 cannot be read.
    m_sim.On("RSMG", [](const SimRequest& r) -> std::optional<std::string> {
        // The slot number arrives as text, as the first argument of the request.
        const std::string slot = r.args.at(0);
        if (slot == "5") {
            return "<RSMG,RTER,3>";
        }
        // The reply fields after the slot are type and card info in decimal. Slots other than 2
        // and 3 answer type 0, which joins no list.
        const std::string card = slot == "2" ? "1,28674" : slot == "3" ? "1,28673" : "0,0";
        return "<RSMG," + slot + "," + card + ">";
    });
    CCtrlCard cards;
    EXPECT_EQ(cards.Refresh(test::Context().Link()), 0);
    EXPECT_EQ(Requested("RSMG").size(), 5u) << "nothing is asked after the failed slot";
    ASSERT_EQ(cards.GetInputCardCount(), 2);
    // Sorting by card info would put slot 3 (0x7001) first. Slot 2 staying first shows that the
    // sort runs only after a complete scan.
    EXPECT_EQ(cards.GetInputCardAt(0).slot, 2) << "cards found so far stay, unsorted";
    EXPECT_EQ(cards.GetInputCardAt(1).slot, 3);
}

// A chassis with zero columns, zero rows or negative rows asks no slot and `Refresh` returns 0. A
// list filled by an earlier refresh of the same object is still cleared. A failing GBMG also makes
// `Refresh` return 0.
TEST_F(ChassisTest, InventoryOfAChassisWithoutSlotsIsEmpty) {
    CCtrlCard cards;
    // The first refresh uses the default grid with an input card in slot 1, so the later rounds
    // have a non-empty list to clear.
    m_identity.Edit([](SimIdentity& d) { d.slots = {{1, {1, 0x7001, 0}}}; });
    ASSERT_EQ(cards.Refresh(test::Context().Link()), 1);
    ASSERT_EQ(cards.GetInputCardCount(), 1);

    for (const auto& [rows, columns] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{-1, 4}}) {
        // The init-captures copy the structured bindings into the lambda by value.
        m_identity.Edit([rows = rows, columns = columns](SimIdentity& d) {
            d.rows = rows;
            d.columns = columns;
        });
        // Cleared each round, so `Requested` sees only this round's slot reads.
        m_sim.ClearRequests();
        EXPECT_EQ(cards.Refresh(test::Context().Link()), 0);
        EXPECT_TRUE(Requested("RSMG").empty());
        EXPECT_EQ(cards.GetInputCardCount(), 0) << "the lists are emptied first";
    }
    m_sim.InjectFault(SimFault::DeviceError, "GBMG");
    EXPECT_EQ(cards.Refresh(test::Context().Link()), 0);
}

// Function 784 answering 1 marks wall sync as supported. After one GFNS, walls 1 to 6 are each
// asked with RRPE, and the reply for wall n is stored at index n - 1. A failed read leaves 0 for
// that wall and does not stop the reads of the remaining walls.
TEST_F(ChassisTest, WallSyncStatusPerWall) {
    m_identity.Edit([](SimIdentity& d) {
        d.functions[784] = 1;
        d.wallSync = {4, 1, 0, 5, 0, 2};
    });
    CWallSyncStatus status;
    m_sim.InjectFault(SimFault::DeviceError, "RRPE"); // wall 0's read fails: 0
    status.Refresh(*GetCommunicateManager());
    EXPECT_EQ(status.IsSupported(), 1);
    // Support is checked first, with a single GFNS for function 784.
    EXPECT_EQ(Requested("GFNS"), std::vector<std::string>{"<GFNS,784>"});
    // Walls are numbered from 1 on the link, so status index 0 is requested as "<RRPE,1>".
    EXPECT_EQ(Requested("RRPE"), (std::vector<std::string>{"<RRPE,1>", "<RRPE,2>", "<RRPE,3>", "<RRPE,4>",
                                                           "<RRPE,5>", "<RRPE,6>"}));
    const int expected[] = {0, 1, 0, 5, 0, 2};
    for (int wall = 0; wall < 6; ++wall) {
        EXPECT_EQ(status.GetStatus(wall), expected[wall]) << wall;
    }
    // Indexes outside 0 to 5 read as 0.
    EXPECT_EQ(status.GetStatus(6), 0);
    EXPECT_EQ(status.GetStatus(-1), 0);

    // A device without the function: nothing per wall.
    m_identity.Edit([](SimIdentity& d) { d.functions[784] = 2; });
    m_sim.ClearRequests();
    status.Refresh(*GetCommunicateManager());
    EXPECT_EQ(status.IsSupported(), 0);
    // An unsupported device is not asked per wall, and the statuses from the earlier refresh are
    // reset to 0.
    EXPECT_TRUE(Requested("RRPE").empty());
    for (int wall = 0; wall < 6; ++wall) {
        EXPECT_EQ(status.GetStatus(wall), 0) << wall;
    }
}

// One code table serves both orientations: each path is the same file name under "board_image/" or
// "vertical_board_image/".
TEST(ChassisPictures, TableForBothOrientations) {
    const auto horizontal = CMachinePanelTool::BuildPictureMap(false);
    const auto vertical = CMachinePanelTool::BuildPictureMap(true);
    const struct {
        std::int32_t code;
        const char* file;
    } cases[] = {
        {0, "blank_input.bmp"},
        {15, "1.5U.bmp"},
        {32, "3U.bmp"},
        {120, "12U.bmp"},
        {260, "26U.bmp"},
        {0x7101, "DVI-M input Card.bmp"},
        {0x7112, "HDMI input Card.bmp"},
        {0x70B3, "HDbaseT HDMI 4K input Card.bmp"},
        {0x70AF, "4K60 input Card.bmp"},
        {0x7701, "DVI output Card.bmp"},
        {0x75F1, "Edge blending output card.bmp"},
        {0x73D7, "DVI output Card Enhanced.bmp"},
        {0x5800, "SYS_Control_Card.bmp"},
        {0x5807, "SYS_Control_Card.bmp"},
        {0x5815, "SYS_Control_Card.bmp"},
        {0x7481, "3D SYNC Card.bmp"},
        {0x7801, "Audio_input output Card.bmp"},
        {0x2512, "4k Geometry correction output Card.bmp"},
    };
    for (const auto& c : cases) {
        // `std::hex` prints the failing code in the same form as the table.
        EXPECT_EQ(horizontal.at(c.code), std::string("board_image/") + c.file) << std::hex << c.code;
        EXPECT_EQ(vertical.at(c.code), std::string("vertical_board_image/") + c.file) << std::hex << c.code;
    }
    // Code 0x5817 points into the vertical folder even in the horizontal map.
    EXPECT_EQ(horizontal.at(0x5817), "vertical_board_image/SYS_Control_Card.bmp");
    EXPECT_EQ(vertical.at(0x5817), "vertical_board_image/SYS_Control_Card.bmp");
    // Codes absent from the table, such as 0x5808, which lies between table entries, are not
    // present as keys at all, so a lookup must check with `contains` before using `at`.
    EXPECT_FALSE(horizontal.contains(0x5808));
    EXPECT_FALSE(horizontal.contains(0x7002));
    // The total of 91 entries catches any entry added to or dropped from the table.
    EXPECT_EQ(horizontal.size(), 91u);
}

// The board type names form a map of six entries keyed by board type, and each holds a number and
// a display name.
TEST(ChassisPictures, BoardTypeNames) {
    const auto& names = InitBoardTypeNames();
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.at(27), (tagBoardTypeName{35199, "DP-4K60"}));
    EXPECT_EQ(names.at(38), (tagBoardTypeName{35200, "HDMI-4K60"}));
    EXPECT_EQ(names.at(283), (tagBoardTypeName{35201, "DP-4K60-1"}));
    EXPECT_EQ(names.at(539), (tagBoardTypeName{35202, "DP-4K60-2"}));
    EXPECT_EQ(names.at(294), (tagBoardTypeName{35203, "HDMI-4K60-1"}));
    EXPECT_EQ(names.at(550), (tagBoardTypeName{35204, "HDMI-4K60-2"}));
    // Ordered by key, so the smallest board type, 27, comes first.
    EXPECT_EQ(names.begin()->first, 27) << "ordered by board type";
}

// A chassis larger than any is a damaged reply: neither the inventory nor the panel asks a single slot
// (a million RSMG requests at 1,000 × 1,000), and the operator is told once per read.
TEST_F(ChassisTest, AChassisLargerThanAnyIsADamagedReplyAndNoSlotIsAsked) {
    // Each row gives rows, columns and whether the reply must be taken as damaged. 32 x 16, 512
    // slots, is refused, while 16 x 16, 256 slots, is still read.
    const struct {
        std::int32_t rows;
        std::int32_t columns;
        bool damaged;
    } cases[] = {
        {1000, 1000, true},
        {2147483647, 2147483647, true},
        {kMaxChassisRows + 1, 1, true},
        {1, kMaxChassisColumns + 1, true},
        {32, 16, true},  // 512 slots
        {16, 16, false}, // the largest that is read
    };
    // Holds notices instead of showing them. `TakeTexts` empties the store, which is why the row
    // after a damaged one expects none.
    test::HeldNotices held;
    // Every refusal is expected to carry this same notice text.
    const std::string damaged = NoticeText(kDamagedDeviceCount);
    for (const auto& c : cases) {
        m_identity.Edit([&c](SimIdentity& d) {
            d.rows = c.rows;
            d.columns = c.columns;
            // One input card in slot 1, so the accepted grid yields exactly one card.
            d.slots = {{1, {1, 0x7001, 0}}};
        });
        m_sim.ClearRequests();
        // New objects for each row, so nothing read for the previous grid carries over.
        CCtrlCard cards;
        CMachinePanelTool tool;
        if (c.damaged) {
            EXPECT_EQ(cards.Refresh(test::Context().Link()), 0) << c.rows << " x " << c.columns;
            EXPECT_EQ(tool.ReadChassis(test::Context().Link()), nullptr);
            EXPECT_TRUE(Requested("RSMG").empty());
            EXPECT_EQ(cards.GetInputCardCount(), 0);
            EXPECT_EQ(tool.GetPanelInfo().rows, 0) << "the dialogs lay out no damaged grid";
            EXPECT_EQ(tool.GetPanelInfo().columns, 0);
            // Two notices per damaged row: one from the inventory's `Refresh` and one from the
            // panel's `ReadChassis`.
            EXPECT_EQ(held.TakeTexts(), (std::vector<std::string>{damaged, damaged}));
        } else {
            EXPECT_EQ(cards.Refresh(test::Context().Link()), 1);
            EXPECT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
            // The inventory and the panel each ask all 256 slots of the accepted grid.
            EXPECT_EQ(Requested("RSMG").size(), 2u * 256u);
            EXPECT_EQ(cards.GetInputCardCount(), 1);
            EXPECT_TRUE(held.TakeTexts().empty());
        }
    }
}

// A quit (or the runner's stop) ends the slot reads at the next slot.
TEST_F(ChassisTest, AStopEndsTheSlotReads) {
    m_identity.Edit([](SimIdentity& d) {
        d.rows = 8;
        d.columns = 8;
    });
    int asked = 0;
    // Returns false for its first three calls and true from the fourth on. Slots 1 to 3 are asked
    // and the fourth check ends the scan, so `Refresh` returns 0 and `ReadChassis` returns null.
    const auto stopAfterThree = [&asked] { return ++asked > 3; };
    CCtrlCard cards;
    EXPECT_EQ(cards.Refresh(test::Context().Link(), stopAfterThree), 0);
    EXPECT_EQ(Requested("RSMG").size(), 3u);

    m_sim.ClearRequests();
    // Reset so the panel gets the same three slots as the inventory.
    asked = 0;
    CMachinePanelTool tool;
    EXPECT_EQ(tool.ReadChassis(test::Context().Link(), stopAfterThree), nullptr);
    EXPECT_EQ(Requested("RSMG").size(), 3u);
}

// Orientation 1 takes every picture from the vertical folder. A 2 x 3 grid gives six slot records.
// A slot's picture comes from the reply's third value, so slot 1 with card info 0x5802 shows the
// picture for 0x5817. An empty slot gets zeros and the blank input picture, and a picture code
// missing from the table gets an empty path.
TEST_F(ChassisTest, PanelOfAVerticalChassis) {
    m_identity.Edit([](SimIdentity& d) {
        d.chassis = 120;
        d.rows = 2;
        d.columns = 3;
        // Passed through to the panel information unchanged.
        d.fourth = 9;
        d.orientation = 1;
        d.slots = {{1, {3, 0x5802, 0x5817}}, {2, {1, 0x7011, 0x7011}}, {4, {2, 0x7999, 0x7999}}};
    });
    CMachinePanelTool tool;
    EXPECT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
    const tagPanelInfo info = tool.GetPanelInfo();
    EXPECT_EQ(info.chassisCode, 120);
    EXPECT_EQ(info.rows, 2);
    EXPECT_EQ(info.columns, 3);
    EXPECT_EQ(info.fourth, 9);
    EXPECT_EQ(info.orientation, 1);
    EXPECT_EQ(info.chassisPicture, "vertical_board_image/12U.bmp");
    ASSERT_EQ(info.slots.size(), 6u);
    EXPECT_EQ(info.slots[0],
              (tagPanelSlot{3, 0x5802, 1, 0x5817, "vertical_board_image/SYS_Control_Card.bmp"}));
    EXPECT_EQ(info.slots[1],
              (tagPanelSlot{1, 0x7011, 2, 0x7011, "vertical_board_image/HDMI input Card.bmp"}));
    EXPECT_EQ(info.slots[2], (tagPanelSlot{0, 0, 3, 0, "vertical_board_image/blank_input.bmp"}));
    EXPECT_EQ(info.slots[3], (tagPanelSlot{2, 0x7999, 4, 0x7999, ""})) << "unknown picture code";
    EXPECT_EQ(Requested("RSMG").size(), 6u);
}

// Rows are reply value 1 and columns value 2: a 1 x 4 chassis is one row of four slots.
TEST_F(ChassisTest, PanelRowsAndColumnsComeFromTheirOwnReplyValues) {
    m_identity.Edit([](SimIdentity& d) {
        d.chassis = 20;
        d.rows = 1;
        d.columns = 4;
        d.orientation = 0;
    });
    CMachinePanelTool tool;
    ASSERT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
    const tagPanelInfo info = tool.GetPanelInfo();
    EXPECT_EQ(info.rows, 1);
    EXPECT_EQ(info.columns, 4);
    EXPECT_EQ(info.chassisPicture, "board_image/2U.bmp");
}

TEST_F(ChassisTest, PanelStopsAtAFailedSlotAndKeepsWhatWasRead) {
    m_identity.Edit([](SimIdentity& d) {
        d.rows = 2;
        d.columns = 4;
    });
    CMachinePanelTool tool;
    m_sim.On("RSMG", [](const SimRequest& r) -> std::optional<std::string> {
        if (r.args.at(0) == "5") {
            return "<RSMG,RTNS>";
        }
        // Both values are 28689, which is 0x7011, the code the vertical-chassis test maps to the
        // HDMI input picture.
        return "<RSMG," + r.args.at(0) + ",1,28689,28689>";
    });
    // A failed slot makes `ReadChassis` return null, but the records of slots 1 to 4 are kept.
    EXPECT_EQ(tool.ReadChassis(test::Context().Link()), nullptr);
    const tagPanelInfo info = tool.GetPanelInfo();
    ASSERT_EQ(info.slots.size(), 4u);
    EXPECT_EQ(info.slots[3].slot, 4);
    EXPECT_EQ(info.slots[3].picture, "board_image/HDMI input Card.bmp");
    EXPECT_EQ(Requested("RSMG").size(), 5u);
}

// Unlike the inventory, the panel treats a chassis without slots as a successful read: it returns
// the tool, asks no slot, and still picks the chassis picture from code 30.
TEST_F(ChassisTest, PanelWithoutSlotsOrChassisReply) {
    m_identity.Edit([](SimIdentity& d) {
        d.chassis = 30;
        d.rows = 2;
        d.columns = 0;
    });
    CMachinePanelTool tool;
    EXPECT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
    EXPECT_TRUE(Requested("RSMG").empty());
    EXPECT_EQ(tool.GetPanelInfo().chassisPicture, "board_image/3U.bmp");

    // A failed chassis request keeps the previous chassis values.
    m_sim.InjectFault(SimFault::Refuse, "GBMG");
    EXPECT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
    const tagPanelInfo info = tool.GetPanelInfo();
    EXPECT_EQ(info.chassisCode, 30);
    EXPECT_EQ(info.rows, 2);
    EXPECT_EQ(info.columns, 0);
}

// What was read over one connection is not taken for the chassis of the next, which may be another
// device: without a chassis reply no slot of the earlier chassis is asked for.
TEST_F(ChassisTest, ANewConnectionForgetsTheEarlierChassis) {
    m_identity.Edit([](SimIdentity& d) {
        d.chassis = 30;
        d.rows = 1;
        d.columns = 2;
    });
    CMachinePanelTool tool;
    ASSERT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
    ASSERT_EQ(tool.GetPanelInfo().chassisCode, 30);
    const std::uint64_t first = GetCommunicateManager()->ConnectionSerial();
    EXPECT_NE(first, 0u);

    GetCommunicateManager()->Disconnect();
    EXPECT_EQ(GetCommunicateManager()->ConnectionSerial(), 0u);
    // Reconnects to the simulator the fixture connected to in `SetUp`.
    ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
    EXPECT_GT(GetCommunicateManager()->ConnectionSerial(), first);
    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::Refuse, "GBMG");
    EXPECT_EQ(tool.ReadChassis(test::Context().Link()), &tool);
    const tagPanelInfo info = tool.GetPanelInfo();
    EXPECT_EQ(info.chassisCode, 0);
    EXPECT_EQ(info.rows, 0);
    EXPECT_EQ(info.columns, 0);
    EXPECT_TRUE(info.slots.empty());
    EXPECT_TRUE(Requested("RSMG").empty());
}

// Repeated calls to the getter return the same non-null object.
TEST(ChassisPanelSingleton, OneInstance) {
    EXPECT_EQ(GetMachinePanelTool(), GetMachinePanelTool());
    EXPECT_NE(GetMachinePanelTool(), nullptr);
}

} // namespace
} // namespace quorlen
