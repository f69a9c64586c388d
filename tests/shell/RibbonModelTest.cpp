/*
 * Builds CRibbonModel for each user level and checks its categories, panels, elements and
 * application menu. It then checks the model's later edits: scene list refreshes, combo box
 * entries, device-dependent Setup panels, plan buttons and the static IsPermitted check. The
 * fixture switches to the English pack around each test, so every caption is compared against
 * English text. Helpers flatten the model into caption lists or command id lists. Several tests
 * keep an unedited copy of the built model and compare the edited one against it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "shell/RibbonModel.h"
#include "shell/UserData.h"
#include "support/SessionSupport.h"

namespace quorlen {
namespace {

// The ribbon as the English pack words it.
class RibbonModelTest : public ::testing::Test {
protected:
    // Every caption expectation depends on this pack. TearDown puts back whatever pack was active
    // before.
    void SetUp() override { m_pack.Use(); }
    void TearDown() override { m_pack.Restore(); }

    static std::vector<std::string> categoryCaptions(const CRibbonModel& m) {
        std::vector<std::string> out;
        for (const RibbonCategory& c : m.GetCategories()) {
            out.push_back(c.caption);
        }
        return out;
    }
    // at() throws on a missing category, so a model with fewer categories fails the test instead
    // of reading past the end.
    static std::vector<std::string> panelCaptions(const CRibbonModel& m, std::size_t category) {
        std::vector<std::string> out;
        for (const RibbonPanel& p : m.GetCategories().at(category).panels) {
            out.push_back(p.caption);
        }
        return out;
    }
    // Separators carry command id 0 and so appear as 0 in these lists, as at the end of the scene
    // panel.
    static std::vector<int> elementIds(const RibbonPanel& panel) {
        std::vector<int> out;
        for (const RibbonElement& e : panel.elements) {
            out.push_back(e.commandId);
        }
        return out;
    }
    // Counts only category elements and skips id 0. GetCommandIds also includes application menu
    // ids such as 32901 and 57665, as the scene user test shows.
    static std::set<int> categoryIds(const CRibbonModel& m) {
        std::set<int> out;
        for (const RibbonCategory& c : m.GetCategories()) {
            for (const RibbonPanel& p : c.panels) {
                for (const RibbonElement& e : p.elements) {
                    if (e.commandId != 0) {
                        out.insert(e.commandId);
                    }
                }
            }
        }
        return out;
    }
    // The first application menu item is "Open" (32901), and its subItems hold the scene submenu.
    static const RibbonElement& appOpen(const CRibbonModel& m) {
        return m.GetApplicationMenu().items.front();
    }
    // Finds the category 0 panel that holds 32901. Only administrator models are passed here, and
    // their Scene management panel has it.
    static const RibbonPanel& scenePanel(const CRibbonModel& m) {
        return m.GetCategories()[0].panels[static_cast<std::size_t>(m.FindPanelIndex(0, 32901))];
    }

private:
    test::EnglishPack m_pack;
};

// Main Function panels of both the administrator and the normal user, in ribbon order.
const std::vector<std::string> kMainFunctionPanels{"Switch Mode",
                                                   "Communication Control",
                                                   "Window Management",
                                                   "Window Operation",
                                                   "Preview Syn",
                                                   "Scene management",
                                                   "Video preview",
                                                   "Wall echo",
                                                   "View",
                                                   "Help",
                                                   "Exit"};
// Setup panels of a freshly built administrator model, before UpdateDevicePanels removes or adds
// any.
const std::vector<std::string> kSetupPanels{"Signal Set",
                                            "Output Resolution",
                                            "Active area settings",
                                            "Image Test",
                                            "Device reset to factory mode",
                                            "Preview card settings",
                                            "IP card settings",
                                            "3D sync card",
                                            "Sync settings",
                                            "Language"};
// Only the administrator gets all five; the other levels get the power management panel alone.
const std::vector<std::string> kManagementPanels{"Backup And Restore", "Authority Manage",
                                                 "Screen wall power management", "NetWorkcamera",
                                                 "Batch processing"};

// Category i is compared with panels[i] by caption and in order. Only the categories listed in a
// case are checked.
TEST_F(RibbonModelTest, EachLevelGetsItsCategoriesAndPanels) {
    struct Case {
        int level;
        std::vector<std::string> categories;
        std::vector<std::vector<std::string>> panels;
        bool styleButton;
    };
    const std::vector<Case> cases{
        {kLevelAdministrator,
         {"Main Function", "Setup", "Management Tool"},
         {kMainFunctionPanels, kSetupPanels, kManagementPanels},
         true},
        {kLevelNormalUser,
         {"Main Function", "Management Tool"},
         {kMainFunctionPanels, {"Screen wall power management"}},
         false},
        {kLevelSceneUser,
         {"Main Function", "Management Tool"},
         {{"Communication Control"}, {"Screen wall power management"}},
         false},
        // Levels the user store does not know open nothing beyond the scene user's commands.
        {0,
         {"Main Function", "Management Tool"},
         {{"Communication Control"}, {"Screen wall power management"}},
         false},
        {4,
         {"Main Function", "Management Tool"},
         {{"Communication Control"}, {"Screen wall power management"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Build is static and returns the model by value, so each case starts from a new one.
        const CRibbonModel m = CRibbonModel::Build(c.level);
        EXPECT_EQ(categoryCaptions(m), c.categories);
        for (std::size_t i = 0; i < c.panels.size(); ++i) {
            EXPECT_EQ(panelCaptions(m, i), c.panels[i]);
        }
        // Only the administrator gets a non-empty style menu; the application menu tooltip is the
        // same for every level.
        EXPECT_EQ(!m.GetStyleMenu().empty(), c.styleButton);
        EXPECT_EQ(m.GetApplicationMenu().tooltip, "System menu");
    }
}

TEST_F(RibbonModelTest, SceneUserHoldsConnectPowerAndTheApplicationMenuOnly) {
    const CRibbonModel m = CRibbonModel::Build(kLevelSceneUser);
    // 35207 sits in Communication Control, and 35136 to 35138 sit in the power panel.
    // GetCommandIds adds 32901, 32902 and 57665 from the application menu.
    EXPECT_EQ(categoryIds(m), (std::set<int>{35207, 35136, 35137, 35138}));
    EXPECT_EQ(m.GetCommandIds(), (std::set<int>{32901, 32902, 57665, 35207, 35136, 35137, 35138}));
    // For this level, category 1 is "Management Tool" and its only panel is the power management
    // panel.
    const auto& power = m.GetCategories()[1].panels[0];
    EXPECT_EQ(power.elements[0].caption, "Port Set");
    EXPECT_EQ(power.elements[1].caption, "PowerOn");
    EXPECT_EQ(power.elements[2].caption, "PoweOFF");
}

TEST_F(RibbonModelTest, AdministratorRibbonCarriesEveryCommandWithItsCaptionAndImage) {
    const CRibbonModel m = CRibbonModel::Build(kLevelAdministrator);
    const auto& main = m.GetCategories()[0].panels;
    // Indexes follow kMainFunctionPanels: 2 is Window Management, 3 is Window Operation, 5 is
    // Scene management (ending in a separator), 8 is View. setup[1] is Output Resolution.
    EXPECT_EQ(elementIds(main[2]), (std::vector<int>{32914, 32915, 32916, 32922, 35130}));
    EXPECT_EQ(elementIds(main[3]),
              (std::vector<int>{32918, 32919, 32920, 32921, 32917, 35174, 35175, 35181}));
    EXPECT_EQ(elementIds(main[5]), (std::vector<int>{32901, 32902, 32903, 35176, 32904, 32905, 35140, 0}));
    EXPECT_EQ(elementIds(main[8]), (std::vector<int>{59393, 222, 35139}));
    const auto& setup = m.GetCategories()[1].panels;
    EXPECT_EQ(elementIds(setup[1]),
              (std::vector<int>{32923, 35169, 32908, 35128, 35168, 35187, 35191, 35195}));
    // Setup uses the Main image strip, not a strip of its own.
    EXPECT_EQ(m.GetCategories()[1].strip, RibbonImageStrip::Main);
    EXPECT_EQ(m.GetCategories()[2].strip, RibbonImageStrip::Management);

    struct Expect {
        int id;
        std::string caption;
        RibbonElementKind kind;
        int image;
        bool smallOnly;
    };
    // Check boxes and the style entry have image -1. Close and Clear are the only small-only
    // elements here. 32909 takes its caption from its panel.
    const std::vector<Expect> expects{
        {35173, "Switch Martix Mode", RibbonElementKind::Button, 21, false},
        {32915, "Close", RibbonElementKind::Button, 28, true},
        {32916, "Clear", RibbonElementKind::Button, 29, true},
        {35130, "Auto Fitting", RibbonElementKind::CheckBox, -1, false},
        {222, "List Columns", RibbonElementKind::CheckBox, -1, false},
        {35181, "Snap to window Or girdlines", RibbonElementKind::Button, 19, false},
        {32909, "Image Test", RibbonElementKind::Button, 19, false}, // the panel's own text
        {35197, "Sync settings", RibbonElementKind::Button, 25, false},
        {35185, "3D sync card settings", RibbonElementKind::Button, 19, false},
        {32913, "User", RibbonElementKind::Button, 3, false},
        {57665, "Exit", RibbonElementKind::Button, 17, false},
        {216, "Office 2007 (Black style)(&L)", RibbonElementKind::Button, -1, false},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.id);
        // FindElement searches the whole model and gives nullptr when the id is absent; the ASSERT
        // ends the test rather than dereferencing it.
        const RibbonElement* found = m.FindElement(e.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->caption, e.caption);
        EXPECT_EQ(found->kind, e.kind);
        EXPECT_EQ(found->image, e.image);
        EXPECT_EQ(found->smallOnly, e.smallOnly);
    }
    // The style menu holds four entries; 216 above is one of them, found by FindElement like any
    // other element.
    EXPECT_EQ(m.GetStyleCaption(), "Style");
    EXPECT_EQ(m.GetStyleMenu().size(), 4u);
}

TEST_F(RibbonModelTest, ApplicationMenuIsTheSameForEveryLevel) {
    for (int level : {kLevelAdministrator, kLevelNormalUser, kLevelSceneUser}) {
        SCOPED_TRACE(level);
        const CRibbonModel model = CRibbonModel::Build(level);
        const RibbonApplicationMenu& menu = model.GetApplicationMenu();
        // Open, Save, a separator and Exit, with Exit repeated as the bottom button.
        ASSERT_EQ(menu.items.size(), 4u);
        EXPECT_EQ(menu.items[0].commandId, 32901);
        EXPECT_EQ(menu.items[0].caption, "Open");
        ASSERT_EQ(menu.items[0].subItems.size(), 1u);
        EXPECT_EQ(menu.items[0].subItems[0].caption, "Exsiting Scene Files");
        EXPECT_EQ(menu.items[1].caption, "Save");
        EXPECT_EQ(menu.items[2].kind, RibbonElementKind::Separator);
        EXPECT_EQ(menu.items[3].commandId, 57665);
        EXPECT_EQ(menu.recentCaption, "Recent scene lists");
        EXPECT_EQ(menu.bottomButton.commandId, 57665);
        EXPECT_EQ(menu.caption, "SYSTEM");
    }
}

TEST_F(RibbonModelTest, SceneRefreshListsTheScenesOfTheStoreInBothPlaces) {
    CRibbonModel m = CRibbonModel::Build(kLevelAdministrator);
    // An empty scene list leaves only the label in Open's submenu, and the scene panel keeps its
    // eight built elements.
    m.RefreshSceneLists(2, {});
    ASSERT_EQ(appOpen(m).subItems.size(), 1u);
    EXPECT_EQ(appOpen(m).subItems[0].caption, "The saved scene");
    EXPECT_EQ(appOpen(m).subItems[0].kind, RibbonElementKind::Label);
    EXPECT_EQ(scenePanel(m).elements.size(), 8u);

    // Each entry gives scene number, name, image and quick-call flag, as the assertions below read
    // them.
    m.RefreshSceneLists(2, {{1, "Lobby", 1, 0},
                            {5, "Night & day", 5, 1},
                            {128, "Last", 2, 1},
                            {0, "Bad", 0, 1},
                            {129, "Beyond", 0, 1}});
    const auto& app = appOpen(m).subItems;
    ASSERT_EQ(app.size(), 4u);
    // Ids are 34999 plus the scene number: 1 becomes 35000, 5 becomes 35004, 128 becomes 35127.
    // Scenes 0 and 129 fall outside 1..128 and are dropped, leaving the label plus three entries.
    EXPECT_EQ(app[1].commandId, 35000);
    EXPECT_EQ(app[1].caption, "Lobby");
    EXPECT_EQ(app[2].commandId, 35004);
    EXPECT_EQ(app[3].commandId, 35127);
    // Submenu entries take the scene's image and are small-only, while the panel copies below are
    // large buttons.
    EXPECT_EQ(app[3].image, 2);
    EXPECT_TRUE(app[3].smallOnly);
    const RibbonPanel& panel = scenePanel(m);
    // The panel's first element lists three scenes, one fewer than the application menu's four
    // items, because it has no label.
    EXPECT_EQ(panel.elements[0].subItems.size(), 3u);
    // Quick-call scenes also become large buttons after the separator.
    EXPECT_EQ(elementIds(panel),
              (std::vector<int>{32901, 32902, 32903, 35176, 32904, 32905, 35140, 0, 35004, 35127}));
    EXPECT_FALSE(panel.elements[8].smallOnly);
    EXPECT_EQ(panel.elements[8].caption, "Night & day");

    // A later refresh replaces, never accumulates.
    m.RefreshSceneLists(2, {{2, "Only", 0, 0}});
    EXPECT_EQ(appOpen(m).subItems.size(), 2u);
    EXPECT_EQ(scenePanel(m).elements.size(), 8u);
    EXPECT_FALSE(m.Contains(35004));
    EXPECT_TRUE(m.Contains(35001));
}

TEST_F(RibbonModelTest, SceneRefreshSetsTheModeSwitchCaptionByViewMode) {
    CRibbonModel m = CRibbonModel::Build(kLevelNormalUser);
    // The caption of 35173 is rewritten on every refresh: view mode 1 gives the split caption, 2
    // the matrix one.
    m.RefreshSceneLists(1, {});
    EXPECT_EQ(m.FindElement(35173)->caption, "Switch Split Mode");
    m.RefreshSceneLists(2, {});
    EXPECT_EQ(m.FindElement(35173)->caption, "Switch Martix Mode");
}

TEST_F(RibbonModelTest, SceneUserKeepsOnlyTheLabelAfterASceneRefresh) {
    CRibbonModel m = CRibbonModel::Build(kLevelSceneUser);
    // Even a quick-call scene adds no submenu entry and no command id for the scene user.
    m.RefreshSceneLists(2, {{1, "Lobby", 1, 1}});
    ASSERT_EQ(appOpen(m).subItems.size(), 1u);
    EXPECT_EQ(appOpen(m).subItems[0].caption, "The saved scene");
    EXPECT_FALSE(m.Contains(35000));
}

// The language box sits alone in the last panel of "Setup"; the window fills it from the language list.
TEST_F(RibbonModelTest, LanguageBoxIsTheAdministratorsAndShowsAnEntryOfItsList) {
    CRibbonModel m = CRibbonModel::Build(kLevelAdministrator);
    const RibbonPanel& panel = m.GetCategories()[1].panels.back();
    EXPECT_EQ(panel.caption, "Language");
    EXPECT_EQ(elementIds(panel), (std::vector<int>{32906}));
    const RibbonElement* box = m.FindElement(32906);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, RibbonElementKind::ComboBox);
    EXPECT_EQ(box->caption, "Language");
    EXPECT_TRUE(box->entries.empty());
    EXPECT_EQ(box->selected, -1);

    const std::vector<std::string> names{"中文", "英文", "繁体"};
    struct Case {
        int selected;
        int shown;
    };
    // A selection inside 0..2 is kept; 3 (one past the end) and -1 both become -1. Entries are
    // replaced on each call.
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.selected);
        m.SetComboEntries(32906, names, c.selected);
        EXPECT_EQ(m.FindElement(32906)->entries, names);
        EXPECT_EQ(m.FindElement(32906)->selected, c.shown);
    }
    // Only a combo box takes entries.
    m.SetComboEntries(32913, names, 0);
    EXPECT_TRUE(m.FindElement(32913)->entries.empty());

    for (int level : {kLevelNormalUser, kLevelSceneUser}) {
        SCOPED_TRACE(level);
        CRibbonModel other = CRibbonModel::Build(level);
        EXPECT_FALSE(other.Contains(32906));
        // Setting entries for an id the model lacks does not add it.
        other.SetComboEntries(32906, names, 0);
        EXPECT_FALSE(other.Contains(32906));
        EXPECT_FALSE(CRibbonModel::IsPermitted(level, 32906));
    }
    EXPECT_TRUE(CRibbonModel::IsPermitted(kLevelAdministrator, 32906));
}

TEST_F(RibbonModelTest, DeviceSubTypeRemovesAndRestoresTheWallPanelsInPlace) {
    // fresh stays const as the reference; m is a copy, so editing it leaves fresh unchanged.
    const CRibbonModel fresh = CRibbonModel::Build(kLevelAdministrator);
    CRibbonModel m = fresh;
    // Sub type 1 removes 35158, 35159 and the whole "Active area settings" panel. It also removes
    // 35169, the second element of Output Resolution.
    m.UpdateDevicePanels(1, 1, 0);
    EXPECT_FALSE(m.Contains(35158));
    EXPECT_FALSE(m.Contains(35159));
    EXPECT_FALSE(m.Contains(35169));
    const std::vector<std::string> reduced = panelCaptions(m, 1);
    EXPECT_EQ(std::count(reduced.begin(), reduced.end(), "Active area settings"), 0);
    EXPECT_EQ(elementIds(m.GetCategories()[1].panels[1]),
              (std::vector<int>{32923, 32908, 35128, 35168, 35187, 35191, 35195}));

    // Sub type 0 puts every removed panel and element back in its original place, matching fresh.
    m.UpdateDevicePanels(0, 1, 0);
    EXPECT_EQ(panelCaptions(m, 1), panelCaptions(fresh, 1));
    EXPECT_EQ(elementIds(m.GetCategories()[1].panels[1]), elementIds(fresh.GetCategories()[1].panels[1]));
    EXPECT_EQ(m.GetCommandIds(), fresh.GetCommandIds());
    // A second call with the same device changes nothing.
    m.UpdateDevicePanels(0, 1, 0);
    EXPECT_EQ(panelCaptions(m, 1), panelCaptions(fresh, 1));
}

TEST_F(RibbonModelTest, ThreeDSyncPanelFollowsThePortList) {
    CRibbonModel m = CRibbonModel::Build(kLevelAdministrator);
    // A port count of 0 removes the 3D sync card panel, which a fresh administrator model has.
    m.UpdateDevicePanels(0, 0, 0);
    EXPECT_FALSE(m.Contains(35185));
    const std::vector<std::string> without = panelCaptions(m, 1);
    EXPECT_EQ(std::count(without.begin(), without.end(), "3D sync card"), 0);
    // Any non-zero count brings it back, directly after "IP card settings".
    m.UpdateDevicePanels(0, 2, 0);
    const std::vector<std::string> captions = panelCaptions(m, 1);
    const auto ip = std::find(captions.begin(), captions.end(), "IP card settings");
    ASSERT_NE(ip, captions.end());
    ASSERT_NE(ip + 1, captions.end());
    EXPECT_EQ(*(ip + 1), "3D sync card");
    EXPECT_TRUE(m.Contains(35185));
    // Both changes at once, in either direction.
    m.UpdateDevicePanels(1, 0, 0);
    EXPECT_FALSE(m.Contains(35185));
    EXPECT_FALSE(m.Contains(35158));
}

TEST_F(RibbonModelTest, AdvancedBlendingPanelFollowsTheBlendOutputList) {
    CRibbonModel m = CRibbonModel::Build(kLevelAdministrator);
    // A fresh model has no Advanced blending panel; a non-zero third argument adds it.
    EXPECT_FALSE(m.Contains(35184));
    m.UpdateDevicePanels(0, 2, 17);
    const std::vector<std::string> captions = panelCaptions(m, 1);
    const auto ip = std::find(captions.begin(), captions.end(), "IP card settings");
    ASSERT_NE(ip, captions.end());
    // Checking ip + 2 against end guarantees that both following captions exist before they are
    // read.
    ASSERT_LT(ip + 2, captions.end());
    EXPECT_EQ(*(ip + 1), "Advanced blending");
    EXPECT_EQ(*(ip + 2), "3D sync card");
    const int panel = m.FindPanelIndex(1, 35184);
    ASSERT_GE(panel, 0);
    EXPECT_EQ(elementIds(m.GetCategories()[1].panels[static_cast<std::size_t>(panel)]),
              (std::vector<int>{35184}));
    EXPECT_EQ(m.FindElement(35184)->caption, "Advanced blending");
    // Once only, and gone with the last pair.
    m.UpdateDevicePanels(0, 2, 1);
    EXPECT_EQ(panelCaptions(m, 1), captions);
    m.UpdateDevicePanels(0, 2, 0);
    EXPECT_FALSE(m.Contains(35184));
    EXPECT_TRUE(m.Contains(35185));
}

TEST_F(RibbonModelTest, CameraListIsTheSecondButtonOfTheNetworkCameraPanel) {
    const CRibbonModel m = CRibbonModel::Build(kLevelAdministrator);
    // FindPanelIndex gives a negative value when no panel of the category holds the id, so it is
    // checked before the cast to size_t.
    const int panel = m.FindPanelIndex(2, 35192);
    ASSERT_GE(panel, 0);
    EXPECT_EQ(elementIds(m.GetCategories()[2].panels[static_cast<std::size_t>(panel)]),
              (std::vector<int>{35192, 35180}));
    EXPECT_EQ(m.FindElement(35180)->caption, "Camera list");
}

TEST_F(RibbonModelTest, DevicePanelsNeverReachNormalOrSceneUsers) {
    for (int level : {kLevelNormalUser, kLevelSceneUser}) {
        SCOPED_TRACE(level);
        const CRibbonModel fresh = CRibbonModel::Build(level);
        // The same value goes in as both port count and blend count. Category 1 here is Management
        // Tool, which none of these calls touch.
        for (auto [subType, sync] : {std::pair{0, 3}, std::pair{1, 0}, std::pair{0, 0}, std::pair{1, 5}}) {
            CRibbonModel m = fresh;
            m.UpdateDevicePanels(subType, sync, sync);
            EXPECT_EQ(m.GetCommandIds(), fresh.GetCommandIds());
            EXPECT_EQ(panelCaptions(m, 1), panelCaptions(fresh, 1));
        }
    }
}

// Includes the scene user, so plan buttons are added regardless of level.
TEST_F(RibbonModelTest, PlanButtonsGoIntoOnePlanPanelAtTheEndOfTheMainCategory) {
    for (int level : {kLevelAdministrator, kLevelSceneUser}) {
        SCOPED_TRACE(level);
        CRibbonModel m = CRibbonModel::Build(level);
        const std::size_t panelsBefore = m.GetCategories()[0].panels.size();
        // Plan ids become 360000 plus the id, in insertion order: 7 gives 360007, 2 gives 360002.
        // A repeat of 7 keeps "Evening", and -1 adds nothing.
        m.AddPlanButton(7, "Evening", 3);
        m.AddPlanButton(2, "Morning & noon", 12);
        m.AddPlanButton(7, "Again", 1); // one button per plan
        m.AddPlanButton(-1, "Broken", 1);
        const auto& panels = m.GetCategories()[0].panels;
        ASSERT_EQ(panels.size(), panelsBefore + 1);
        EXPECT_EQ(panels.back().caption, "系统预案");
        // The plan panel's icon is 1; each button keeps its own plan icon.
        EXPECT_EQ(panels.back().icon, 1);
        EXPECT_EQ(elementIds(panels.back()), (std::vector<int>{360007, 360002}));
        EXPECT_EQ(panels.back().elements[0].caption, "Evening");
        EXPECT_EQ(panels.back().elements[0].planIcon, 3);
        // A scene refresh leaves the plans alone.
        m.RefreshSceneLists(2, {{1, "Lobby", 1, 1}});
        EXPECT_TRUE(m.Contains(360002));
    }
}

TEST_F(RibbonModelTest, CommandsReservedToALevelArePermittedToThatLevelOnly) {
    struct Case {
        int level;
        int id;
        bool permitted;
    };
    // Level 0 acts like the scene user: 32913 is refused and 35207 is allowed. Ids absent from
    // every ribbon, such as 33009, plan id 360004 and scene id 35000, are permitted at every
    // level.
    const std::vector<Case> cases{
        {kLevelAdministrator, 32913, true},
        {kLevelNormalUser, 32913, false},
        {kLevelSceneUser, 32913, false},
        {kLevelNormalUser, 32907, false},
        {kLevelNormalUser, 35173, true},
        {kLevelSceneUser, 35173, false},
        {kLevelSceneUser, 35207, true},
        {kLevelSceneUser, 35138, true},
        {kLevelSceneUser, 59393, false},
        {kLevelNormalUser, 215, false},
        {kLevelAdministrator, 218, true},
        {kLevelSceneUser, 32901, true},
        {0, 32913, false},
        {0, 35207, true},
        // Commands no ribbon offers are not the ribbon's to restrict.
        {kLevelSceneUser, 33009, true},
        {kLevelSceneUser, 360004, true},
        {kLevelSceneUser, 35000, true},
    };
    // Level and id are printed on failure, since one loop covers every case.
    for (const Case& c : cases) {
        EXPECT_EQ(CRibbonModel::IsPermitted(c.level, c.id), c.permitted) << c.level << " " << c.id;
    }
}

} // namespace
} // namespace quorlen
