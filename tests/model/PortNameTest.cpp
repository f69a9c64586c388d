// Port names the operator gives, kept in the device folder's "PortName.ini" under the port's key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "base/SysConfManager.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"

namespace quorlen {
namespace {

// One recorded call of the rename prompt: the name it was opened with and its screen position.
struct PromptCall {
    std::string current;
    int x = 0;
    int y = 0;
};

class PortNameTest : public test::ModelTest {
protected:
    // Answers with `answer` and records what the dialog was opened with.
    CInputManager::PortNamePrompt Prompt(std::optional<std::string> answer) {
        return [this, answer](const std::string& current, int x, int y) {
            m_calls.push_back({current, x, y});
            return answer;
        };
    }

    // Reads one entry of the name file by section and decimal key. An absent entry reads as an
    // empty string, so a test can tell unwritten entries from written ones.
    static std::string Stored(const std::string& section, int key) {
        return CSysConfManager(CInputManager::PortNameFile()).GetString(section, std::to_string(key), "");
    }

    // The default name carries the key, so a test can see whether a rename reached the record.
    static tagBasePort Input(int key, std::int32_t address, int displayType, int level = 0, int sub = 0,
                             int subSub = 0) {
        tagBasePort p;
        p.key = key;
        p.address = address;
        p.displayType = displayType;
        p.addressLevel = level;
        p.subIndex = sub;
        p.subSubIndex = subSub;
        p.name = "default" + std::to_string(key);
        return p;
    }

    std::vector<PromptCall> m_calls;
};

TEST_F(PortNameTest, FileLiesInTheDeviceFolder) {
    EXPECT_EQ(CInputManager::PortNameFile(), DeviceInfoFolder() / "1-2-3-4" / "PortName.ini");
}

TEST_F(PortNameTest, RenamingAWallInputStoresTheNameWithItsPlaceAndTheCardType) {
    CInputManager list;
    for (int i = 0; i < 3; ++i) {
        list.AddPort(Input(i, i + 1, i == 2 ? 22 : 8));
    }
    // Mode 0 renames a wall input. The name gets the place suffix for address 3, and the card's
    // display type 22 is stored as the hex text 16.
    EXPECT_EQ(list.RenamePort(2, 100, 50, 0, Prompt("Camera")), 1);

    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].current, "default2");
    EXPECT_EQ(m_calls[0].x, 100);
    EXPECT_EQ(m_calls[0].y, 50);
    EXPECT_EQ(list.GetPortName(2), "Camera(Port3)");
    EXPECT_EQ(Stored("InPortName", 2), "Camera(Port3)");
    EXPECT_EQ(Stored("PortType", 2), "16");
    // A stored name is handed back only for the key and type it was stored with.
    EXPECT_EQ(list.GetStoredInputName(2, 22), "Camera(Port3)");
    EXPECT_EQ(list.GetStoredInputName(2, 9), "") << "a card of another type keeps its default name";
}

TEST_F(PortNameTest, StoredTypeMustMatchExactly) {
    const struct {
        const char* name;
        const char* storedType;
        int type;
        bool found;
    } cases[] = {
        {"Lobby", "16", 22, true}, {"Lobby", "0x16", 22, false}, {"Lobby", "016", 22, false},
        {"Lobby", "", 22, false},  {"", "16", 22, false},        {"Lobby", "8", 9, false},
        {"Lobby", "8", 8, true},   {"Lobby", "ff", 255, true},   {"Lobby", "FF", 255, false},
        {"Lobby", "0", 0, true},
    };
    CInputManager list;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.storedType) + " / " + std::to_string(c.type));
        CSysConfManager file(CInputManager::PortNameFile());
        file.SetInPortName(5, c.name);
        file.SetPortType(5, c.storedType);
        file.SetMatrixInPortName(5, c.name);
        file.SetMatrixInPortType(5, c.storedType);
        // The stored type is compared as text with the lowercase, unprefixed hex of the type. So
        // 22 matches only 16 and 255 only ff, and an empty stored name counts as not found even
        // when the type matches.
        EXPECT_EQ(list.GetStoredInputName(5, c.type), c.found ? c.name : "");
        EXPECT_EQ(list.GetStoredMatrixInputName(5, c.type), c.found ? c.name : "");
    }
}

TEST_F(PortNameTest, WallAndMatrixNamesAreKeptApart) {
    CSysConfManager file(CInputManager::PortNameFile());
    file.SetInPortName(1, "Wall");
    file.SetPortType(1, "8");
    CInputManager list;
    // Wall and matrix names use separate entries, so a wall name written for key 1 does not show
    // up as a matrix name.
    EXPECT_EQ(list.GetStoredInputName(1, 8), "Wall");
    EXPECT_EQ(list.GetStoredMatrixInputName(1, 8), "");
}

