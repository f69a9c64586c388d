/*
 * Scene records are written to and parsed from a fixed 156-byte form at a moving offset, and the
 * wall scene store is checked around them: one id-ordered list per wall, kept in a scrambled
 * Scene.tmp file. The store rewrites that file on adds and deletes, walls in order, unless
 * SetModified holds the write back until Commit. Reload rebuilds the lists from the file without
 * writing to it. Current-wall helpers read through the wall source installed with
 * SetCurrentWallSource, and a recall sends GFNS and CALL over the link before the reported windows
 * reach the wall view.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "base/DeviceFolder.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Scene 7 of wall B, a shortcut, 5000 ms tour, -1 remaining, "Lobby".
const std::string kLobbyRecord = [] {
    // Seven four-byte fields make 28 bytes, and the five name bytes bring the literal to the 33
    // bytes taken.
    std::string r("\x07\x00\x00\x00"
                  "\x07\x00\x00\x00"
                  "\x07\x00\x00\x00"
                  "\x01\x00\x00\x00"
                  "\x01\x00\x00\x00"
                  "\x88\x13\x00\x00"
                  "\xFF\xFF\xFF\xFF"
                  "Lobby",
                  33);
    // The name field is padded with zeros to 128 bytes, which makes the record 28 + 128 = 156
    // bytes.
    r.append(128 - 5, '\0');
    return r;
}();

CSceneHeadInfo lobby() {
    // The same scene as kLobbyRecord, built through the store's helper, with the two fields that
    // differ from its defaults set afterwards.
    CSceneHeadInfo s = MakeStoredScene(7, 1, "Lobby");
    s.m_shortcut = 1;
    s.m_remainTime = -1;
    return s;
}

std::string recordOf(const CSceneHeadInfo& scene) {
    // The whole buffer is returned, not just the bytes written, so its comparison with
    // kLobbyRecord holds only while kSceneRecordSize is 156.
    std::array<unsigned char, kSceneRecordSize> buffer{};
    std::size_t offset = 0;
    EXPECT_EQ(scene.WriteSceneRecord(buffer.data(), buffer.size(), offset), 156);
    return std::string(buffer.begin(), buffer.end());
}

std::string scrambled(std::string bytes) {
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    // Source and destination are the same buffer, so the bytes are scrambled in place into the
    // form the store writes to its file.
    ScrambleBuffer(p, p, bytes.size());
    return bytes;
}

TEST(SceneHeadInfo, RecordIsWrittenFieldByFieldAndReadsBack) {
    EXPECT_EQ(recordOf(lobby()), kLobbyRecord);

    // Read at an offset inside a larger buffer, which moves past the record.
    std::string buffer = "xyz" + kLobbyRecord + "tail";
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    CSceneHeadInfo read;
    std::size_t offset = 3;
    // Parsing from offset 3 moves the offset by one record, to 3 + 156 = 159.
    ASSERT_EQ(read.ParseSceneRecord(bytes, buffer.size(), offset), 156);
    EXPECT_EQ(offset, 159u);
    EXPECT_EQ(recordOf(read), kLobbyRecord);
    EXPECT_EQ(read.GetName(), "Lobby");

    // Fewer than 156 bytes left: nothing read, nothing moved.
    CSceneHeadInfo untouched;
    // 163 bytes minus offset 159 leaves only 4 bytes, so the parse returns -1, leaves the offset
    // alone and keeps the scene at its defaults.
    EXPECT_EQ(untouched.ParseSceneRecord(bytes, buffer.size(), offset), -1);
    EXPECT_EQ(offset, 159u);
    EXPECT_EQ(untouched.m_sceneID, 0);
    std::array<unsigned char, 200> out{};
    offset = 45;
    // 45 + 156 = 201 exceeds the 200-byte buffer, so nothing is written and the offset stays at
    // 45.
    EXPECT_EQ(lobby().WriteSceneRecord(out.data(), out.size(), offset), -1);
    EXPECT_EQ(offset, 45u);
}

TEST(SceneHeadInfo, NamesKeepAtMost127BytesOfWholeCharacters) {
    CSceneHeadInfo s;
    s.SetName(std::string(200, 'a'));
    // 127 bytes of name are kept so that the 128-byte field always ends with a terminator.
    EXPECT_EQ(s.GetName(), std::string(127, 'a'));
    EXPECT_EQ(s.m_sceneName[127], '\0');

    // "大厅" is two bytes a character in GBK: 63 of them fill 126 bytes; half of the 64th is not kept.
    std::string hall;
    for (int i = 0; i < 64; ++i) {
        // Each pass appends one three-byte UTF-8 character, 64 characters in all, so the name
        // cannot fit whole.
        hall += "\xE5\xA4\xA7";
    }
    s.SetName(hall);
    EXPECT_EQ(s.GetName(), hall.substr(0, 63 * 3));
    EXPECT_EQ(s.m_sceneName[126], '\0');

    // A file record whose name fills all 128 bytes without a terminator.
    std::string full = kLobbyRecord.substr(0, 28) + std::string(128, 'b');
    std::size_t offset = 0;
    ASSERT_EQ(s.ParseSceneRecord(reinterpret_cast<const unsigned char*>(full.data()), full.size(), offset),
              156);
    // A parsed name may fill all 128 bytes, unlike SetName, which stops at 127.
    EXPECT_EQ(s.GetName(), std::string(128, 'b'));

    // Copying takes everything but the wall.
    CSceneHeadInfo target;
    target.m_wallType = 4;
    target.CopyFrom(lobby());
    EXPECT_EQ(target.m_wallType, 4);
    EXPECT_EQ(target.m_sceneID, 7);
    EXPECT_EQ(target.GetName(), "Lobby");
}

class BaseSceneStoreTest : public test::SceneStoreTest {
protected:
    void TearDown() override {
        CBaseSceneManager::SetCurrentWallSource({});
        SceneStoreTest::TearDown();
    }
    static fs::path File() { return CurrentDeviceFolder() / "Scene.tmp"; }
};

TEST_F(BaseSceneStoreTest, AddSceneFilesByIdAndSavesWallsInOrder) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    // AddScene returns the scene's index in its wall's id-ordered list: 7 goes in at 0, 2 goes in
    // front of it at 0, and 5 lands between them at 1.
    EXPECT_EQ(store.AddScene(MakeStoredScene(7, 1, "Seven")), 0);
    EXPECT_EQ(store.AddScene(MakeStoredScene(2, 1, "Two")), 0);
    EXPECT_EQ(store.AddScene(MakeStoredScene(5, 1, "Five")), 1);
    // Scene 9 is first in list 0, which is separate from list 1.
    EXPECT_EQ(store.AddScene(MakeStoredScene(9, 0, "Nine")), 0);
    EXPECT_EQ(Ids(store.CopyScenes(1)), (std::vector<int>{2, 5, 7}));
    // Wall A's scenes come first in the file.
    EXPECT_EQ(FileIds(File()), (std::vector<int>{9, 2, 5, 7}));

    // A second scene 5 is refused; the list keeps its one scene 5.
    EXPECT_EQ(store.AddScene(MakeStoredScene(5, 1, "Other")), -1);
    // The duplicate leaves the list at three scenes in the same order.
    EXPECT_EQ(Ids(store.CopyScenes(1)), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(store.FindScene(5, 1)->GetName(), "Five");

    // The file reads back into the same lists.
    CBaseSceneManager reread;
    reread.SetWallTarget(m_view);
    reread.Reload();
    EXPECT_EQ(Ids(reread.CopyScenes(0)), (std::vector<int>{9}));
    EXPECT_EQ(Ids(reread.CopyScenes(1)), (std::vector<int>{2, 5, 7}));
    // Equal records show that every field survives the file round trip.
    EXPECT_EQ(recordOf(*reread.FindScene(7, 1)), recordOf(MakeStoredScene(7, 1, "Seven")));
}

TEST_F(BaseSceneStoreTest, LoadTakesWholeRecordsOfWallsAToF) {
    const std::string a3 = recordOf(MakeStoredScene(3, 0, "a"));
    const std::string f4 = recordOf(MakeStoredScene(4, 5, "f"));
    const std::string matrix = recordOf(MakeStoredScene(6, 20, "m"));
    const std::string wall7 = recordOf(MakeStoredScene(8, 7, "x"));
    struct Case {
        const char* name;
        std::string file;
        std::vector<int> wallA;
        std::vector<int> wallF;
    } cases[] = {
        {"empty file", "", {}, {}},
        {"a trailing piece is ignored", a3 + f4 + a3.substr(0, 100) + std::string(52, 'z'), {3}, {4}},
        {"three records and 152 bytes",
         a3 + f4 + recordOf(MakeStoredScene(5, 0, "b")) + std::string(152, 'z'),
         {3, 5},
         {4}},
        {"matrix and unknown walls are dropped", matrix + a3 + wall7, {3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(File().parent_path());
        const std::string bytes = scrambled(c.file);
        WriteBytes(File(), bytes);
        CBaseSceneManager store;
        store.SetWallTarget(m_view);
        // This add rewrites the file, so the case's bytes are written again before Reload.
        store.AddScene(MakeStoredScene(100, 2, "old")); // the lists are emptied first (this also saves)
        WriteBytes(File(), bytes);
        store.Reload();
        EXPECT_EQ(Ids(store.CopyScenes(0)), c.wallA);
        EXPECT_EQ(Ids(store.CopyScenes(5)), c.wallF);
        // The scene added before the reload is gone, so Reload empties every list before reading.
        EXPECT_EQ(store.GetSceneCount(2), 0);
        // Reloading never writes, although dropped records are not in the lists.
        EXPECT_EQ(ReadBytes(File()), bytes);
    }

    // A missing file loads as six empty lists.
    fs::remove(File());
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    // A missing file gives return value 0 and leaves every list empty.
    EXPECT_EQ(store.Load(nullptr, 1), 0);
    EXPECT_EQ(store.GetSceneCount(0), 0);
}

TEST_F(BaseSceneStoreTest, SavingNoScenesEmptiesTheFileAndAFailedSaveSaysSo) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    store.AddScene(MakeStoredScene(1, 0, "one"));
    ASSERT_FALSE(ReadBytes(File()).empty());
    store.ClearScenes(0); // does not save
    EXPECT_FALSE(ReadBytes(File()).empty());
    // The file is created or truncated to zero bytes.
    EXPECT_EQ(store.Save(nullptr, 1), 0);
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_TRUE(ReadBytes(File()).empty());

    // A folder where the file should be.
    fs::create_directories(File().parent_path() / "blocked");
    const fs::path blocked = File().parent_path() / "blocked";
    // Success and failure both return 0 here, so only the notifier text tells the failure apart.
    EXPECT_EQ(store.Save(&blocked, 1), 0);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Error, Failed in creating scene file!"});

    // Held back: nothing is written until the commit.
    store.SetModified();
    // An add made after SetModified writes nothing until Commit.
    store.AddScene(MakeStoredScene(2, 0, "two"));
    EXPECT_TRUE(ReadBytes(File()).empty());
    store.Commit();
    EXPECT_EQ(FileIds(File()), std::vector<int>{2});
}

TEST_F(BaseSceneStoreTest, ListsFollowTheCurrentWall) {
    int wall = 2;
    CBaseSceneManager::SetCurrentWallSource([&wall] { return wall; });
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    for (const int id : {1, 2, 4}) {
        store.AddScene(MakeStoredScene(id, 2, "s"));
    }
    EXPECT_EQ(store.GetCurrentSceneCount(), 3);
    // The lowest id not taken on the current wall: 1, 2 and 4 are taken, so the answer is 3.
    EXPECT_EQ(store.GetFreeSceneId(), 3);
    // The position of id 4 in the current list, not its id: list 1, 2, 4 puts it at index 2.
    EXPECT_EQ(store.FindCurrentSceneIndex(4), 2);
    EXPECT_EQ(store.GetCurrentSceneAt(1)->m_sceneID, 2);
    // Index 3 lies past the end of a three-scene list, so the result is nullptr.
    EXPECT_EQ(store.GetCurrentSceneAt(3), nullptr);
    // With true the deletion writes the file at once, as the file read next shows.
    store.DeleteScene(2, true);
    EXPECT_EQ(Ids(store.CopyScenes(2)), (std::vector<int>{1, 4}));
    EXPECT_EQ(FileIds(File()), (std::vector<int>{1, 4}));
    store.DeleteScene(5, false); // outside the list
    EXPECT_EQ(store.GetCurrentSceneCount(), 2);

    wall = 0;
    // Counts follow the source at each call, so wall 0's empty list shows at once.
    EXPECT_EQ(store.GetCurrentSceneCount(), 0);
    for (int id = 1; id <= 128; ++id) {
        store.AddScene(MakeStoredScene(id, 0, "s"));
    }
    // Even with all 128 ids taken, the answer is still 1.
    EXPECT_EQ(store.GetFreeSceneId(), 1);
    // Type 20 is list 0; there is no list 6.
    EXPECT_EQ(store.GetSceneCount(20), 128);
    // An out-of-range wall gives -1 for the count and nullptr from FindScene.
    EXPECT_EQ(store.GetSceneCount(6), -1);
    EXPECT_EQ(store.FindScene(3, 6), nullptr);

    store.ClearAllScenes();
    EXPECT_EQ(store.GetSceneCount(0), 0);
    EXPECT_EQ(store.GetSceneCount(2), 0);
    // Clearing every list also empties the file, unlike ClearScenes, which does not save.
    EXPECT_TRUE(ReadBytes(File()).empty());
}

TEST_F(BaseSceneStoreTest, CallSceneLoadsTheReportedWindowsIntoTheWallView) {
    Connect(m_sim);
    StoreOnDevice('C', 4, "Four", 2);
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    // GFNS goes out before CALL; the wall letter follows the scene id, so wall 2 shows as C.
    ASSERT_EQ(store.CallScene(4, 2), 1);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,4C>"}));
    ASSERT_EQ(m_view->windowLists.size(), 1u);
    EXPECT_EQ(m_view->windowLists[0].first, 2);
    EXPECT_EQ(m_view->windowLists[0].second,
              (std::vector<std::int32_t>{1, 1, 3, 0, 0, 0, 0, 99, 99, 1, 2, 3, 0, 0, 0, 0, 99, 99}));
    EXPECT_EQ(m_windows->Windows('C').size(), 2u);

    // A scene the device refuses leaves the view alone; so does a wall that is none.
    EXPECT_EQ(store.CallScene(9, 2), 0);
    // Wall 7 is no wall, so the call returns 0 without handing anything to the view.
    EXPECT_EQ(store.CallScene(4, 7), 0);
    EXPECT_EQ(m_view->windowLists.size(), 1u);

    // Reading all walls: wall A recalled, the others only read; a failed wall stops the read.
    m_sim.ClearRequests();
    ASSERT_EQ(store.ReadAllWallWindows(), 1);
    // One list from the earlier recall plus one for each of the six walls.
    EXPECT_EQ(m_view->windowLists.size(), 7u);
    EXPECT_EQ(Frames()[1], "<CALL,0A>");
    // Wall A is recalled with a plain CALL; the other walls are read with a CALL that carries a
    // trailing ",1".
    EXPECT_EQ(Frames()[3], "<CALL,0B,1>");
    m_sim.InjectFault(SimFault::Silence, "CALL");
    m_sim.InjectFault(SimFault::Silence, "CALL");
    EXPECT_EQ(store.ReadAllWallWindows(), 0);
    // No list reached the view on the failed read, so the count is unchanged.
    EXPECT_EQ(m_view->windowLists.size(), 7u);
}

} // namespace
} // namespace quorlen
