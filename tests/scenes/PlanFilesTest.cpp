// The plan tree file and the plans' command files: layout, round trips, damaged and unwritable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "scenes/PlanFiles.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Builds one plan item's attribute entry with all ten attributes the tree file carries. ID is the
// given number as text, and isGroup is passed through as given. The layout test below expects
// exactly this set, written after Title in the order shown in group0.
PlanAttributes FullEntry(int id, const std::string& title, const std::string& isGroup) {
    return {{"ID", std::to_string(id)},
            {"Title", title},
            {"autoPoll", "0"},
            {"iconIndex", "1"},
            {"isGroup", isGroup},
            {"isTimeCall", "1"},
            {"timecall", "8:0:0"},
            {"timepoll", "0:0:5"},
            {"vK", "65"},
            {"wM", "1"}};
}

class PlanTreeFileTest : public test::DataHomeTest {};

TEST_F(PlanTreeFileTest, WritesNestedItemsWithTitleFirstAndAttributesInOrder) {
    CTreeCtrlXML tree;
    PlanTreeItem plan{"label", 1, false, {}};
    PlanTreeItem group{"组", 0, false, {plan}};
    // Two top-level items: the group (id 0) holding the plan (id 1), and "bare" (id 7). "bare"
    // gets no attribute entry, so it shows how an item without one is written.
    tree.Items() = {group, PlanTreeItem{"bare", 7, false, {}}};
    // The attribute map is keyed by item id. Only ids 0 and 1 have entries, and their Titles
    // differ from the items' labels.
    tree.SetItemAttributes({{0, FullEntry(0, "分组一", "1")}, {1, FullEntry(1, "预案", "0")}});

    ASSERT_TRUE(tree.SaveToXml(PlanTreePath()));
    const std::string bytes = ReadBytes(PlanTreePath());
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the gb2312 declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>", 0), 0u) << bytes;
    // The entry's Title replaces the label, in the first place; texts are GBK.
    const std::string group0 = "<Item Title=\"" + Utf8ToGbk("分组一") +
                               "\" ID=\"0\" autoPoll=\"0\" iconIndex=\"1\" isGroup=\"1\" isTimeCall=\"1\" "
                               "timecall=\"8:0:0\" timepoll=\"0:0:5\" vK=\"65\" wM=\"1\">";
    // group0 must appear verbatim. This fixes Title in first place, the remaining attributes in
    // name order, the quoting and the GBK bytes of the title.
    const auto at = bytes.find(group0);
    ASSERT_NE(at, std::string::npos) << bytes;
    const auto child = bytes.find("<Item Title=\"" + Utf8ToGbk("预案") + "\" ID=\"1\"");
    // This is the first closing tag in the file, so the child's opening tag must come before the
    // group is closed.
    const auto groupEnd = bytes.find("</Item>");
    EXPECT_LT(at, child);
    EXPECT_LT(child, groupEnd);                                                   // nested inside the group
    EXPECT_NE(bytes.find("<Item Title=\"bare\" />"), std::string::npos) << bytes; // no entry: Title alone

    CTreeCtrlXML back;
    ASSERT_TRUE(back.LoadFromXml(PlanTreePath()));
    // Only one top-level item comes back, and its label is the entry's Title rather than the
    // item's own label.
    ASSERT_EQ(back.Items().size(), 1u); // "bare" has no ID
    EXPECT_EQ(back.Items()[0].label, "分组一");
    // The group was saved with expanded false and loads with true, so the flag is not taken from
    // the file.
    EXPECT_TRUE(back.Items()[0].expanded);
    ASSERT_EQ(back.Items()[0].children.size(), 1u);
    EXPECT_EQ(back.Items()[0].children[0].id, 1);
    // The attribute map survives the round trip unchanged, including the GBK-encoded Chinese
    // titles.
    EXPECT_EQ(back.GetItemAttributes(), tree.GetItemAttributes());
}

