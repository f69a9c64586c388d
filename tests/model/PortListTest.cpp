// The port lists: every operation's result in and out of range, copies, ordinals, clones, blend lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/BlendInputManager.h"
#include "model/BlendOutputManager.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"

namespace quorlen {
namespace {

// Three records whose keys differ from their indices: 10, 11, 12.
tagBasePort Record(int n) {
    tagBasePort p;
    // Keys start at 10, so no key equals any of the indices 0 to 2; the by-key tests rely on 0, 1
    // and 2 matching no record.
    p.key = 10 + n;
    p.address = MakePortAddress(n + 1, n);
    p.childCount = n;
    p.switchInput = 100 + n;
    p.switchCapability = 2;
    p.switchMode = n;
    p.switchParam = 200 + n;
    p.name = "Port" + std::to_string(n);
    // n indexes the built-in input timing table, so n must stay within it; Record(9) is the
    // largest n used here.
    p.timing = BuiltInInputTimings()[static_cast<std::size_t>(n)];
    p.displayType = 22;
    p.rect = {n, n, n + 10, n + 10};
    p.portType = 6;
    p.width = 1920;
    p.height = 1080;
    p.refresh = 60;
    p.routedInput = n;
    p.screenAssigned = 1;
    p.wallIndex = 2;
    p.audioValue = 5;
    p.previewMode = 3;
    p.previewIndex = 4;
    p.previewAreaCount = 1;
    p.previewAreas[0] = {1, 2, 3, 4};
    p.rtspText = "rtsp://host" + std::to_string(n);
    p.addressLevel = 1;
    p.subIndex = 1;
    p.subSubIndex = 1;
    p.dualChannel = 1;
    p.featureFlags = 6;
    p.cutFlag = 1;
    p.outputState = 1;
    p.rotation = 90;
    p.rotationCapability = 3;
    p.logoSupported = 1;
    p.logoParams = {1, 2, 3, 4, 5, 6, 7};
    p.colorSupport = 1;
    p.boardCode = 0x7011;
    return p;
}

// Appends Record(0) to Record(2) in order, so index i holds key 10 + i and address
// MakePortAddress(i + 1, i). The tests also pass COutputManager lists here.
void Fill(CInputManager& list) {
    for (int n = 0; n < 3; ++n) {
        list.AddPort(Record(n));
    }
}

// Each getter is called at -1, at the count (3) and far past it (1000), and must return its own
// fallback. Most fallbacks are -1, but the type getter gives 255, the address level 3, and the
// flag-like getters 0.
TEST(PortList, GettersOutOfRangeGiveTheirFallbacks) {
    COutputManager list;
    Fill(list);
    using Getter = std::function<int(const COutputManager&, int)>;
    // A row holds a name, a getter and its fallback. Pointer, optional and string getters are
    // folded to an int (1 present or non-zero, 0 absent, empty or zero), so one loop can compare
    // every row the same way.
    const struct {
        const char* name;
        Getter get;
        int fallback;
    } getters[] = {
        {"GetPortKey", [](auto& l, int i) { return l.GetPortKey(i); }, -1},
        {"GetSwitchInput", [](auto& l, int i) { return l.GetSwitchInput(i); }, -1},
        {"GetSwitchCapability", [](auto& l, int i) { return l.GetSwitchCapability(i); }, -1},
        {"GetSwitchMode", [](auto& l, int i) { return l.GetSwitchMode(i); }, -1},
        {"GetSwitchParam", [](auto& l, int i) { return l.GetSwitchParam(i); }, -1},
        {"GetPortType", [](auto& l, int i) { return l.GetPortType(i); }, 255},
        {"GetPortAddress", [](auto& l, int i) { return l.GetPortAddress(i); }, -1},
        {"GetSubPortCode", [](auto& l, int i) { return l.GetSubPortCode(i); }, -1},
        {"GetDisplayType", [](auto& l, int i) { return l.GetDisplayType(i); }, -1},
        {"GetBoardCode", [](auto& l, int i) { return l.GetBoardCode(i); }, -1},
        {"GetScreenAssigned", [](auto& l, int i) { return l.GetScreenAssigned(i); }, 0},
        {"GetWallIndex", [](auto& l, int i) { return l.GetWallIndex(i); }, -1},
        {"GetFeatureFlags", [](auto& l, int i) { return l.GetFeatureFlags(i); }, 0},
        {"GetAddressLevel", [](auto& l, int i) { return l.GetAddressLevel(i); }, 3},
        {"GetSubIndex", [](auto& l, int i) { return l.GetSubIndex(i); }, 0},
        {"GetSubSubIndex", [](auto& l, int i) { return l.GetSubSubIndex(i); }, 0},
        {"IsDualChannelPort", [](auto& l, int i) { return l.IsDualChannelPort(i); }, 0},
        {"GetCutFlag", [](auto& l, int i) { return l.GetCutFlag(i); }, -1},
        {"GetPortAudioValue", [](auto& l, int i) { return l.GetPortAudioValue(i); }, -1},
        {"GetLogoSupported", [](auto& l, int i) { return l.GetLogoSupported(i); }, 0},
        {"GetPlainPortOrdinal", [](auto& l, int i) { return l.GetPlainPortOrdinal(i); }, -1},
        {"GetOutputState", [](auto& l, int i) { return l.GetOutputState(i); }, -1},
        {"GetRoutedInput", [](auto& l, int i) { return l.GetRoutedInput(i); }, -1},
        {"GetRotation", [](auto& l, int i) { return l.GetRotation(i); }, 0},
        {"GetRotationSupport", [](auto& l, int i) { return l.GetRotationSupport(i); }, -1},
        {"GetOutputFlag", [](auto& l, int i) { return l.GetOutputFlag(i); }, 0},
        {"GetPortName is none", [](auto& l, int i) { return l.GetPortName(i) ? 1 : 0; }, 0},
        {"GetLogoParams is none", [](auto& l, int i) { return l.GetLogoParams(i) ? 1 : 0; }, 0},
        {"GetRtspAddress is empty",
         [](auto& l, int i) { return static_cast<int>(l.GetRtspAddress(i).size()); }, 0},
        {"GetTiming is zero", [](auto& l, int i) { return l.GetTiming(i) == tagTiming{} ? 0 : 1; }, 0},
        {"GetPortRect is zero", [](auto& l, int i) { return l.GetPortRect(i) == tagPortRect{} ? 0 : 1; }, 0},
        {"GetPort is all zero", [](auto& l, int i) { return l.GetPort(i) == tagBasePort{} ? 0 : 1; }, 0},
    };
    for (const auto& g : getters) {
        for (const int index : {-1, 3, 1000}) {
            EXPECT_EQ(g.get(list, index), g.fallback) << g.name << " at " << index;
        }
        // An in-range read must differ from the fallback. This shows the getter reached the stored
        // record and did not return its default for every index.
        EXPECT_NE(g.get(list, 1), g.fallback) << g.name << " in range must read the record";
    }
    // The record read out of range is zero throughout, while the type getter reports 255.
    EXPECT_EQ(list.GetPort(3).portType, 0);
    EXPECT_EQ(list.GetPortType(3), 255);
}

TEST(PortList, ByKeyAccessUsesTheKeyAndAnUnknownKeyIsOutOfRange) {
    COutputManager list;
    Fill(list);
    using Getter = std::function<int(const COutputManager&, int, bool)>;
    const struct {
        const char* name;
        Getter get;
        int fallback;
    } getters[] = {
        {"GetPortType", [](auto& l, int i, bool k) { return l.GetPortType(i, k); }, 255},
        {"GetPortAddress", [](auto& l, int i, bool k) { return l.GetPortAddress(i, k); }, -1},
        {"GetSubPortCode", [](auto& l, int i, bool k) { return l.GetSubPortCode(i, k); }, -1},
        {"GetScreenAssigned", [](auto& l, int i, bool k) { return l.GetScreenAssigned(i, k); }, 0},
        {"GetWallIndex", [](auto& l, int i, bool k) { return l.GetWallIndex(i, k); }, -1},
        {"GetFeatureFlags", [](auto& l, int i, bool k) { return l.GetFeatureFlags(i, k); }, 0},
        {"GetCutFlag", [](auto& l, int i, bool k) { return l.GetCutFlag(i, k); }, -1},
        {"GetRoutedInput", [](auto& l, int i, bool k) { return l.GetRoutedInput(i, k); }, -1},
    };
    // With byKey true, the first argument is matched against keys. Key 12 must read the same
    // record as index 2, while 2 and -1 match no key and must give the fallback.
    for (const auto& g : getters) {
        EXPECT_EQ(g.get(list, 12, true), g.get(list, 2, false)) << g.name;
        EXPECT_EQ(g.get(list, 2, true), g.fallback) << g.name << ": 2 is an index, not a key";
        EXPECT_EQ(g.get(list, -1, true), g.fallback) << g.name;
    }
    // Key 12 is Record(2), whose address was built as MakePortAddress(3, 2).
    EXPECT_EQ(list.GetPortAddress(12, true), MakePortAddress(3, 2));
    EXPECT_EQ(list.GetPortName(11, true), "Port1");
    // FindByKey maps a key to its index: key 11 sits at index 1, and 1 is not a key.
    EXPECT_EQ(list.FindByKey(11), 1);
    EXPECT_EQ(list.FindByKey(1), -1);

    // The outputs start at -7, so a failed lookup can be seen to leave them unwritten.
    // GetResolution returns 0 for the unknown key 99, and returns 1 and fills in 1920, 1080, 60
    // for key 10.
    int w = -7, h = -7, r = -7;
    EXPECT_EQ(list.GetResolution(99, w, h, r, true), 0);
    EXPECT_EQ((std::vector<int>{w, h, r}), (std::vector<int>{-7, -7, -7})) << "outputs untouched";
    EXPECT_EQ(list.GetResolution(10, w, h, r, true), 1);
    EXPECT_EQ((std::vector<int>{w, h, r}), (std::vector<int>{1920, 1080, 60}));
}

TEST(PortList, SettersOutOfRangeChangeNothing) {
    COutputManager list;
    Fill(list);
    // Snapshot of every record before the calls. After all the out-of-range setters, removals by
    // index and by key, and preview writes to an unknown address, the list must still compare
    // equal to it.
    const std::vector<tagBasePort> before = list.GetPorts();
    const std::array<std::int32_t, 7> logo{9, 9, 9, 9, 9, 9, 9};
    const std::array<tagPortRect, 1> areas{tagPortRect{9, 9, 9, 9}};
    // -1 and the count (3) lie just outside the valid indices 0 to 2. RemovePort on them must
    // remove nothing either.
    for (const int index : {-1, 3}) {
        list.SetPortKey(index, 9);
        list.SetSwitchInput(index, 9);
        list.SetSwitchCapability(index, 9);
        list.SetSwitchMode(index, 9);
        list.SetSwitchParam(index, 9);
        list.SetPortName(index, "x");
        list.SetPortType(index, 9);
        list.SetTiming(index, BuiltInInputTimings()[9]);
        list.SetPortAddress(index, 9);
        list.SetSubPortCode(index, 9);
        list.SetPortRect(index, {9, 9, 9, 9});
        list.SetResolution(index, 9, 9, 9);
        list.SetDisplayType(index, 9);
        list.SetPort(Record(9), index);
        list.SetScreenAssigned(index, 9);
        list.SetWallIndex(index, 9);
        list.SetFeatureFlags(9, index);
        list.SetPortAudioValue(index, 9);
        list.SetAudioSupport(index, 9);
        list.SetLogoSupported(index, 9);
        list.SetLogoParams(index, logo);
        list.SetRtspAddress(index, "x");
        list.SetRoutedInput(index, 9, false);
        list.SetRotation(index, 9);
        list.RemovePort(index);
    }
    // By key: 0 to 2 are indices, not keys.
    list.SetPortName(1, "x", true);
    list.SetPortType(2, 9, true);
    list.SetWallIndex(0, 9, true);
    list.RemovePort(1, true);
    // By address: no record has address 999.
    list.SetPreviewMode(999, 9);
    list.SetPreviewIndex(999, 9);
    list.SetPreviewAreas(999, areas);
    EXPECT_EQ(list.GetPorts(), before);
}

TEST(PortList, GettersHandOutCopiesThatDoNotFollowTheList) {
    CInputManager list;
    Fill(list);
    // Each getter hands back a value rather than a view into the list. The record, name, logo
    // parameters, preview areas and full list are all edited below, and the stored record must
    // still equal Record(0).
    tagBasePort port = list.GetPort(0);
    std::string name = *list.GetPortName(0);
    auto logo = *list.GetLogoParams(0);
    // Preview areas are looked up by address rather than index; Record(0).address finds the record
    // at index 0.
    auto areas = *list.GetPreviewAreas(Record(0).address);
    std::vector<tagBasePort> all = list.GetPorts();

    port.name = "changed";
    name += "changed";
    logo[0] = 99;
    areas[0].left = 99;
    all[0].key = 99;
    EXPECT_EQ(list.GetPort(0), Record(0));

    // Renaming and then clearing the list must not reach into copies taken earlier. The snapshot
    // still holds all three records afterwards.
    list.SetPortName(0, "renamed");
    list.RemoveAllPorts();
    EXPECT_EQ(port.name, "changed");
    EXPECT_EQ(name, "Port0changed");
    EXPECT_EQ(all.size(), 3u) << "a snapshot outlives the list's reset";
    EXPECT_EQ(all[1], Record(1));
}

TEST(PortList, NamesAndStreamAddressesRespectTheirFieldSizes) {
    CInputManager list;
    Fill(list);
    // A 130-character name is not refused; it is cut to its first 127 characters.
    list.SetPortName(0, std::string(130, 'a'));
    EXPECT_EQ(list.GetPortName(0), std::string(127, 'a'));

    // Unlike a name, a stream address is never cut. 199 characters are kept whole.
    list.SetRtspAddress(0, std::string(199, 'r'));
    EXPECT_EQ(list.GetRtspAddress(0), std::string(199, 'r'));
    list.SetRtspAddress(0, std::string(200, 'r'));
    EXPECT_EQ(list.GetRtspAddress(0), "") << "a text that does not fit is stored as an empty text";
}

TEST(PortList, AddressLookupsUseTheFirstRecordWithThatAddress) {
    CInputManager list;
    Fill(list);
    // The twin repeats Record(1)'s address but differs in name and preview mode, and is appended
    // at index 3. So a result of index 1, Port1 or preview mode 3 shows that the lookup took the
    // first match.
    tagBasePort twin = Record(1);
    twin.name = "twin";
    twin.previewMode = 8;
    list.AddPort(twin);
    const std::int32_t address = Record(1).address;
    EXPECT_EQ(list.FindByAddress(address), 1);
    EXPECT_EQ(list.GetIndexByAddress(address), 1);
    EXPECT_EQ(list.IndexFromAddress(address), 1);
    // 0x7777 serves as an address that no record holds. Each address getter then returns its
    // fallback: -1, nullopt or 0.
    EXPECT_EQ(list.FindByAddress(0x7777), -1);
    EXPECT_EQ(list.GetPortNameByAddress(address), "Port1");
    EXPECT_EQ(list.GetPortNameByAddress(0x7777), std::nullopt);
    EXPECT_EQ(list.GetPreviewMode(address), 3);
    EXPECT_EQ(list.GetPreviewMode(0x7777), -1);
    EXPECT_EQ(list.GetPreviewIndex(0x7777), -1);
    EXPECT_EQ(list.GetPreviewAreaCount(0x7777), 0);
    EXPECT_EQ(list.GetPreviewAreas(0x7777), std::nullopt);

    std::vector<tagPortRect> areas;
    // Ten areas are offered but only eight are kept. The count reads 8, and index 7, the last one
    // stored, is {7, 7, 8, 8}.
    for (int i = 0; i < 10; ++i) {
        areas.push_back({i, i, i + 1, i + 1});
    }
    list.SetPreviewAreas(address, areas);
    EXPECT_EQ(list.GetPreviewAreaCount(address), 8);
    const auto stored = list.GetPreviewAreas(address);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[7], (tagPortRect{7, 7, 8, 8}));
    EXPECT_EQ(list.GetPort(3).previewAreaCount, 1) << "only the first record with the address";
}

TEST(PortList, RemoveByKeyLeavesAGapInTheKeys) {
    CInputManager list;
    Fill(list);
    // Removing key 11 shifts Record(2) to index 1 but keeps its key 12, so the keys become 10 and
    // 12. AddPort returns the index of the appended record (2 here), whatever its key (15).
    list.RemovePort(11, true);
    ASSERT_EQ(list.GetPortCount(), 2);
    EXPECT_EQ(list.GetPortKey(1), 12);
    EXPECT_EQ(list.FindByKey(11), -1);
    EXPECT_EQ(list.AddPort(Record(5)), 2);
}

TEST(PortList, ClonesDropTheRecordsOfOneAudioValue) {
    CInputManager source;
    // Keys 0 to 5 carry these audio values. Dropping value 2 keeps keys 1, 3 and 4, and dropping
    // value 3 keeps keys 0, 2, 3 and 5, each in original order.
    const int audio[] = {2, 3, 2, 0, 3, 2};
    for (int i = 0; i < 6; ++i) {
        tagBasePort p = Record(0);
        p.key = i;
        p.audioValue = audio[i];
        source.AddPort(p);
    }
    const auto keys = [](const CInputManager& list) {
        std::vector<int> out;
        for (const tagBasePort& p : list.GetPorts()) {
            out.push_back(p.key);
        }
        return out;
    };
    EXPECT_EQ(keys(*CInputManager::CloneWithoutAttribute2(source)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(keys(*CInputManager::CloneWithoutAttribute3(source)), (std::vector<int>{0, 2, 3, 5}));
    // Both clones are separate lists; the source still holds all six records.
    EXPECT_EQ(source.GetPortCount(), 6);
}

// childCount decides which records the tree shows and counts.
TEST(PortList, OrdinalsCountTheRightRecords) {
    CInputManager list;
    // Records at indices 0 to 7 get keys 100 to 107 and these child counts.
    const std::int32_t children[] = {0, 0x40000, 0x40001, 0x40002, 2, 1, 0x40004, 0};
    for (int i = 0; i < 8; ++i) {
        tagBasePort p;
        p.key = 100 + i;
        p.childCount = children[i];
        list.AddPort(p);
    }
    EXPECT_EQ(list.GetVisiblePortCount(), 7);
    const struct {
        int key;
        int ordinal;
    } main[] = {{100, 0}, {101, 1}, {102, 1}, {103, 1}, {104, 1}, {105, 2}, {106, 2}, {107, 3}, {999, 3}};
    // In the table, the main ordinal rises only after the records at indices 0, 4 and 6 (child
    // counts 0, 2 and 0x40004). It stays at 1 from key 101 to 104 and at 2 for keys 105 and 106.
    for (const auto& c : main) {
        EXPECT_EQ(list.GetMainPortOrdinal(c.key), c.ordinal) << c.key;
    }
    // Plain records (childCount below 2): indices 0, 5 and 7.
    const int plainOrdinals[] = {0, 0, 0, 0, 0, 1, 1, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.GetPlainPortOrdinal(i), plainOrdinals[i]) << i;
    }
    // GetIndexOfPlainOrdinal goes the other way. Ordinal 1 is index 5, and an ordinal past the
    // third plain record or below zero gives -1.
    EXPECT_EQ(list.GetIndexOfPlainOrdinal(0), 0);
    EXPECT_EQ(list.GetIndexOfPlainOrdinal(1), 5);
    EXPECT_EQ(list.GetIndexOfPlainOrdinal(2), 7);
    EXPECT_EQ(list.GetIndexOfPlainOrdinal(3), -1);
    EXPECT_EQ(list.GetIndexOfPlainOrdinal(-1), -1);
    // An empty list gives -1, whereas the unknown key 999 in a filled list reads 3.
    EXPECT_EQ(CInputManager{}.GetMainPortOrdinal(0), -1);
}

TEST(PortList, RoutingAndToggle) {
    COutputManager list;
    Fill(list); // routed inputs 0, 1, 2
    list.SetRoutedInput(1, 5, true);
    EXPECT_EQ(list.GetRoutedInput(1), 5);
    list.SetRoutedInput(1, 5, true);
    EXPECT_EQ(list.GetRoutedInput(1), -1) << "a second routing of the same input with toggle clears it";
    // The fourth argument selects by key. Key 12 is index 2, whose routed input changes from 2 to
    // 7.
    list.SetRoutedInput(12, 7, false, true);
    EXPECT_EQ(list.GetRoutedInput(2), 7);

    // With toggle on, the record already routed to 7 (index 2) is cleared to -1 and the others are
    // set to 7. Without toggle, every record gets 7.
    list.SetAllRoutedInputs(7, true);
    EXPECT_EQ(list.GetRoutedInput(0), 7);
    EXPECT_EQ(list.GetRoutedInput(1), 7);
    EXPECT_EQ(list.GetRoutedInput(2), -1);
    list.SetAllRoutedInputs(7, false);
    EXPECT_EQ(list.GetRoutedInput(2), 7);
}

TEST(BlendLists, FixedPortsAndOutOfRange) {
    CBlendInputManager inputs;
    CBlendOutputManager outputs;
    // InitPorts fills both lists in one call. The inputs hold 15 ports from 1 to 15, and the
    // outputs hold 17 entries whose output numbers end at 17 and whose inputs start at 0.
    inputs.InitPorts(outputs);
    ASSERT_EQ(inputs.GetCount(), 15);
    ASSERT_EQ(outputs.GetCount(), 17);
    EXPECT_EQ(inputs.GetPortAt(0), 1);
    EXPECT_EQ(inputs.GetPortAt(14), 15);
    EXPECT_EQ(inputs.GetPortAt(15), -1);
    EXPECT_EQ(inputs.GetPortAt(-1), -1);
    EXPECT_EQ(outputs.GetOutputAt(16), 17);
    EXPECT_EQ(outputs.GetInputAt(16), 0);
    EXPECT_EQ(outputs.GetOutputAt(17), -1);
    EXPECT_EQ(outputs.GetInputAt(-1), -1);

    // SetInputAt takes the input first and the index second. Index 2 gets input 4 while its output
    // number stays 3.
    outputs.SetInputAt(4, 2);
    EXPECT_EQ(outputs.GetInputAt(2), 4);
    EXPECT_EQ(outputs.GetOutputAt(2), 3) << "the input is set, not the output";
    // Index 17 is one past the 17 outputs and -1 lies below them. Both writes are dropped, as the
    // closing loop finds only index 2 changed.
    outputs.SetInputAt(9, 17);
    outputs.SetInputAt(9, -1);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(outputs.GetInputAt(i), i == 2 ? 4 : 0) << i;
    }
}

TEST(PortListSingletons, EachListIsItsOwnObject) {
    // The six accessors must yield six distinct objects. After sorting, std::unique returns end
    // only when no two pointers are equal.
    std::vector<const void*> lists = {GetInputManager(),      GetMatrixInputManager(),
                                      GetOutputManager(),     GetMatrixOutputManager(),
                                      GetBlendInputManager(), GetBlendOutputManager()};
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(std::unique(lists.begin(), lists.end()), lists.end());
    EXPECT_EQ(GetOutputManager()->GetPortCount(), 0) << "a new context's lists start empty";
}

} // namespace
} // namespace quorlen
