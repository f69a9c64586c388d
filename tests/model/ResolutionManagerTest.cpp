/*
 * Tests CResolutionManager, a list of timings that starts as the built-in input table, can switch
 * to the output table, and places each added entry by sorted insertion. Additions that are not
 * held back, removals and replacements rewrite the whole list to InputResolution.ini in the
 * current device folder, as fixed-size records, scrambled as one buffer when asked. Loading merges
 * stored records into the list rather than replacing it, and never writes. The helpers build
 * timings and encode and scramble byte strings in the same way as the store, so file contents can
 * be compared byte for byte.
 */
#include "model/ResolutionManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/BaseFileManager.h"
#include "base/DeviceFolder.h"
#include "platform/Paths.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

// A valid timing of the given size and refresh, porches as the built-in 1920 x 1080.
tagTiming Make(int width, int height, int refresh) {
    // Built-in entry 14 is 1920 x 1080 @60. Only the active sizes, their repeats, the totals and
    // the refresh change, and each total stays active plus blank.
    tagTiming t = BuiltInInputTimings()[14];
    t.hActive = t.hActiveRepeat = width;
    t.vActive = t.vActiveRepeat = height;
    t.hTotal = width + t.hBlank;
    t.vTotal = height + t.vBlank;
    t.refresh = refresh;
    return t;
}

// Concatenates the encoded records with no header; when unscrambled, the store's file has exactly
// this layout.
std::string Plain(std::span<const tagTiming> timings) {
    std::string bytes;
    for (const tagTiming& t : timings) {
        const TimingRecord record = EncodeTiming(t);
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

// Source and destination are the same buffer. The whole string is scrambled in one run, so it
// matches Save only when all records pass through a single call.
std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    ScrambleBuffer(data, data, bytes.size());
    return bytes;
}

std::string Unscrambled(std::string bytes) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    UnscrambleBuffer(data, data, bytes.size());
    return bytes;
}

// Reads the list back through GetCount and GetAt, so comparisons depend only on the public
// accessors.
std::vector<tagTiming> List(const CResolutionManager& store) {
    std::vector<tagTiming> out;
    for (int i = 0; i < store.GetCount(); ++i) {
        out.push_back(store.GetAt(i));
    }
    return out;
}

std::vector<tagTiming> BuiltIns() {
    const auto builtIn = BuiltInInputTimings();
    return {builtIn.begin(), builtIn.end()};
}

class ResolutionStoreTest : public test::DataHomeTest {
protected:
    // The device folder name is global state. Each test runs with 1-2-3-4, and TearDown restores
    // the previous name.
    void SetUp() override {
        m_previousFolder = GetDeviceFolderName();
        SetDeviceFolderName("1-2-3-4");
    }
    void TearDown() override { SetDeviceFolderName(m_previousFolder); }

    static fs::path StorePath(const std::string& device = "1-2-3-4") {
        return ConfigFolder() / "DeviceInfo" / device / "InputResolution.ini";
    }
    // The stored list, unscrambled and cut into records.
    static std::string StoredPlain() { return Unscrambled(test::ReadBytes(StorePath())); }

private:
    std::string m_previousFolder;
};

TEST_F(ResolutionStoreTest, StartsWithTheBuiltInInputTimingsAndReadsNoFile) {
    // A file is planted first, yet the new store still holds only the 18 built-ins, which shows
    // the constructor does not read the file.
    test::WriteBytes(StorePath(), Scrambled(Plain(std::vector{Make(1000, 1000, 60)})));
    CResolutionManager store;
    EXPECT_EQ(BuiltIns(), List(store));

    // LoadOutputTimings replaces the list with the output table, and LoadBuiltInTimings restores
    // the input table. Neither call touches the file.
    store.LoadOutputTimings();
    const auto outputs = BuiltInOutputTimings();
    EXPECT_EQ(std::vector(outputs.begin(), outputs.end()), List(store));
    store.LoadBuiltInTimings();
    EXPECT_EQ(BuiltIns(), List(store));
}