// A load that drops a sub-port leaves a gap in the keys: from there on a record's key and its index
// differ. A name stored by key still lands on the port the operator named after the next load.
TEST_F(PortNameTest, NamesStoredByKeySurviveADroppedRecord) {
    CInputManager list;
    list.AddPort(Input(0, 1, 8));
    list.AddPort(Input(1, 2, 8));
    // key 2 was dropped
    list.AddPort(Input(3, MakePortAddress(4, 1), 22, 1, 0));
    list.AddPort(Input(4, MakePortAddress(4, 2), 22, 1, 1));

    // RenamePort takes an index. Index 2 holds key 3 at address MakePortAddress(4, 1), level 1, so
    // the suffix is (Port4.1) and the entry goes under key 3.
    ASSERT_EQ(list.RenamePort(2, 0, 0, 0, Prompt("Stage")), 1);
    EXPECT_EQ(Stored("InPortName", 3), "Stage(Port4.1)");
    EXPECT_EQ(Stored("InPortName", 2), "") << "nothing is stored under the index";

    // The next load looks every record up by its key.
    EXPECT_EQ(list.GetStoredInputName(3, 22), "Stage(Port4.1)");
    EXPECT_EQ(list.GetStoredInputName(2, 22), "");
    EXPECT_EQ(list.GetStoredInputName(4, 22), "");
    // By key 3 and by index 2, both lookups reach the renamed record.
    EXPECT_EQ(list.GetPortName(3, true), "Stage(Port4.1)");
    EXPECT_EQ(list.GetPortName(2), "Stage(Port4.1)");
}

TEST_F(PortNameTest, RenamingAnOutputStoresTheNameAloneAndOpensTheDialogToTheLeft) {
    COutputManager outputs;
    for (int i = 0; i < 2; ++i) {
        outputs.AddPort(Input(i, i + 1, 8));
    }
    // Mode 1 renames an output. An x of 300 arrives at the prompt as 100 while y 40 passes through
    // unchanged, and the name is stored without a place suffix and without a type entry.
    EXPECT_EQ(outputs.RenamePort(1, 300, 40, 1, Prompt("Main screen")), 1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].x, 100);
    EXPECT_EQ(m_calls[0].y, 40);
    EXPECT_EQ(outputs.GetPortName(1), "Main screen");
    EXPECT_EQ(Stored("OutPortName", 1), "Main screen");
    EXPECT_EQ(Stored("PortType", 1), "");
    EXPECT_EQ(CSysConfManager(CInputManager::PortNameFile()).GetOutPortName(1), "Main screen");
}

TEST_F(PortNameTest, CancelOutOfRangeAndUnknownModeChangeNothing) {
    CInputManager list;
    list.AddPort(Input(0, 1, 8));
    EXPECT_EQ(list.RenamePort(0, 0, 0, 0, Prompt(std::nullopt)), 0);
    EXPECT_EQ(m_calls.size(), 1u);
    // Index 1 is past the single record, -1 lies below it, and mode 2 is neither input nor output.
    // Each call returns 0 before the prompt would open.
    EXPECT_EQ(list.RenamePort(1, 0, 0, 0, Prompt("x")), 0);
    EXPECT_EQ(list.RenamePort(-1, 0, 0, 1, Prompt("x")), 0);
    EXPECT_EQ(list.RenamePort(0, 0, 0, 2, Prompt("x")), 0);
    EXPECT_EQ(m_calls.size(), 1u) << "no dialog for an index outside the list or an unknown mode";
    EXPECT_EQ(list.GetPortName(0), "default0");
    EXPECT_EQ(Stored("InPortName", 0), "");
}

TEST_F(PortNameTest, LongNamesAreCutTo127Characters) {
    CInputManager list;
    list.AddPort(Input(0, 3, 8));
    ASSERT_EQ(list.RenamePort(0, 0, 0, 0, Prompt(std::string(125, 'n'))), 1);
    // 125 characters plus the suffix (Port3) make 132. Cutting to 127 keeps only (P of the suffix.
    const std::string expected = std::string(125, 'n') + "(P";
    EXPECT_EQ(list.GetPortName(0), expected);
    EXPECT_EQ(Stored("InPortName", 0), expected);
}

TEST_F(PortNameTest, PlaceSuffixFollowsTheAddressLevel) {
    CInputManager list;
    list.AddPort(Input(0, 3, 8));
    list.AddPort(Input(1, MakePortAddress(3, 2), 8, 1, 1));
    list.AddPort(Input(2, MakePortAddress(3, 12), 8, 2, 0, 1));
    list.AddPort(Input(3, 7, 8, 5));
    // Level 0 shows the address alone, level 1 adds one part and level 2 adds two. Level 5 falls
    // back to the address alone, and index 4, past the end, gives an empty suffix.
    EXPECT_EQ(list.GetPlaceSuffix(0), "(Port3)");
    EXPECT_EQ(list.GetPlaceSuffix(1), "(Port3.2)");
    EXPECT_EQ(list.GetPlaceSuffix(2), "(Port3.1.2)");
    EXPECT_EQ(list.GetPlaceSuffix(3), "(Port7)");
    EXPECT_EQ(list.GetPlaceSuffix(4), "");

    // Loading another language file changes the word before the numbers; the numbers themselves
    // stay the same.
    SetLanguageFilePath(ModuleDirectory() / "Config" / "CHN.ini");
    EXPECT_EQ(list.GetPlaceSuffix(1), "(端口3.2)");
}

TEST_F(PortNameTest, StoredTypeIsLowerCaseHexadecimal) {
    // The type is written as lowercase hex without prefix or padding. -1 comes out as its 32-bit
    // unsigned form, ffffffff.
    EXPECT_EQ(CInputManager::FormatStoredType(22), "16");
    EXPECT_EQ(CInputManager::FormatStoredType(254), "fe");
    EXPECT_EQ(CInputManager::FormatStoredType(0), "0");
    EXPECT_EQ(CInputManager::FormatStoredType(-1), "ffffffff");
}

} // namespace
} // namespace quorlen