// An item without a Title is dropped together with its child, even though the child has a Title.
// Two items sharing an ID both stay in the tree.
TEST_F(PlanTreeFileTest, ItemsWithoutTitleVanishAndDuplicateIdsKeepTheLaterEntry) {
    CTreeCtrlXML tree;
    ASSERT_TRUE(tree.LoadFromBytes("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>"
                                   "<XML><Items>"
                                   "<Item ID=\"3\"><Item Title=\"lost\" ID=\"4\"/></Item>"
                                   "<Item Title=\"first\" ID=\"5\" isGroup=\"0\"/>"
                                   "<Item Title=\"second\" ID=\"5\" isGroup=\"1\"/>"
                                   "</Items></XML>"));
    // The ID-3 item and its child "lost" (ID 4) are gone. Both ID-5 items remain as tree items.
    ASSERT_EQ(tree.Items().size(), 2u);
    EXPECT_EQ(tree.Items()[0].id, 5);
    EXPECT_EQ(tree.Items()[1].id, 5);
    // The map holds one entry per ID. The later element's values replace the earlier one's, so
    // Title is "second" and isGroup is "1".
    const PlanAttributeMap map = tree.GetItemAttributes();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(5).at("Title"), "second");
    EXPECT_EQ(map.at(5).at("isGroup"), "1");
}

TEST_F(PlanTreeFileTest, FailedLoadLeavesTreeAndMapUnchanged) {
    CTreeCtrlXML tree;
    tree.Items() = {PlanTreeItem{"keep", 2, false, {}}};
    tree.SetItemAttributes({{2, FullEntry(2, "keep", "0")}});
    const auto before = tree.GetItemAttributes();
    // A missing file fails like a damaged one.
    EXPECT_FALSE(tree.LoadFromXml(PlanTreePath())); // missing
    // The cases are a cut-off tag, a root other than XML, an empty file, and bytes that are no
    // tree at all. Each must fail without touching the tree.
    for (const char* bytes : {"<XML><Items><Item", "<Other><Items/></Other>", "", "\xff\xfe"}) {
        EXPECT_FALSE(tree.LoadFromBytes(bytes)) << bytes;
    }
    // After five failed loads the tree still holds "keep" and the map still holds its entry.
    EXPECT_EQ(tree.Items().size(), 1u);
    EXPECT_EQ(tree.GetItemAttributes(), before);
}

TEST_F(PlanTreeFileTest, UnwritableFileIsReportedAndKept) {
    // The plans folder is taken by a plain file.
    WriteBytes(PlansFolder(), "x");
    CTreeCtrlXML tree;
    // Neither the tree file nor a command file can be created under a path that is a plain file.
    // Both save calls report this as false.
    EXPECT_FALSE(tree.SaveToXml(PlanTreePath()));
    EXPECT_FALSE(SavePlanCommands(1, {}));
}

// Builds depth Items, each nested inside the one before it. Every level has a Title and the ID of
// its level, so each level also gives one attribute entry. For example, depth 2 gives ID 0 holding
// ID 1.
std::string NestedTree(int depth) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?><XML><Items>";
    for (int i = 0; i < depth; ++i) {
        xml += "<Item Title=\"p\" ID=\"" + std::to_string(i) + "\">";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</Item>";
    }
    return xml + "</Items></XML>";
}

// Counts levels by following only the first child at each level, and returns 0 for an empty list.
// A loaded NestedTree(n) gives n.
int Depth(const std::vector<PlanTreeItem>& items) {
    int depth = 0;
    for (const std::vector<PlanTreeItem>* level = &items; !level->empty(); level = &level->front().children) {
        ++depth;
    }
    return depth;
}

// Elements opened after a text that the nesting scan took for one empty element ("<<" with a quoted
// value up to "/>"): TinyXML read "<c><b>" as markup, 40,000 levels for 20,000 of them, and overflowed
// its stack at every start while the scan saw no nesting at all.
std::string HiddenNesting(int times) {
    // Holds a single real Item. The repeated fragments sit in its content, and the test below
    // expects the load to refuse the whole file.
    std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?><XML><Items>"
                      "<Item Title=\"p\" ID=\"1\">";
    for (int i = 0; i < times; ++i) {
        xml += "X<< \"><c><b><h\"/>";
    }
    return xml + "</Item></Items></XML>";
}