TEST_F(ResolutionStoreTest, AddTimingInsertsBeforeTheFirstGreaterEntry) {
    tagTiming otherPorch = Make(1920, 1080, 60);
    otherPorch.hFrontPorch = 90;
    struct Case {
        const char* name;
        tagTiming timing;
        int index;
    };
    // Built-in positions used here: 720 x 1280 at 0, 1080 x 1920 at 3, 1920 x 1080 @60 at 14 and
    // 3840 x 2160 @30 at 17, the last. An entry goes before the first greater one and after equal
    // ones, so the timing with another front porch lands at 15.
    const Case cases[] = {
        {"1920x1080@50 before the built-in @60", Make(1920, 1080, 50), 14},
        {"1000x1000 before the first wider entry, 1080x1920", Make(1000, 1000, 60), 3},
        {"narrower than all", Make(640, 480, 60), 0},
        {"greater than all is appended", Make(3840, 2160, 60), 18},
        {"same size and refresh goes after the existing one", otherPorch, 15},
        {"first greater wins even in an unsorted list", Make(1920, 1080, 100), 15},
        {"1366x768@50", Make(1366, 768, 50), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResolutionManager store;
        // The first argument true keeps the addition in memory only. The return value is the index
        // where the timing was placed.
        ASSERT_EQ(c.index, store.AddTiming(true, c.timing));
        EXPECT_EQ(19, store.GetCount());
        std::vector<tagTiming> expected = BuiltIns();
        expected.insert(expected.begin() + c.index, c.timing);
        EXPECT_EQ(expected, List(store));
    }
}

TEST_F(ResolutionStoreTest, AddTimingRefusesEmptySizesAndDuplicates) {
    // Only the compared fields decide equality. Pixel clock, hBlank, vActiveRepeat, reserved1 and
    // lastMember are ignored, so these altered built-ins still count as duplicates.
    tagTiming otherClock = BuiltInInputTimings()[14];
    otherClock.pixelClock = 14000;
    tagTiming otherUnchecked = BuiltInInputTimings()[0];
    otherUnchecked.hBlank = 1;
    otherUnchecked.vActiveRepeat = 2;
    otherUnchecked.reserved1 = 3;
    otherUnchecked.lastMember = 255;
    struct Case {
        const char* name;
        tagTiming timing;
    };
    const Case cases[] = {
        {"zero width", Make(0, 1080, 60)},
        {"zero height", Make(1920, 0, 60)},
        {"all zeros", tagTiming{}},
        {"a built-in", BuiltInInputTimings()[17]},
        {"a built-in with another pixel clock", otherClock},
        {"a built-in with other uncompared fields", otherUnchecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResolutionManager store;
        // Even when saving is asked for (false), a refused timing returns -1, leaves the list
        // unchanged and creates no file.
        EXPECT_EQ(-1, store.AddTiming(false, c.timing));
        EXPECT_EQ(BuiltIns(), List(store));
        EXPECT_FALSE(fs::exists(StorePath()));
    }
}

TEST_F(ResolutionStoreTest, AddTimingSavesTheWholeListUnlessTold) {
    CResolutionManager store;
    store.AddTiming(true, Make(1000, 1000, 60));
    EXPECT_FALSE(fs::exists(StorePath()));

    // This save writes all 20 entries: the 18 built-ins and both additions, including the one held
    // back earlier.
    const int index = store.AddTiming(false, Make(1920, 1080, 50));
    EXPECT_EQ(15, index);
    EXPECT_EQ(Plain(List(store)), StoredPlain());
    EXPECT_EQ(20u * kTimingRecordSize, fs::file_size(StorePath()));
}

TEST_F(ResolutionStoreTest, SaveWritesTheBuiltInsScrambledAsOneBuffer) {
    CResolutionManager store;
    // A null path targets the device's store, and 1 asks for scrambling. 1368 bytes is 18 records
    // of 76 bytes each.
    ASSERT_EQ(1, store.Save(nullptr, 1));

    const std::string file = test::ReadBytes(StorePath());
    ASSERT_EQ(1368u, file.size());
    // One key stream over the whole file, not one per record.
    EXPECT_EQ(Scrambled(Plain(BuiltIns())), file);
    EXPECT_NE(Plain(BuiltIns()), file);

    CResolutionManager reader;
    EXPECT_EQ(1, reader.Load(nullptr, 1));
    EXPECT_EQ(BuiltIns(), List(reader));
}

TEST_F(ResolutionStoreTest, WithoutTheScrambleFlagRecordsArePlain) {
    CResolutionManager store;
    store.AddTiming(true, Make(1000, 1000, 60));
    // With 0, records are written and read exactly as EncodeTiming produces them.
    ASSERT_EQ(1, store.Save(nullptr, 0));
    EXPECT_EQ(Plain(List(store)), test::ReadBytes(StorePath()));

    CResolutionManager reader;
    EXPECT_EQ(1, reader.Load(nullptr, 0));
    EXPECT_EQ(List(store), List(reader));
}

TEST_F(ResolutionStoreTest, LoadMergesStoredTimingsIntoTheListWithoutWriting) {
    // The file holds a new 1920 x 1080 @50, a copy of built-in 9 that differs only in the
    // uncompared pixel clock, and a new 1000 x 1000. Each goes through the same sorted insertion,
    // and the copy is skipped.
    tagTiming duplicate = BuiltInInputTimings()[9];
    duplicate.pixelClock = 1;
    const std::string file =
        Scrambled(Plain(std::vector{Make(1920, 1080, 50), duplicate, Make(1000, 1000, 60)}));
    test::WriteBytes(StorePath(), file);

    CResolutionManager store;
    ASSERT_EQ(1, store.Load(nullptr, 1));
    std::vector<tagTiming> expected = BuiltIns();
    // 1920 x 1080 @50 goes to 14 first; inserting 1000 x 1000 at 3 then moves it to 15.
    expected.insert(expected.begin() + 14, Make(1920, 1080, 50));
    expected.insert(expected.begin() + 3, Make(1000, 1000, 60));
    EXPECT_EQ(expected, List(store));
    EXPECT_EQ(file, test::ReadBytes(StorePath()));

    // A second load of the same file adds nothing.
    EXPECT_EQ(1, store.Load(nullptr, 1));
    EXPECT_EQ(expected, List(store));
}

TEST_F(ResolutionStoreTest, LoadIgnoresATrailingPartialRecord) {
    std::string plain = Plain(std::vector{Make(1000, 1000, 60)});
    // One 76-byte record plus 24 filler bytes make 100. The filler is too short to form a record
    // and is dropped.
    plain.append(24, '\x7F');
    ASSERT_EQ(100u, plain.size());
    test::WriteBytes(StorePath(), Scrambled(plain));

    CResolutionManager store;
    ASSERT_EQ(1, store.Load(nullptr, 1));
    EXPECT_EQ(19, store.GetCount());
    EXPECT_EQ(Make(1000, 1000, 60), store.GetAt(3));
}

TEST_F(ResolutionStoreTest, AWriteProtectedStoreStillLoads) {
    test::WriteBytes(StorePath(), Scrambled(Plain(std::vector{Make(1000, 1000, 60)})));
    // Read-only permissions on the file are enough for Load.
    fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CResolutionManager store;
    EXPECT_EQ(1, store.Load(nullptr, 1));
    EXPECT_EQ(19, store.GetCount());
}

TEST_F(ResolutionStoreTest, LoadWithoutAWholeRecordReturnsZeroAndKeepsTheList) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path&);
    };
    const Case cases[] = {
        {"missing file", [](const fs::path&) {}},
        {"empty file", [](const fs::path& p) { test::WriteBytes(p, ""); }},
        {"75 bytes", [](const fs::path& p) { test::WriteBytes(p, std::string(75, '\x11')); }},
        {"a folder in its place", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(StorePath());
        c.prepare(StorePath());
        CResolutionManager store;
        // The list is set to the output table plus one addition first, so any fallback to the
        // built-ins would show as a difference.
        store.LoadOutputTimings();
        store.AddTiming(true, Make(1000, 1000, 60));
        const std::vector<tagTiming> before = List(store);
        EXPECT_EQ(0, store.Load(nullptr, 1));
        EXPECT_EQ(before, List(store));
    }
}

