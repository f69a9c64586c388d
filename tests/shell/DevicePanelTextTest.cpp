/*
 * Checks the text and layout functions behind the device panels, with no device or window. Source
 * entries get their text and icon from the port type and an optional front-matrix map. The source
 * tree nests ports by address level. Output entries show the owning wall and a type and address
 * label, and the output list keeps only some ports. An English language pack is installed for each
 * test and restored afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "shell/DevicePanelText.h"
#include "support/SessionSupport.h"

namespace quorlen {
namespace {

class DevicePanelTextTest : public ::testing::Test {
protected:
    void SetUp() override { m_pack.Use(); }
    void TearDown() override { m_pack.Restore(); }

    // Builds an input port with only the fields the source functions are checked on; level 0 means
    // a top-level port.
    static tagBasePort input(const std::string& name, int type, std::int32_t address, int level = 0) {
        tagBasePort p;
        p.name = name;
        p.portType = type;
        p.address = address;
        p.addressLevel = level;
        return p;
    }
    // Builds an output port; the default output state of 1 is the one value that PlanOutputList
    // keeps.
    static tagBasePort output(const std::string& name, int displayType, std::int32_t address, int wall,
                              int state = 1) {
        tagBasePort p;
        p.name = name;
        p.displayType = displayType;
        p.address = address;
        p.wallIndex = wall;
        p.outputState = state;
        return p;
    }

private:
    test::EnglishPack m_pack;
};

TEST_F(DevicePanelTextTest, SourceTextsAndIcons) {
    struct Case {
        tagBasePort port;
        FrontMatrixMap map;
        std::string text;
        int icon;
    };
    // The matrix suffix is added only when a map key equals the address written in decimal: "05"
    // and "6" do not match address 5. An unknown type shows "(!)", and types 255 and 200 still get
    // different icons. MakePortAddress(3, 2) is 2·65536+3 = 131075.
    const std::vector<Case> cases{
        {input("HDMI5", 6, 5), {{"5", "2"}}, "HDMI5(HDMI)(矩阵输出2)", 0},
        {input("HDMI5", 6, 5), {}, "HDMI5(HDMI)", 0},
        {input("HDMI5", 6, 5), {{"6", "2"}, {"05", "3"}}, "HDMI5(HDMI)", 0},
        {input("DVI1", 8, 1), {{"1", "11"}}, "DVI1(DVI)(矩阵输出11)", 0},
        // A sub-port's address carries its code above the port number, decimal as a whole.
        {input("In3.2", 6, MakePortAddress(3, 2)), {{"131075", "7"}}, "In3.2(HDMI)(矩阵输出7)", 0},
        {input("Lost", 255, 9), {}, "Lost(!)", 1},
        {input("Odd", 200, 9), {}, "Odd(!)", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevicePanelText::SourceText(c.port, c.map), c.text);
        EXPECT_EQ(DevicePanelText::SourceIcon(c.port), c.icon) << c.text;
    }
}

TEST_F(DevicePanelTextTest, SourceTreeNestsByAddressLevel) {
    struct Case {
        const char* what;
        std::vector<int> levels;
        std::vector<int> portIndexes;
        std::vector<int> parents;
    };
    // portIndex is the position in the input list, and parent -1 marks a top-level row. A level-3
    // port gets no row. A sub-port with no port before it stays top level. A level-2 port after a
    // new level-0 port stays top level rather than going under the earlier port's sub-port.
    const std::vector<Case> cases{
        {"3, 3.1, 3.2, 4", {0, 1, 1, 0}, {0, 1, 2, 3}, {-1, 0, 0, -1}},
        {"sub-sub-ports under the sub-port", {0, 1, 2, 2, 1, 2}, {0, 1, 2, 3, 4, 5}, {-1, 0, 1, 1, 0, 4}},
        {"level 3 is not shown", {0, 3, 1}, {0, 2}, {-1, 0}},
        {"sub-port before any port stays visible", {1, 0, 1}, {0, 1, 2}, {-1, -1, 1}},
        {"sub-sub-port never under another port's sub-port", {0, 1, 0, 2}, {0, 1, 2, 3}, {-1, 0, -1, -1}},
        {"empty list", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<tagBasePort> ports;
        for (int level : c.levels) {
            // Every port is of type 6 with address position+1, so only the level differs between
            // entries.
            ports.push_back(
                input("P" + std::to_string(ports.size()), 6, static_cast<int>(ports.size()) + 1, level));
        }
        const std::vector<SourceTreeItem> items = DevicePanelText::PlanSourceTree(ports, {});
        std::vector<int> indexes;
        std::vector<int> parents;
        for (const SourceTreeItem& item : items) {
            indexes.push_back(item.portIndex);
            parents.push_back(item.parent);
        }
        EXPECT_EQ(indexes, c.portIndexes);
        EXPECT_EQ(parents, c.parents);
    }
}

TEST_F(DevicePanelTextTest, OutputTextsShowTheOwningWallAndTheLabel) {
    struct Case {
        tagBasePort port;
        std::string text;
        int icon;
    };
    // Wall w is shown as Screen(w+1) with icon w+3, so wall 5 gives Screen6 and icon 8. Walls -1
    // and 6 both show "None" with icon 9. A sub-port's label prints the whole address, 1·65536+2 =
    // 65538.
    const std::vector<Case> cases{
        {output("Output3", 8, 3, 1), "Output3(Screen2)(DVI_D Port3)", 4},
        {output("Output3", 8, 3, 0), "Output3(Screen1)(DVI_D Port3)", 3},
        {output("Output3", 8, 3, 5), "Output3(Screen6)(DVI_D Port3)", 8},
        {output("Output3", 8, 3, -1), "Output3(None)(DVI_D Port3)", 9},
        {output("Output3", 8, 3, 6), "Output3(None)(DVI_D Port3)", 9},
        {output("Out", 6, MakePortAddress(2, 1), 2), "Out(Screen3)(HDMI Port65538)", 5},
    };
    for (const Case& c : cases) {
        // The index passed in comes back unchanged as outputIndex.
        const OutputListItem item = DevicePanelText::OutputItem(c.port, 4);
        EXPECT_EQ(item.text, c.text);
        EXPECT_EQ(item.icon, c.icon) << c.text;
        EXPECT_EQ(item.outputIndex, 4);
    }
    EXPECT_EQ(DevicePanelText::FormatOutputLabel("Name", output("x", 8, 12, 0)), "Name(DVI_D Port12)");
}

TEST_F(DevicePanelTextTest, OutputListHoldsOnlyOutputsThatAreOn) {
    // Only A and C have state 1 and are kept, and states 0, -1 and 2 are all dropped. C is kept
    // even though it has no wall.
    const std::vector<tagBasePort> outputs{output("A", 8, 1, 0, 1), output("B", 8, 2, 0, 0),
                                           output("C", 8, 3, -1, 1), output("D", 8, 4, 0, -1),
                                           output("E", 8, 5, 2, 2)};
    const std::vector<OutputListItem> items = DevicePanelText::PlanOutputList(outputs);
    ASSERT_EQ(items.size(), 2u);
    // outputIndex is the port's position in the input vector, not its position in the list.
    EXPECT_EQ(items[0].outputIndex, 0);
    EXPECT_EQ(items[1].outputIndex, 2);
    EXPECT_EQ(items[1].text, "C(None)(DVI_D Port3)");
    EXPECT_TRUE(DevicePanelText::PlanOutputList({}).empty());
}

} // namespace
} // namespace quorlen
