/*
 * Tests CMartixSceneManager, the matrix scene store. It keeps scenes in one list ordered by id,
 * saves them to MartixScene.tmp in the device folder, loads records of any wall type in file
 * order, and hands a recalled scene's switch list to a view. Each test gets a fresh shared
 * ContextPart bound through a ContextBinding scope, so GetMartixSceneManager reads the test's own
 * store. MatrixSceneStoreTarget reloads that store or recalls a scene through it. The loader test
 * runs MatrixScenesJob against the simulator and checks which scenes end up in the list and the
 * file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "matrix/MartixSceneManager.h"
#include "matrix/MatrixSceneTarget.h"
#include "scenes/SceneTestSupport.h"
#include "scenes/StoredSceneLoader.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class MatrixSceneStoreTest : public test::SceneStoreTest {
protected:
    // The store is released before the base fixture tears down the shared scene state.
    void TearDown() override {
        m_matrixStore->Release();
        SceneStoreTest::TearDown();
    }
    // The matrix store's own file, beside any other scene file in the current device folder.
    static fs::path File() { return CurrentDeviceFolder() / "MartixScene.tmp"; }

    // The program's matrix scene store, which the composition root keeps and the getter reads.
    std::shared_ptr<ContextPart<CMartixSceneManager>> m_matrixStore =
        std::make_shared<ContextPart<CMartixSceneManager>>(MadeOnFirstRead{});
    // Declared after m_matrixStore, so the binding is created after the store and undone before it
    // is destroyed.
    ContextBinding<ContextPart<CMartixSceneManager>>::Scope m_matrixStoreScope{*m_matrixStore};
};

// AddScene returns the sorted position it used: 5 goes to 0, 2 goes to 0 in front of it, and 9
// goes to 2. A second 5 returns -1 yet still rewrites the removed file. Raw records for walls 0,
// 5, 20 and 3 reload as ids 10, 15, 30, 13, in file order and unsorted. The three trailing bytes,
// shorter than a record, are ignored, and the load leaves the file unchanged.
TEST_F(MatrixSceneStoreTest, OneListFiledByIdInItsOwnFile) {
    CMartixSceneManager store;
    store.SetWallTarget(m_view);
    EXPECT_EQ(store.AddScene(MakeStoredScene(5, 7, "Five")), 0);
    EXPECT_EQ(store.AddScene(MakeStoredScene(2, 3, "Two")), 0);
    EXPECT_EQ(store.AddScene(MakeStoredScene(9, 20, "Nine")), 2);
    EXPECT_EQ(Ids(store.CopyScenes(0)), (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(FileIds(File()), (std::vector<int>{2, 5, 9}));
    EXPECT_FALSE(fs::exists(CurrentDeviceFolder() / "Scene.tmp"));

    // A second scene 5 is refused, and the file is still written.
    fs::remove(File());
    EXPECT_EQ(store.AddScene(MakeStoredScene(5, 7, "Again")), -1);
    EXPECT_EQ(FileIds(File()), (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(store.FindScene(5, 0)->GetName(), "Five");
    EXPECT_EQ(store.FindCurrentSceneIndex(9), 2);
    EXPECT_EQ(store.GetCurrentSceneCount(), 3);

    // Records of any wall load into the one list, in file order.
    std::string bytes;
    for (const int wall : {0, 5, 20, 3}) {
        CSceneHeadInfo scene = MakeStoredScene(10 + wall, wall, "w");
        std::string record(kSceneRecordSize, '\0');
        std::size_t offset = 0;
        scene.WriteSceneRecord(reinterpret_cast<unsigned char*>(record.data()), record.size(), offset);
        bytes += record;
    }
    auto* raw = reinterpret_cast<unsigned char*>(bytes.data());
    // The records are passed through ScrambleBuffer in place before being written, in the form the
    // file holds them.
    ScrambleBuffer(raw, raw, bytes.size());
    WriteBytes(File(), bytes + "xyz");
    MatrixSceneStoreTarget target(m_matrixStore);
    target.Create(); // the program's store, reloaded
    EXPECT_EQ(Ids(GetMartixSceneManager()->CopyScenes(0)), (std::vector<int>{10, 15, 30, 13}));
    EXPECT_EQ(ReadBytes(File()), bytes + "xyz");

    // Clearing does not save; an empty list saves an empty file.
    store.ClearScenes(4);
    // ClearScenes empties the list without writing; the Save that follows writes an empty file.
    EXPECT_EQ(store.GetCurrentSceneCount(), 0);
    EXPECT_EQ(store.Save(nullptr, 1), 0);
    EXPECT_TRUE(ReadBytes(File()).empty());
}

// The handler answers <CALL,3,1,4,2> for scene 7 and a refusal otherwise. The view receives
// {1,4,2}, without the leading 3. CallScene returns 1 for the answered recall and 0 for the
// refused one.
TEST_F(MatrixSceneStoreTest, CallSceneHandsTheSwitchListToTheView) {
    Connect(m_sim);
    m_sim.On("CALL", [](const SimRequest& r) -> std::optional<std::string> {
        if (r.args[0] == "7N") {
            return std::string("<CALL,3,1,4,2>");
        }
        return std::string("<CALL,RTNS>");
    });
    MatrixSceneStoreTarget target(m_matrixStore);
    EXPECT_EQ(target.CallScene(7, *m_view), 1);
    EXPECT_EQ(Frames(), std::vector<std::string>{"<CALL,7N>"});
    ASSERT_EQ(m_view->switchLists.size(), 1u);
    EXPECT_EQ(m_view->switchLists[0], (std::vector<std::int32_t>{1, 4, 2}));

    // The store hands a recall's list to the view it was handed, not to the loads' view; a refused call
    // leaves the page as it was.
    auto handed = std::make_shared<test::RecordingWallView>();
    CMartixSceneManager store;
    store.SetWallTarget(handed);
    EXPECT_EQ(store.CallScene(7), 1);
    ASSERT_EQ(handed->switchLists.size(), 1u);
    EXPECT_EQ(handed->switchLists[0], (std::vector<std::int32_t>{1, 4, 2}));
    EXPECT_EQ(store.CallScene(8), 0);
    EXPECT_EQ(handed->switchLists.size(), 1u);
    EXPECT_EQ(m_view->switchLists.size(), 1u);
}

// The simulator holds matrix scenes 3 and 12 and a wall scene 5 under letter A, and the stale
// scene 99 sits in the store. After the job only 3 and 12 remain, both filed with wall type 7, and
// scene 12, stored with an empty name, becomes Scene12. The notice callback is called once and
// must run the handler it is given.
TEST_F(MatrixSceneStoreTest, StoredScenesAreAskedWithLetterNAndFiledWithWall7) {
    Connect(m_sim);
    StoreOnDevice('N', 3, "Matrix3");
    StoreOnDevice('N', 12, "");
    StoreOnDevice('A', 5, "Wall scene");
    GetMartixSceneManager()->AddScene(MakeStoredScene(99, 7, "stale"));
    int notices = 0;
    StoredSceneLoader loader([&](std::function<void()> handled) {
        ++notices;
        handled();
    });
    ASSERT_TRUE(loader.Run(MatrixScenesJob(*GetMartixSceneManager(), *GetCommunicateManager())));
    loader.Wait();
    EXPECT_EQ(loader.ExitCode(), 0);
    EXPECT_EQ(notices, 1);

    const std::vector<CSceneHeadInfo> scenes = GetMartixSceneManager()->CopyScenes(0);
    ASSERT_EQ(Ids(scenes), (std::vector<int>{3, 12}));
    EXPECT_EQ(scenes[0].GetName(), "Matrix3");
    EXPECT_EQ(scenes[1].GetName(), "Scene12");
    EXPECT_EQ(scenes[0].m_wallType, 7);
    EXPECT_EQ(scenes[1].m_icon, 3);
    EXPECT_EQ(FileIds(File()), (std::vector<int>{3, 12}));
    const std::vector<std::string> frames = Frames();
    EXPECT_EQ(frames.front(), "<CALL,1N,1>");
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<RSCN,3N>"), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<RSCN,12N>"), frames.end());
}

} // namespace
} // namespace quorlen