TEST_F(ResolutionStoreTest, StoreLivesInTheCurrentDeviceFolder) {
    CResolutionManager store;
    // The store's path is the device's file, and its folder exists at this point although no file
    // was found.
    EXPECT_EQ(0, store.Load(nullptr, 1));
    EXPECT_EQ(StorePath(), store.GetPath());
    EXPECT_TRUE(fs::is_directory(StorePath().parent_path()));

    // The path is worked out from the folder name at each save. After the switch, the addition
    // lands under 5-6-7-8 and nothing appears under 1-2-3-4.
    SetDeviceFolderName("5-6-7-8");
    store.AddTiming(false, Make(1000, 1000, 60));
    EXPECT_TRUE(fs::exists(StorePath("5-6-7-8")));
    EXPECT_FALSE(fs::exists(StorePath()));

    // Before identification the store sits directly in DeviceInfo.
    SetDeviceFolderName("");
    ASSERT_EQ(1, store.Save(nullptr, 1));
    EXPECT_TRUE(fs::exists(ConfigFolder() / "DeviceInfo" / "InputResolution.ini"));

    SetDeviceFolderName("1-2-3-4");
    CResolutionManager other;
    // The writes above went to 5-6-7-8 and to DeviceInfo itself, so 1-2-3-4 has no store and a new
    // object keeps its 18 built-ins.
    EXPECT_EQ(0, other.Load(nullptr, 1));
    EXPECT_EQ(18, other.GetCount());
}