TEST_F(PlanTreeFileTest, ATreeNestedPastTheBoundIsRefusedReportedAndKeptOnDisk) {
    // 30,000 levels overflowed the parser's stack at every start.
    const std::string files[] = {NestedTree(30000), NestedTree(kMaxPlanTreeDepth + 1), HiddenNesting(20000)};
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 120));
        // Each file is written to disk first. LoadFromXml then reads it, and the end of the loop
        // checks the bytes are still the same.
        WriteBytes(PlanTreePath(), bytes);
        CTreeCtrlXML tree;
        // The tree holds one item before the load, so the loop can show that a refused load leaves
        // the tree as it was.
        tree.Items() = {PlanTreeItem{"keep", 2, false, {}}};
        const PlanTreeLoad load = tree.LoadFromXml(PlanTreePath());
        EXPECT_FALSE(load);
        // The notice starts with kPlanTreeNotRead and names the file's path.
        EXPECT_EQ(load.notice.rfind(kPlanTreeNotRead, 0), 0u) << load.notice;
        EXPECT_NE(load.notice.find(PlanTreePath().string()), std::string::npos) << load.notice;
        EXPECT_EQ(tree.Items().size(), 1u);
        EXPECT_TRUE(tree.GetItemAttributes().empty());
        // A refused read leaves the file on disk byte for byte.
        EXPECT_EQ(ReadBytes(PlanTreePath()), bytes);
    }

    // Exactly kMaxPlanTreeDepth levels is still accepted, so the bound is inclusive.
    WriteBytes(PlanTreePath(), NestedTree(kMaxPlanTreeDepth));
    CTreeCtrlXML deepest;
    const PlanTreeLoad load = deepest.LoadFromXml(PlanTreePath());
    ASSERT_TRUE(load) << load.notice;
    EXPECT_TRUE(load.notice.empty());
    EXPECT_EQ(Depth(deepest.Items()), kMaxPlanTreeDepth);
    // Every level has a Title and a distinct ID, so the map holds one entry per level.
    EXPECT_EQ(deepest.GetItemAttributes().size(), static_cast<std::size_t>(kMaxPlanTreeDepth));
    // What loads saves and loads again.
    ASSERT_TRUE(deepest.SaveToXml(PlanTreePath()));
    CTreeCtrlXML again;
    ASSERT_TRUE(again.LoadFromXml(PlanTreePath()));
    EXPECT_EQ(Depth(again.Items()), kMaxPlanTreeDepth);
}

