// Saving a wall's windows as a scene (SAVE behind the busy popup, then WSCN and the store), the checks of
// a scene to save, the apply of the management list, and the store's copy and object removal.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

#include "SceneTestSupport.h"
#include "base/DeviceFolder.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneEdits.h"
#include "scenes/SceneSaver.h"

namespace quorlen {
namespace {

class SceneSaveTest : public test::SceneStoreTest {
protected:
    void SetUp() override {
        SceneStoreTest::SetUp();
        Waits w = GetWaits();
        // With no pause after SAVE, each save runs through to its end without waiting.
        w.sceneSavePause = std::chrono::milliseconds(0);
        SetWaits(w);
        Connect(m_sim);
        // Copies and current-wall lookups in these tests land on wall 0 unless a test sets another
        // source; TearDown clears it so later tests start without one.
        CBaseSceneManager::SetCurrentWallSource([] { return 0; });
    }
    void TearDown() override {
        CBaseSceneManager::SetCurrentWallSource({});
        SceneStoreTest::TearDown();
    }

    // Runs a save to its end, the outcome handed over as the GUI thread would take it.
    SceneSaveOutcome Save(int id, int wall) {
        SceneSaver saver;
        std::mutex mutex;
        std::vector<std::function<void()>> posted;
        std::optional<SceneSaveOutcome> outcome;
        EXPECT_TRUE(saver.Run(
            *GetCommunicateManager(), id, wall,
            [&](std::function<void()> work) {
                std::lock_guard lock(mutex);
                posted.push_back(std::move(work));
            },
            [&](const SceneSaveOutcome& o) { outcome = o; }));
        // The queue is drained only after the worker has finished, so the posted work and the
        // outcome callback run in that order on this thread.
        saver.Wait();
        for (auto& work : posted) {
            work();
        }
        EXPECT_TRUE(outcome.has_value());
        // A missing outcome has already failed the EXPECT above; a default outcome lets the test
        // go on to its own checks.
        return outcome.value_or(SceneSaveOutcome{});
    }

    std::filesystem::path File() const { return CurrentDeviceFolder() / "Scene.tmp"; }
};

TEST_F(SceneSaveTest, ASavedNewSceneIsNamedOnTheDeviceAndFiledAtOnce) {
    // Wall A holds one window when SAVE arrives, so the device has something to store under scene
    // 12.
    m_windows->SetWindows('A', {SimWindow{}});
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    const SceneSaveOutcome outcome = Save(12, 0);
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(m_popup->ShownTexts(), (std::vector<std::string>{"Save scene", "Scene being saved"}));
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    EXPECT_TRUE(m_scenes->Scene('A', 12).has_value());

    // Only the apply sends WSCN; the save itself sent nothing but SAVE.
    ASSERT_TRUE(ApplySavedScene(NamesToDevice(), store, outcome, "Scene12"));
    // Wall 0 shows as the letter A in both frames: scene 12 of wall 0 is "12A".
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SAVE,12A>", "<WSCN,12A,4,\"7\"Scene12>"}));
    EXPECT_EQ(m_scenes->Scene('A', 12)->name, "Scene12");
    const CSceneHeadInfo* scene = store.FindScene(12, 0);
    ASSERT_NE(scene, nullptr);
    // A scene new to the store takes icon 3 for both icon fields and 5000 ms for both times.
    EXPECT_EQ(scene->m_icon, 3);
    EXPECT_EQ(scene->m_menuIcon, 3);
    EXPECT_EQ(scene->m_loopTime, 5000);
    EXPECT_EQ(scene->m_remainTime, 5000);
    // The file already holds scene 12 as soon as the apply returns, with no separate save call.
    EXPECT_EQ(FileIds(File()), std::vector<int>{12});
}

TEST_F(SceneSaveTest, SavingOverAnExistingSceneKeepsItsTimesAndFilesTheNewNameAtOnce) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    CSceneHeadInfo old = MakeStoredScene(5, 0, "Old");
    // Non-default icon and loop time make it visible whether the overwrite kept them.
    old.m_icon = old.m_menuIcon = 8;
    old.m_loopTime = 7000;
    store.AddScene(old);
    const SceneSaveOutcome outcome = Save(5, 0);
    ASSERT_TRUE(ApplySavedScene(NamesToDevice(), store, outcome, "New"));
    const CSceneHeadInfo* scene = store.FindScene(5, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "New");
    EXPECT_EQ(scene->m_icon, 8);
    EXPECT_EQ(scene->m_loopTime, 7000);
    // The file has it without any later save: the store never writes on its way out.
    CBaseSceneManager reread;
    reread.SetWallTarget(m_view);
    reread.Reload();
    ASSERT_NE(reread.FindScene(5, 0), nullptr);
    EXPECT_EQ(reread.FindScene(5, 0)->GetName(), "New");
}

TEST_F(SceneSaveTest, AFailedSaveSaysWhyAndChangesNothing) {
    struct Case {
        SimFault fault;
        std::string text;
    };
    for (const Case& c : {Case{SimFault::DeviceError, "Error! less storage, scene saving failed!"},
                          Case{SimFault::Refuse, "Error! Scene saving failed!"}}) {
        SCOPED_TRACE(c.text);
        m_sim.ClearRequests();
        // Each case gets a fresh popup, so its ShownTexts start empty.
        m_popup = std::make_shared<RecordingBusyPopup>();
        SetBusyPopup(m_popup);
        CBaseSceneManager store;
        store.SetWallTarget(m_view);
        store.AddScene(MakeStoredScene(2, 1, "Two"));
        m_sim.InjectFault(c.fault, "SAVE");
        const SceneSaveOutcome outcome = Save(2, 1);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(m_popup->ShownTexts(), (std::vector<std::string>{"Save scene", c.text}));
        EXPECT_FALSE(ApplySavedScene(NamesToDevice(), store, outcome, "Renamed"));
        // Only SAVE went out, with wall 1 as B; a failed outcome makes the apply send no WSCN.
        EXPECT_EQ(Frames(), std::vector<std::string>{"<SAVE,2B>"});
        EXPECT_EQ(store.FindScene(2, 1)->GetName(), "Two");
        // The failed apply neither renames the scene nor adds one beside it.
        EXPECT_EQ(store.GetSceneCount(1), 1);
    }
}