TEST_F(ResolutionStoreTest, AGivenPathIsReadOrWrittenButTheStoreStaysTheDevicesFile) {
    const fs::path elsewhere = m_home.Root() / "export.bin";
    CResolutionManager store;
    store.AddTiming(true, Make(1000, 1000, 60));
    // A given path applies to this one call. GetPath still reports the device's file, which is not
    // created.
    ASSERT_EQ(1, store.Save(&elsewhere, 1));
    EXPECT_EQ(StorePath(), store.GetPath());
    EXPECT_FALSE(fs::exists(StorePath()));

    CResolutionManager reader;
    ASSERT_EQ(1, reader.Load(&elsewhere, 1));
    EXPECT_EQ(List(store), List(reader));
    EXPECT_EQ(StorePath(), reader.GetPath());

    // A later change is saved to the device's file, not back to the given one.
    reader.AddTiming(false, Make(640, 480, 60));
    EXPECT_EQ(Plain(List(reader)), StoredPlain());
    // The export still holds the 19 records written earlier; the later save of 20 went only to the
    // device's file.
    EXPECT_EQ(19u * kTimingRecordSize, fs::file_size(elsewhere));
}

TEST_F(ResolutionStoreTest, SaveThatCannotCreateTheFileReturnsZero) {
    const fs::path folder = m_home.Root() / "a-folder";
    fs::create_directories(folder);
    const fs::path missing = m_home.Root() / "no" / "such" / "folder" / "t.ini";
    CResolutionManager store;
    // A directory at the path and a path with missing parent folders both make Save return 0, so
    // Save creates no folders for a given path.
    EXPECT_EQ(0, store.Save(&folder, 1));
    EXPECT_EQ(0, store.Save(&missing, 1));
    EXPECT_EQ(BuiltIns(), List(store));
}

TEST_F(ResolutionStoreTest, RemoveTakesTheEqualTimingAndSaves) {
    CResolutionManager store;
    tagTiming equal = BuiltInInputTimings()[5];
    equal.pixelClock = 1;
    // Remove matches on the compared fields, so built-in 5 with another pixel clock still removes
    // entry 5. The list is then saved.
    store.Remove(equal);
    std::vector<tagTiming> expected = BuiltIns();
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(expected, List(store));
    EXPECT_EQ(Plain(expected), StoredPlain());

    // A timing that is not in the list is ignored.
    store.Remove(Make(640, 480, 60));
    EXPECT_EQ(expected, List(store));
}

TEST_F(ResolutionStoreTest, RemovingEverythingLeavesAnEmptyFile) {
    CResolutionManager store;
    // Removing every output timing still saves, which leaves a zero-byte file that a fresh store
    // fails to load (0).
    store.LoadOutputTimings();
    for (const tagTiming& t : BuiltInOutputTimings()) {
        store.Remove(t);
    }
    EXPECT_EQ(0, store.GetCount());
    ASSERT_TRUE(fs::exists(StorePath()));
    EXPECT_EQ(0u, fs::file_size(StorePath()));
    EXPECT_EQ(0, CResolutionManager().Load(nullptr, 1));
}