// Items inside a CDATA section behind a UTF-8 lead byte: read as UTF-8, the lead byte would swallow
// "<![" and the section's content would become markup the nesting scan never counted (40,000 levels
// overflowed the stack at every start). The file is read a byte at a time, whatever it declares.
TEST_F(PlanTreeFileTest, ALeadByteBeforeASectionHidesNoItemsWhateverTheFileDeclares) {
    struct Case {
        const char* name;
        std::string head;
        int hidden;
    };
    // Three heads that could lead a reader to treat the file as UTF-8, each hiding ten items past
    // the bound. A fourth case hides 40,000 levels.
    const std::vector<Case> cases = {
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", kMaxPlanTreeDepth + 10},
        {"declared without encoding", "<?xml version=\"1.0\" ?>", kMaxPlanTreeDepth + 10},
        {"UTF-8 mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"gb2312\" ?>", kMaxPlanTreeDepth + 10},
        {"40,000 levels", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Item 7's title is GBK bytes. The lead byte comes right before the CDATA section, which
        // then holds c.hidden nested Items as text.
        std::string bytes =
            c.head + "<XML><Items><Item ID=\"7\" Title=\"" + Utf8ToGbk("预案") + "\">\xF1<![CDATA[";
        for (int i = 0; i < c.hidden; ++i) {
            bytes += "<Item ID=\"1\" Title=\"x\">";
        }
        for (int i = 0; i < c.hidden; ++i) {
            bytes += "</Item>";
        }
        bytes += "]]></Item></Items></XML>";
        CTreeCtrlXML tree;
        const PlanTreeLoad load = tree.LoadFromBytes(bytes);
        // The load succeeds in every case: the section's content stays text, so it adds neither
        // items nor depth.
        ASSERT_TRUE(load) << load.notice;
        ASSERT_EQ(tree.Items().size(), 1u);
        // The GBK title comes back as the same text even when the head declares UTF-8 or starts
        // with a UTF-8 mark.
        EXPECT_EQ(tree.Items()[0].label, "预案");
        EXPECT_TRUE(tree.Items()[0].children.empty());
        EXPECT_EQ(tree.GetItemAttributes().size(), 1u);
    }
}

TEST_F(PlanTreeFileTest, ATreeTooDeepToWriteIsNotSavedAndTheOldFileStays) {
    WriteBytes(PlanTreePath(), "old");
    CTreeCtrlXML tree;
    PlanTreeItem item{"leaf", 0, false, {}};
    // The leaf sits at level 0 and each pass wraps it once more. The tree ends up
    // kMaxPlanTreeDepth + 1 levels deep; with a bound of 1 it would be p(1) holding leaf.
    for (int i = 1; i <= kMaxPlanTreeDepth; ++i) {
        item = PlanTreeItem{"p", i, false, {item}};
    }
    tree.Items() = {item};
    // FormatXml refuses the tree, so SaveToXml writes nothing and the old bytes stay.
    EXPECT_FALSE(tree.FormatXml());
    EXPECT_FALSE(tree.SaveToXml(PlanTreePath()));
    EXPECT_EQ(ReadBytes(PlanTreePath()), "old");
}

TEST_F(PlanTreeFileTest, AttributeNamesThatAreNotGbkAreLeftOutSoWhatLoadsSavesAndLoadsAgain) {
    // 0xFF never starts a GBK character and 0x81 needs a second byte from 0x40 up: TinyXML takes both as
    // name bytes, but no text could write them back.
    const std::string gbkName = Utf8ToGbk("备注");
    // Item 1 carries one name with a 0xFF byte and item 2 carries one with a 0x81 byte. Item 2
    // also has a name that is valid GBK text, with a GBK value.
    const std::string file = "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?><XML><Items>"
                             "<Item Title=\"g\" ID=\"1\" a\xff=\"x\" isGroup=\"1\">"
                             "<Item Title=\"p\" ID=\"2\" b\x81=\"y\" " +
                             gbkName + "=\"" + Utf8ToGbk("值") +
                             "\" isGroup=\"0\"/>"
                             "</Item></Items></XML>";
    WriteBytes(PlanTreePath(), file);
    CTreeCtrlXML tree;
    ASSERT_TRUE(tree.LoadFromXml(PlanTreePath()));
    // Both bad names are left out of the map. The GBK name and value are read back as the same
    // text they were encoded from.
    const PlanAttributeMap expected = {
        {1, {{"ID", "1"}, {"Title", "g"}, {"isGroup", "1"}}},
        {2, {{"ID", "2"}, {"Title", "p"}, {"isGroup", "0"}, {"备注", "值"}}},
    };
    EXPECT_EQ(tree.GetItemAttributes(), expected);

    // The save writes only what was kept, and a second load gives the same map and tree shape.
    ASSERT_TRUE(tree.SaveToXml(PlanTreePath()));
    CTreeCtrlXML back;
    const PlanTreeLoad load = back.LoadFromXml(PlanTreePath());
    ASSERT_TRUE(load) << load.notice << "\n" << ReadBytes(PlanTreePath());
    EXPECT_EQ(back.GetItemAttributes(), expected);
    ASSERT_EQ(back.Items().size(), 1u);
    ASSERT_EQ(back.Items()[0].children.size(), 1u);
    EXPECT_EQ(back.Items()[0].children[0].label, "p");
}

TEST_F(PlanTreeFileTest, AnAttributeNameNoFileCouldReadIsNotSavedAndTheOldFileStays) {
    // None of these four names can be written as an attribute name. SaveToXml therefore fails each
    // time before the file is replaced.
    for (const std::string name : {"two words", "\xF0\x9F\x98\x80", "1st", ""}) {
        SCOPED_TRACE(name);
        // The file is reset to "old" on every pass, so each name's refusal is checked on its own.
        WriteBytes(PlanTreePath(), "old");
        CTreeCtrlXML tree;
        tree.Items() = {PlanTreeItem{"p", 1, false, {}}};
        tree.SetItemAttributes({{1, {{"ID", "1"}, {"Title", "p"}, {name, "v"}}}});
        EXPECT_FALSE(tree.SaveToXml(PlanTreePath()));
        EXPECT_EQ(ReadBytes(PlanTreePath()), "old");
    }
}

class PlanCommandFileTest : public test::DataHomeTest {};

// Each row gives the plan id, name, function type, enable text, content, device and delay text.
TEST_F(PlanCommandFileTest, RoundTripsInOrderAndNamesTheFileAfterTheId) {
    const std::vector<CPlanCommdInfo> commands = {
        CommandFromRow(0, "开机", kFuncTypeCustom, "是", "#PWR ON", "Controller", "0"),
        CommandFromRow(0, "", kFuncTypeScene, "否", "A1 B2 <&>", "投影机", "abc"),
        CommandFromRow(0, "x", kFuncTypeCustom, "yes", "", "LoopDev", "-5"),
    };
    // "是" enables a command, while "否" and "yes" both give 0.
    EXPECT_EQ(commands[0].m_Enable, 1);
    EXPECT_EQ(commands[1].m_Enable, 0);
    EXPECT_EQ(commands[2].m_Enable, 0);
    // A delay that is not a number ("abc") reads as 0. "-5" keeps its sign.
    EXPECT_EQ(commands[1].m_delayTime, 0);
    EXPECT_EQ(commands[2].m_delayTime, -5);

    ASSERT_TRUE(SavePlanCommands(0, commands));
    // The command file for a plan is named after its id, for example plan 0 gives "0Plan.xml".
    EXPECT_TRUE(fs::exists(PlansFolder() / "0Plan.xml"));
    const std::string bytes = ReadBytes(PlansFolder() / "0Plan.xml");
    // The count element comes first. The first record carries the class_id, tracking_level and
    // version attributes.
    EXPECT_NE(bytes.find("<plansNum>3</plansNum>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<planInfo class_id=\"0\" tracking_level=\"0\" version=\"0\">"), std::string::npos);
    // Fields are written in a fixed order: plan id before name, device before delay.
    EXPECT_LT(bytes.find("<m_planID>"), bytes.find("<m_commandName>"));
    EXPECT_LT(bytes.find("<m_controlDev>"), bytes.find("<m_delayTime>"));

    const PlanCommandList back = LoadPlanCommands(0);
    EXPECT_FALSE(back.damaged);
    // The reload matches field by field, including the "<&>" content and the Chinese device name.
    EXPECT_EQ(back.commands, commands);
}

TEST_F(PlanCommandFileTest, ElementsNamedPlanReadLikePlanInfo) {
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
        "<!DOCTYPE boost_serialization>\r\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"15\">\r\n"
        "<plansNum>2</plansNum>\r\n"
        "<plan class_id=\"0\" tracking_level=\"0\" version=\"0\">\r\n"
        "\t<m_planID>4</m_planID>\r\n\t<m_commandName>a</m_commandName>\r\n"
        "\t<m_funcType>自定义命令</m_funcType>\r\n\t<m_Enable>1</m_Enable>\r\n"
        "\t<m_commandContent>#X</m_commandContent>\r\n"
        "\t<m_controlDev>Controller</m_controlDev>\r\n\t<m_delayTime>10</m_delayTime>\r\n"
        "</plan>\r\n"
        "<plan>\r\n"
        "\t<m_planID>4</m_planID>\r\n\t<m_commandName>b</m_commandName>\r\n"
        "\t<m_funcType></m_funcType>\r\n\t<m_Enable>0</m_Enable>\r\n"
        "\t<m_commandContent></m_commandContent>\r\n"
        "\t<m_controlDev></m_controlDev>\r\n\t<m_delayTime>-1</m_delayTime>\r\n"
        "</plan>\r\n"
        "</boost_serialization>\r\n\r\n";
    // ParsePlanCommands reads the bytes directly, with CRLF line ends and records named plan. The
    // second record has none of the class attributes.
    const PlanCommandList list = ParsePlanCommands(file);
    EXPECT_FALSE(list.damaged);
    ASSERT_EQ(list.commands.size(), 2u);
    // The function type text in the file compares equal to kFuncTypeCustom.
    EXPECT_EQ(list.commands[0].m_funcType, kFuncTypeCustom);
    EXPECT_EQ(list.commands[0].m_delayTime, 10);
    EXPECT_EQ(list.commands[1].m_commandName, "b");
    EXPECT_EQ(list.commands[1].m_delayTime, -1);
}

TEST_F(PlanCommandFileTest, EmptyMissingAndDamagedFiles) {
    ASSERT_TRUE(SavePlanCommands(3, {}));
    // A saved empty list and a missing file both load as empty and not damaged, unlike the damaged
    // files below.
    const PlanCommandList empty = LoadPlanCommands(3);
    EXPECT_TRUE(empty.commands.empty());
    EXPECT_FALSE(empty.damaged);

    const PlanCommandList missing = LoadPlanCommands(4);
    EXPECT_TRUE(missing.commands.empty());
    EXPECT_FALSE(missing.damaged);

    // good is a valid one-command file for plan 5. Cutting it at half its size gives one of the
    // damaged cases.
    const std::string good = FormatPlanCommands({CommandFromRow(5, "a", "", "是", "#A", "Controller", "0")});
    // The three bad files are not XML, are cut in half, or claim 2,000,000,000 commands while
    // holding none.
    for (const std::string& bad : {std::string("garbage"), good.substr(0, good.size() / 2),
                                   std::string("<?xml version=\"1.0\"?><boost_serialization "
                                               "signature=\"serialization::archive\" version=\"15\">"
                                               "<plansNum>2000000000</plansNum></boost_serialization>")}) {
        WriteBytes(PlanCommandPath(5), bad);
        const PlanCommandList list = LoadPlanCommands(5);
        // A damaged file gives no commands at all, never a partial list.
        EXPECT_TRUE(list.damaged) << bad;
        EXPECT_TRUE(list.commands.empty());
    }
    DeletePlanFile(5);
    EXPECT_FALSE(fs::exists(PlanCommandPath(5)));
}

TEST(PlanAttributeTest, SplitsAndNumbers) {
    // Empty fields are kept, so "a::b" splits into three parts and an empty string into one empty
    // part.
    EXPECT_EQ(SplitString("a::b", ':'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitString("", ':'), (std::vector<std::string>{""}));
    const PlanAttributes entry = {{"timecall", "08:00:00"}, {"timepoll", "1:2"}, {"iconIndex", "x"}};
    int h = -1, m = -1, s = -1;
    // "08:00:00" reads as 8, 0 and 0, so h*10000 + m*100 + s = 80000.
    EXPECT_TRUE(AttributeTime(entry, "timecall", h, m, s));
    EXPECT_EQ(h * 10000 + m * 100 + s, 80000);
    // "1:2" has only two fields, so it is refused, as is a missing name.
    EXPECT_FALSE(AttributeTime(entry, "timepoll", h, m, s));
    EXPECT_FALSE(AttributeTime(entry, "missing", h, m, s));
    // A value that is not a number and a missing name both read as 0.
    EXPECT_EQ(AttributeNumber(entry, "iconIndex"), 0);
    EXPECT_EQ(AttributeNumber(entry, "missing"), 0);
}

} // namespace
} // namespace quorlen