TEST(SceneEditRules, ScenesToSaveAreCheckedForIdThenNameThenLength) {
    struct Case {
        int id;
        std::string name;
        std::optional<SceneSaveRefusal> refusal;
    };
    // The id is checked first, so an out-of-range id with an empty name reports IdOutOfRange, not
    // EmptyName. Ids 1 to 128 pass, and eight characters is the longest name accepted.
    const std::vector<Case> cases{
        {0, "A", SceneSaveRefusal::IdOutOfRange},
        {129, "A", SceneSaveRefusal::IdOutOfRange},
        {0, "", SceneSaveRefusal::IdOutOfRange},
        {1, "", SceneSaveRefusal::EmptyName},
        {128, "12345678", std::nullopt},
        {3, "123456789", SceneSaveRefusal::NameTooLong},
        {3,
         "\xE5\xA4\xA7\xE5\xA4\xA7\xE5\xA4\xA7\xE5\xA4\xA7\xE5\xA4\xA7\xE5\xA4\xA7\xE5\xA4\xA7\xE5\xA4\xA7",
         std::nullopt}, // eight characters of three bytes each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.name);
        EXPECT_EQ(CheckSceneToSave(c.id, c.name), c.refusal);
    }
    // The refusal maps to a language-pack key, not to the message text itself.
    EXPECT_STREQ(SceneSaveRefusalKey(SceneSaveRefusal::NameTooLong), "strMessBox8");
}

TEST_F(SceneSaveTest, ManagementApplyChecksEveryNameBeforeChangingAnything) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    for (const int id : {1, 2, 5}) {
        store.AddScene(MakeStoredScene(id, 0, "S" + std::to_string(id)));
        StoreOnDevice('A', id, "S" + std::to_string(id));
    }
    m_sim.ClearRequests();
    // Each row holds id, icon, name and shortcut flag. The third name has nine characters, so the
    // first apply must refuse the whole set, including the valid first row.
    std::vector<SceneRowEdit> rows{{1, 4, "Renamed", true}, {2, 2, "S2", false}, {5, 5, "Ninechars", false}};
    EXPECT_FALSE(ApplySceneEdits(NamesToDevice(), store, 0, rows).applied);
    // Refusal happens before any WSCN is sent and before any store change.
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(store.FindScene(1, 0)->GetName(), "S1");
    EXPECT_EQ(store.FindScene(1, 0)->m_shortcut, 0);

    rows[2].name = "S5";
    const SceneEditsResult result = ApplySceneEdits(NamesToDevice(), store, 0, rows);
    EXPECT_TRUE(result.applied);
    // Only scene 1's name changed, so only one WSCN goes out; rows whose name stays the same send
    // nothing.
    EXPECT_EQ(result.namesSent, 1);
    EXPECT_EQ(Frames(), std::vector<std::string>{"<WSCN,1A,4,\"7\"Renamed>"});
    const CSceneHeadInfo* one = store.FindScene(1, 0);
    EXPECT_EQ(one->GetName(), "Renamed");
    EXPECT_EQ(one->m_icon, 4);
    EXPECT_EQ(one->m_menuIcon, 4);
    // A true flag in the row is stored as shortcut 1, and the row's icon fills both icon fields.
    EXPECT_EQ(one->m_shortcut, 1);
    CBaseSceneManager reread;
    reread.SetWallTarget(m_view);
    reread.Reload();
    EXPECT_EQ(reread.FindScene(1, 0)->GetName(), "Renamed");
}

TEST_F(SceneSaveTest, CopiesAreFiledUnderTheCurrentWallAndObjectsAreRemovedFromListZeroOnly) {
    CBaseSceneManager store;
    store.SetWallTarget(m_view);
    int wall = 2;
    CBaseSceneManager::SetCurrentWallSource([&wall] { return wall; });
    CSceneHeadInfo source = MakeStoredScene(6, 0, "Six");
    source.m_loopTime = 9000;
    CSceneHeadInfo* copy = store.AddSceneCopy(source);
    ASSERT_NE(copy, nullptr);
    // The copy is filed under the current wall (2), not the source's wall 0, and keeps the
    // source's loop time.
    EXPECT_EQ(copy->m_wallType, 2);
    EXPECT_EQ(copy->m_loopTime, 9000);
    EXPECT_EQ(store.GetSceneCount(2), 1);
    EXPECT_EQ(store.AddSceneCopy(source), nullptr); // id 6 is taken on wall C

    // Only list 0 is searched; the file is written either way.
    store.DeleteSceneObject(copy);
    // The copy lives in list 2, so removing it by object finds nothing and the count stays 1.
    EXPECT_EQ(store.GetSceneCount(2), 1);
    wall = 0;
    CSceneHeadInfo* onA = store.AddSceneCopy(source);
    ASSERT_NE(onA, nullptr);
    store.DeleteSceneObject(onA);
    EXPECT_EQ(store.GetSceneCount(0), 0);
    // Scene 6 stays in the file once: the copy on wall 2 remains, and the one removed from wall 0
    // is gone.
    EXPECT_EQ(FileIds(File()), std::vector<int>{6});
}

} // namespace
} // namespace quorlen