TEST_F(ResolutionStoreTest, SetAtReplacesInsideTheListOnly) {
    CResolutionManager store;
    // 18 is one past the end, and INT_MAX and INT_MIN push the bounds check to its extremes. None
    // of these writes the file.
    for (const int index : {-1, 18, INT_MAX, INT_MIN}) {
        store.SetAt(index, Make(640, 480, 60));
    }
    EXPECT_EQ(BuiltIns(), List(store));
    EXPECT_FALSE(fs::exists(StorePath()));

    // Index 17, the last one, is replaced in place and the whole list is saved.
    store.SetAt(17, Make(640, 480, 60));
    std::vector<tagTiming> expected = BuiltIns();
    expected[17] = Make(640, 480, 60);
    EXPECT_EQ(expected, List(store));
    EXPECT_EQ(Plain(expected), StoredPlain());
}

TEST_F(ResolutionStoreTest, FindGivesTheFirstEqualTiming) {
    CResolutionManager store;
    tagTiming equal = BuiltInInputTimings()[16];
    // vBlank is not compared, so this altered copy of entry 16 is still found at 16.
    equal.vBlank = 0;
    EXPECT_EQ(16, store.Find(equal));
    EXPECT_EQ(-1, store.Find(Make(640, 480, 60)));
    store.LoadOutputTimings();
    // After the switch to the output table, the input 1920 x 1080 @60 matches output entry 2.
    EXPECT_EQ(2, store.Find(BuiltInInputTimings()[14]));
}

TEST_F(ResolutionStoreTest, OutsideTheListGetAtIsZerosAndFormatAtIsEmpty) {
    CResolutionManager store;
    for (const int index : {-1, 18, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tagTiming{}, store.GetAt(index));
        EXPECT_FALSE(store.FormatAt(index).has_value());
    }
    EXPECT_EQ(BuiltInInputTimings()[0], store.GetAt(0));
    // FormatAt renders the entry at that index as width x height @refreshHz.
    EXPECT_EQ("720 x 1280 @60Hz", store.FormatAt(0));
    EXPECT_EQ("1920 x 1080 @60Hz", store.FormatAt(14));
    EXPECT_EQ("3840 x 2160 @30Hz", store.FormatAt(17));
}

TEST(ResolutionFormat, FormatTimingWritesWidthHeightAndRefresh) {
    EXPECT_EQ("1920 x 1080 @60Hz", CResolutionManager::FormatTiming(BuiltInInputTimings()[14]));
    // FormatTiming prints the three fields as signed integers with no range check, so zeros and
    // extreme values come out unchanged.
    EXPECT_EQ("0 x 0 @0Hz", CResolutionManager::FormatTiming(tagTiming{}));
    tagTiming extreme;
    extreme.hActive = INT_MIN;
    extreme.vActive = INT_MAX;
    extreme.refresh = -1;
    EXPECT_EQ("-2147483648 x 2147483647 @-1Hz", CResolutionManager::FormatTiming(extreme));
}

TEST(ResolutionFormat, FindBuiltInTimingLooksAtTheInputTableOnly) {
    struct Case {
        int width, height, refresh;
        int builtIn; // -1: none
    };
    const Case cases[] = {
        {720, 1280, 60, 0},   {1080, 1920, 60, 3},  {1920, 1080, 60, 14}, {1920, 1080, 120, 16},
        {3840, 2160, 30, 17}, {1920, 1080, 50, -1}, {1280, 720, 50, -1},  {0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.refresh);
        // Only the input table is searched. A combination it lacks, such as 1920 x 1080 @50, gives
        // a zero-initialised timing.
        const tagTiming expected = c.builtIn < 0 ? tagTiming{} : BuiltInInputTimings()[c.builtIn];
        EXPECT_EQ(expected, CResolutionManager::FindBuiltInTiming(c.width, c.height, c.refresh));
    }
}

} // namespace
} // namespace quorlen
