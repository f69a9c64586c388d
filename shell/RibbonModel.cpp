/*
 * Builds the main window's ribbon model from static panel tables. Build chooses categories by user
 * level, turns each PanelRow into a RibbonPanel and each ElementRow into a RibbonElement, and
 * reads captions through a cache keyed by language pack. IsPermitted builds each level's ribbon
 * once without captions and compares the command sets. After Build, the other methods edit the
 * model in place, finding elements by command id with the depth-first findIn. They assume the
 * first category holds the main panels and the second the setup panels, as Build lays them out for
 * the administrator.
 */
#include "shell/RibbonModel.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "base/LangText.h"
#include "shell/CommandIds.h"
#include "shell/UserData.h"

namespace quorlen {

namespace {

using Kind = RibbonElementKind;

// Section of every keyed caption. Only a keyless row borrows its panel's section, which is how the
// sync-settings button reads its text from "SpliceSettingDlg".
constexpr const char* kFrame = "MainFrm";

// A table row; a null key takes the panel's text (the single-button panels of "Setup").
struct ElementRow {
    Kind kind;
    int id;
    const char* key;
    // -1 for rows that draw no strip image: check boxes, combo boxes and separators.
    int image;
    bool smallOnly;
};

struct PanelRow {
    const char* section;
    const char* key;
    int icon;
    std::vector<ElementRow> elements;
};

ElementRow button(int id, const char* key, int image) {
    return {Kind::Button, id, key, image, false};
}
ElementRow smallButton(int id, const char* key, int image) {
    return {Kind::Button, id, key, image, true};
}
ElementRow check(int id, const char* key) {
    return {Kind::CheckBox, id, key, -1, false};
}
ElementRow combo(int id, const char* key) {
    return {Kind::ComboBox, id, key, -1, false};
}
ElementRow separator() {
    return {Kind::Separator, 0, nullptr, -1, false};
}

// Elements kept by a scene refresh in the scene panel: its seven buttons and the separator.
constexpr std::size_t kScenePanelFixedElements = 8;

// Function-local statics build each row once, on first use. Panels shared by several levels, and
// those UpdateDevicePanels reinserts, come from these functions, so every copy matches the table.
const PanelRow& communicationPanel() {
    static const PanelRow row{
        kFrame, "strCommunicatePanel", 1, {button(cmd::kConnect, "strRibbonConnect", 14)}};
    return row;
}

const PanelRow& powerPanel() {
    static const PanelRow row{kFrame,
                              "strOnOffPanel",
                              4,
                              {button(cmd::kPowerOrderSettings, "strOnOffSet", 4),
                               button(cmd::kPowerOn, "strOnScreen", 5),
                               button(cmd::kPowerOff, "strOffScreen", 6)}};
    return row;
}

const std::vector<PanelRow>& mainFunctionPanels() {
    // The scene panel's eight elements must match kScenePanelFixedElements. RefreshSceneLists cuts
    // the panel back to that count before appending quick-call buttons, so a fixed element added
    // here without raising the constant would be dropped on the first refresh.
    static const std::vector<PanelRow> rows{
        {kFrame, "strModeSwitch", 1, {button(cmd::kModeSwitch, "strModeSwitch1", 21)}},
        communicationPanel(),
        {kFrame,
         "strWndOrganizePanel",
         3,
         {button(cmd::kNewWindow, "strNew", 27), smallButton(cmd::kCloseWindow, "strClose", 28),
          smallButton(cmd::kClearWindows, "strClear", 29), button(cmd::kLockWindows, "strLock", 30),
          check(cmd::kAutoFit, "strAUTOALIGN")}},
        {kFrame,
         "strWndOperatePanel",
         4,
         {button(cmd::kWindowToTop, "strWndTop", 24), button(cmd::kWindowToBottom, "strWndBottom", 25),
          button(cmd::kWindowUp, "strWndUp", 24), button(cmd::kWindowDown, "strWndDown", 25),
          button(cmd::kWindowProperties, "strWndProperty", 31),
          button(cmd::kSnapToWindows, "strSnapToWnd", 19),
          button(cmd::kSnapToGridLines, "strSnapToGirdLines", 19),
          button(cmd::kSnapToBoth, "strSnapToWndAndGirdLines", 19)}},
        {kFrame, "strPreviewSyn", 2, {button(cmd::kPreviewSync, "strSynStatus", 9)}},
        {kFrame,
         "strScenePanel",
         2,
         {button(cmd::kOpenScene, "strOpenScene", 10), button(cmd::kSaveScene, "strSaveScene", 9),
          button(cmd::kSceneRefresh, "strFreshScene", 12),
          button(cmd::kPeriodicRefresh, "strTimerRefresh", 12), button(cmd::kSceneTours, "strLoopScene", 13),
          button(cmd::kEditScenes, "strEditScene", 11), button(cmd::kLoadStoredScenes, "strLoadScene", 11),
          separator()}},
        {kFrame,
         "strRecordPanel",
         2,
         {button(cmd::kPreview, "strStartRecord", 10), button(cmd::kSyncToScreenWall, "strSyncToScreen", 9)}},
        {kFrame,
         "strEchoPanel",
         2,
         {button(cmd::kEcho, "strstratEcho", 10), button(cmd::kEchoSettings, "strEchoSet", 9)}},
        {kFrame,
         "strPanelView",
         5,
         {check(cmd::kStatusBar, "strStateBar"), check(cmd::kSourcePane, "strTaskBar"),
          check(cmd::kQuickCallBar, "strQuickScene")}},
        {kFrame, "strPanelHelp", 5, {button(cmd::kAbout, "strAbout", 9)}},
        {kFrame, "strQuitPanel", 6, {button(cmd::kAppExit, "strAppExit", 17)}},
    };
    return rows;
}

const PanelRow& activeAreaPanel() {
    static const PanelRow row{kFrame,
                              "strActiveAreaPanel",
                              7,
                              {button(cmd::kSetActiveArea, "strSetActiveArea", 21),
                               button(cmd::kResetActiveArea, "strCancelActiveArea", 15)}};
    return row;
}

// Inserted beside the 3D-sync panel when the blend output list holds a pair.
const PanelRow& blendPanel() {
    static const PanelRow row{kFrame, "strAdvancedBlend", 6, {button(cmd::kBlendSettings, nullptr, 19)}};
    return row;
}

const PanelRow& sync3dPanel() {
    static const PanelRow row{
        kFrame, "str3DSyncCard", 6, {button(cmd::k3DSyncSettings, "Str3DSyncCardSetting", 19)}};
    return row;
}

// A function rather than a table entry, so UpdateDevicePanels can rebuild the same row it erases
// for a non-zero device sub-type.
ElementRow screenWallSettingsRow() {
    return button(cmd::kScreenWallSettings, "strScreenWallSet", 21);
}

const std::vector<PanelRow>& setupPanels() {
    // UpdateDevicePanels anchors on this order. The active-area panel goes back after the panel
    // holding the layout-plan button, and the 3D-sync and blend panels go after the IP-card panel.
    static const std::vector<PanelRow> rows{
        {kFrame,
         "strInputPanel",
         5,
         {button(cmd::kInputSettings, "strInputSetup", 18), button(cmd::kInputCutting, "strInCut", 23),
          button(cmd::kInputLogos, "strLogoSet", 24)}},
        {kFrame,
         "strOutputPanel",
         6,
         {button(cmd::kLayoutPlan, "strSplitSet", 21), screenWallSettingsRow(),
          button(cmd::kOutputSettings, "strOutputSetup", 15), button(cmd::kOutputPane, "strOutputMap", 33),
          button(cmd::kUnmapOutputs, "strCancelOutputMap", 33), button(cmd::kSubtitles, "strSubtitleSet", 24),
          button(cmd::kBaseMaps, "strBgImageSet", 24), button(cmd::kClockSettings, "strClockSet", 24)}},
        activeAreaPanel(),
        {kFrame, "strTestPanel", 6, {button(cmd::kTestPattern, nullptr, 19)}},
        {kFrame, "strPortResetPanel", 6, {button(cmd::kPortReset, nullptr, 19)}},
        {kFrame, "strRecordSetPanel", 6, {button(cmd::kRecordSettings, nullptr, 19)}},
        {kFrame, "strIPCardSet", 6, {button(cmd::kIpCardSettings, nullptr, 19)}},
        sync3dPanel(),
        {"SpliceSettingDlg", "strMessBox12", 4, {button(cmd::kSyncSettings, nullptr, 25)}},
        // The main window fills its entries (the language list) when it builds the ribbon.
        {kFrame, "strLanguagePanel", 5, {combo(cmd::kSwitchLanguage, nullptr)}},
    };
    return rows;
}

const std::vector<PanelRow>& managementPanels() {
    static const std::vector<PanelRow> rows{
        {kFrame,
         "strBackupPanel",
         1,
         {button(cmd::kBackup, "strBackup", 0), button(cmd::kRestore, "strRestore", 1)}},
        {kFrame, "strUserPanel", 3, {button(cmd::kUserManagement, "strUser", 3)}},
        powerPanel(),
        {kFrame,
         "strNetWorkcamera",
         4,
         {button(cmd::kNetworkCamera, "strNetWorkcamera", 4), button(cmd::kCameraList, "strCameraList", 4)}},
        {kFrame, "strBatch", 4, {button(cmd::kBatch, "strBatch", 4)}},
    };
    return rows;
}

// The packs are read-only for the whole run (a language switch restarts the program), and a rebuild asks
// for about a hundred captions: each is read from its pack once.
thread_local bool t_commandsOnly = false;

// Returns an empty caption while this thread builds for IsPermitted. Because the flag is per
// thread, another thread's build still gets its captions.
std::string text(const char* section, const char* key) {
    if (t_commandsOnly) {
        return {};
    }
    static std::mutex mutex;
    static std::map<std::tuple<std::filesystem::path, std::string, std::string>, std::string> cache;
    // The pack's path is part of the key, so texts from another pack never answer for the current
    // one. The key is built before locking to keep the locked section short.
    auto id = std::make_tuple(GetLanguageFilePath(), std::string(section), std::string(key));
    std::lock_guard lock(mutex);
    const auto it = cache.find(id);
    if (it != cache.end()) {
        return it->second;
    }
    // Read while the lock is held, so two threads asking for the same caption read the pack once.
    // The result is stored whatever it is, so a key the pack lacks is not read again.
    std::string value = GetLangText(section, key);
    cache.emplace(std::move(id), value);
    return value;
}

// The panel's text serves the rows without a key of their own.
RibbonElement makeElement(const ElementRow& row, const std::string& panelSection,
                          const std::string& panelKey) {
    RibbonElement e;
    e.kind = row.kind;
    e.commandId = row.id;
    if (row.kind != Kind::Separator) {
        // A keyed row always reads from kFrame, whatever its panel's section. A keyless row takes
        // both section and key from its panel, e.g. the test-pattern button shows the
        // "strTestPanel" text.
        e.textSection = row.key ? kFrame : panelSection;
        e.textKey = row.key ? row.key : panelKey;
        e.caption = text(e.textSection.c_str(), e.textKey.c_str());
    }
    e.image = row.image;
    e.smallOnly = row.smallOnly;
    return e;
}

RibbonPanel makePanel(const PanelRow& row) {
    RibbonPanel p;
    p.textSection = row.section;
    p.textKey = row.key;
    p.caption = text(row.section, row.key);
    p.icon = row.icon;
    for (const ElementRow& e : row.elements) {
        p.elements.push_back(makeElement(e, row.section, row.key));
    }
    return p;
}

RibbonCategory makeCategory(const char* key, RibbonImageStrip strip, const std::vector<PanelRow>& panels) {
    RibbonCategory c;
    c.textKey = key;
    c.caption = text(kFrame, key);
    c.strip = strip;
    for (const PanelRow& row : panels) {
        c.panels.push_back(makePanel(row));
    }
    return c;
}

RibbonElement menuButton(int id, const char* key, int image) {
    RibbonElement e;
    e.commandId = id;
    e.textSection = kFrame;
    e.textKey = key;
    e.caption = text(kFrame, key);
    e.image = image;
    return e;
}

// Without a key the section and key stay empty, which marks the caption as literal.
RibbonElement label(const std::string& caption, const char* key = nullptr) {
    RibbonElement e;
    e.kind = Kind::Label;
    if (key) {
        e.textSection = kFrame;
        e.textKey = key;
    }
    e.caption = caption;
    return e;
}

RibbonApplicationMenu makeApplicationMenu() {
    RibbonApplicationMenu m;
    m.caption = text(kFrame, "strSystem");
    m.tooltip = text(kFrame, "strSystemMenu");
    m.keyTip = "f";
    // The placeholder label is replaced by the saved-scene header once RefreshSceneLists runs.
    RibbonElement open = menuButton(cmd::kOpenScene, "strOpen", 10);
    open.subItems.push_back(label("Exsiting Scene Files"));
    m.items.push_back(open);
    m.items.push_back(menuButton(cmd::kSaveScene, "strSave", 9));
    RibbonElement sep;
    sep.kind = Kind::Separator;
    m.items.push_back(sep);
    m.items.push_back(menuButton(cmd::kAppExit, "strExit", 17));
    m.recentCaption = text(kFrame, "strRecentFileList");
    m.recentWidth = 300;
    // Exit appears both as a menu item and as the bottom button; FindElement returns the menu item
    // first.
    m.bottomButton = menuButton(cmd::kAppExit, "strExit", 17);
    return m;
}

// Labels, separators and id 0 never count as commands, so lookups and permission sets skip them; a
// label's sub-items are still searched.
bool sendsCommand(const RibbonElement& e) {
    return e.kind != Kind::Separator && e.kind != Kind::Label && e.commandId != 0;
}

// Depth first through sub-items; works on const and mutable lists alike.
template <class Elements> auto findIn(Elements& elements, int id) -> decltype(&elements.front()) {
    for (auto& e : elements) {
        if (sendsCommand(e) && e.commandId == id) {
            return &e;
        }
        if (auto* sub = findIn(e.subItems, id)) {
            return sub;
        }
    }
    return nullptr;
}

void collectIds(const std::vector<RibbonElement>& elements, std::set<int>& ids) {
    for (const RibbonElement& e : elements) {
        if (sendsCommand(e)) {
            ids.insert(e.commandId);
        }
        collectIds(e.subItems, ids);
    }
}

RibbonElement sceneSubItem(const RibbonSceneEntry& scene) {
    RibbonElement e;
    // Example: scene 5 sends kSceneBase + 5. The caption is the scene's own name, with no pack
    // key.
    e.commandId = scene.id + cmd::kSceneBase;
    e.caption = scene.name;
    e.image = scene.icon;
    e.smallOnly = true;
    return e;
}

bool isLevelKnown(int level) {
    return level == kLevelAdministrator || level == kLevelNormalUser || level == kLevelSceneUser;
}

} // namespace

// Scene users get two one-panel categories and normal users the full main page plus the power
// panel. Only the administrator gets the Setup category, the full Management category and the
// style menu.
CRibbonModel CRibbonModel::Build(int level) {
    CRibbonModel m;
    // Unknown levels fail closed: only the user store's three levels exist, and anything else must not
    // open the administrator's commands.
    m.m_level = isLevelKnown(level) ? level : kLevelSceneUser;
    m.m_appMenu = makeApplicationMenu();
    if (m.m_level == kLevelSceneUser) {
        m.m_categories.push_back(
            makeCategory("strRibbonMainPage", RibbonImageStrip::Main, {communicationPanel()}));
        m.m_categories.push_back(
            makeCategory("strCategoryMana", RibbonImageStrip::Management, {powerPanel()}));
        return m;
    }
    m.m_categories.push_back(makeCategory("strRibbonMainPage", RibbonImageStrip::Main, mainFunctionPanels()));
    if (m.m_level == kLevelNormalUser) {
        m.m_categories.push_back(
            makeCategory("strCategoryMana", RibbonImageStrip::Management, {powerPanel()}));
        return m;
    }
    m.m_categories.push_back(makeCategory("strCategorySetting", RibbonImageStrip::Main, setupPanels()));
    m.m_categories.push_back(
        makeCategory("strCategoryMana", RibbonImageStrip::Management, managementPanels()));
    m.m_styleCaption = text(kFrame, "strStyle");
    // Style commands run from kLookBlue to kLookBlue + 3 in this order. Their captions are
    // literals, never read from the packs.
    const char* looks[] = {"Office 2007 (Blue style)(&B)", "Office 2007 (Black style)(&L)",
                           "Office 2007 (Silver style)(&S)", "Office 2007 (Aqua style)(&A)"};
    for (int i = 0; i < 4; ++i) {
        RibbonElement look;
        look.commandId = cmd::kLookBlue + i;
        look.caption = looks[i];
        m.m_styleMenu.push_back(look);
    }
    return m;
}

bool CRibbonModel::IsPermitted(int level, int commandId) {
    // Only the command ids matter here, so one build per level, without captions, serves every call.
    const auto commandsOf = [](int level) {
        // Captions are skipped during these builds, so each level's command set costs no pack
        // reads.
        t_commandsOnly = true;
        std::set<int> ids = Build(level).GetCommandIds();
        t_commandsOnly = false;
        return ids;
    };
    // Each set is built once, on the first call, and reused for the rest of the run; the language
    // rules make that first build thread-safe.
    static const std::set<int> admin = commandsOf(kLevelAdministrator);
    static const std::set<int> normal = commandsOf(kLevelNormalUser);
    static const std::set<int> scene = commandsOf(kLevelSceneUser);
    // Any command the administrator's built ribbon lacks is open to every level. Example: kBackup
    // sits only on the administrator's Management page, so a normal user gets false, while
    // kPowerOn is on all three ribbons.
    if (!admin.contains(commandId)) {
        return true;
    }
    switch (isLevelKnown(level) ? level : kLevelSceneUser) {
    case kLevelAdministrator:
        return true;
    case kLevelNormalUser:
        return normal.contains(commandId);
    default:
        return scene.contains(commandId);
    }
}

void CRibbonModel::RefreshSceneLists(int viewMode, const std::vector<RibbonSceneEntry>& scenes) {
    // The built menu has Open first. Any Open sub-item also matches, since findIn searches depth
    // first.
    RibbonElement* appOpen = findIn(m_appMenu.items, cmd::kOpenScene);
    if (!appOpen) {
        // The menu's separator stays in front of Exit, so the new button goes before it.
        m_appMenu.items.insert(m_appMenu.items.begin(), menuButton(cmd::kOpenScene, "strLoadScene", 10));
        appOpen = &m_appMenu.items.front();
    }
    appOpen->subItems.clear();
    // Clearing and re-adding the header makes repeated refreshes replace the scene list instead of
    // growing it.
    appOpen->subItems.push_back(label(text(kFrame, "strHaveSavedScene"), "strHaveSavedScene"));

    // The application menu is refreshed even when the model has no categories.
    if (m_categories.empty()) {
        return;
    }
    RibbonCategory& first = m_categories.front();
    RibbonElement* modeSwitch = nullptr;
    RibbonPanel* scenePanel = nullptr;
    for (RibbonPanel& panel : first.panels) {
        if (!modeSwitch) {
            modeSwitch = findIn(panel.elements, cmd::kModeSwitch);
        }
        if (!scenePanel && findIn(panel.elements, cmd::kOpenScene)) {
            scenePanel = &panel;
        }
    }
    // A scene user's ribbon has no mode switch, so its refresh ends here and only the menu list
    // changes.
    if (!modeSwitch || !scenePanel) {
        return;
    }
    // View mode 1 picks "strModeSwitch2"; any other value picks "strModeSwitch1".
    modeSwitch->textKey = viewMode == 1 ? "strModeSwitch2" : "strModeSwitch1";
    modeSwitch->caption = text(kFrame, modeSwitch->textKey.c_str());

    // Drops the quick-call buttons the previous refresh appended after the separator.
    if (scenePanel->elements.size() > kScenePanelFixedElements) {
        scenePanel->elements.resize(kScenePanelFixedElements);
    }
    RibbonElement* panelOpen = findIn(scenePanel->elements, cmd::kOpenScene);
    panelOpen->subItems.clear();
    std::vector<RibbonElement> quickCalls;
    for (const RibbonSceneEntry& scene : scenes) {
        // Example: scenes {id 3, quick call 1} and {id 200} give one entry, kSceneBase + 3, in
        // each Open list and one large button after the separator; id 200 is skipped.
        if (scene.id < kSceneIdMin || scene.id > kSceneIdMax) {
            continue;
        }
        appOpen->subItems.push_back(sceneSubItem(scene));
        panelOpen->subItems.push_back(sceneSubItem(scene));
        if (scene.quickCall == 1) {
            RibbonElement large = sceneSubItem(scene);
            large.smallOnly = false;
            quickCalls.push_back(large);
        }
    }
    // Appended last: growing the panel's list would move the button whose sub-items are filled above.
    scenePanel->elements.insert(scenePanel->elements.end(), quickCalls.begin(), quickCalls.end());
}

void CRibbonModel::UpdateDevicePanels(int deviceSubType, int sync3dPortCount, int blendOutputCount) {
    // Scene users have fewer than two categories; normal users' second category lacks every anchor
    // below, so nothing changes for them.
    if (m_categories.size() < 2) {
        return;
    }
    RibbonCategory& second = m_categories[1];
    // The lambdas capture this to use FindPanelIndex on category 1, the setup category when the
    // ribbon is the administrator's.
    auto removePanelOf = [&second, this](int id) {
        const int at = FindPanelIndex(1, id);
        if (at >= 0) {
            second.panels.erase(second.panels.begin() + at);
        }
    };
    // Inserts after the panel holding `anchor`; nothing when the anchor is not on the ribbon.
    auto insertPanelAfter = [&second, this](int anchor, const PanelRow& row) {
        const int at = FindPanelIndex(1, anchor);
        if (at >= 0) {
            second.panels.insert(second.panels.begin() + at + 1, makePanel(row));
        }
    };

    // A non-zero sub-type removes the whole active-area panel but only the screen-wall button from
    // the output panel. A zero sub-type restores both, so alternating calls keep the layout
    // stable.
    if (deviceSubType != 0) {
        removePanelOf(cmd::kSetActiveArea);
        const int at = FindPanelIndex(1, cmd::kScreenWallSettings);
        if (at >= 0) {
            auto& elements = second.panels[static_cast<std::size_t>(at)].elements;
            std::erase_if(elements,
                          [](const RibbonElement& e) { return e.commandId == cmd::kScreenWallSettings; });
        }
    } else {
        if (!Contains(cmd::kSetActiveArea)) {
            insertPanelAfter(cmd::kLayoutPlan, activeAreaPanel());
        }
        const int layoutPanel = FindPanelIndex(1, cmd::kLayoutPlan);
        // The button goes back directly after the layout-plan button, its place in the setup
        // table.
        if (!Contains(cmd::kScreenWallSettings) && layoutPanel >= 0) {
            RibbonPanel& panel = second.panels[static_cast<std::size_t>(layoutPanel)];
            const auto anchor =
                std::find_if(panel.elements.begin(), panel.elements.end(),
                             [](const RibbonElement& e) { return e.commandId == cmd::kLayoutPlan; });
            panel.elements.insert(anchor + 1,
                                  makeElement(screenWallSettingsRow(), panel.textSection, panel.textKey));
        }
    }

    if (sync3dPortCount >= 1) {
        if (!Contains(cmd::k3DSyncSettings)) {
            insertPanelAfter(cmd::kIpCardSettings, sync3dPanel());
        }
    } else {
        removePanelOf(cmd::k3DSyncSettings);
    }
    // If the 3D-sync panel already follows the IP-card panel, the blend panel is inserted between
    // them. Repeated calls with the same counts change nothing, thanks to the Contains checks.
    if (blendOutputCount >= 1) {
        if (!Contains(cmd::kBlendSettings)) {
            insertPanelAfter(cmd::kIpCardSettings, blendPanel());
        }
    } else {
        removePanelOf(cmd::kBlendSettings);
    }
}

void CRibbonModel::AddPlanButton(int planId, const std::string& title, int iconIndex) {
    // The duplicate check covers the whole ribbon, so a second call with the same id keeps the
    // first title and icon. Plan id 0 is accepted.
    if (planId < 0 || m_categories.empty() || Contains(planId + cmd::kPlanBase)) {
        return;
    }
    RibbonCategory& first = m_categories.front();
    // The index is stored rather than searched again, so it stays right only while no panel is
    // inserted before the plan panel in the first category. The panel's caption is a literal with
    // no pack key.
    if (m_planPanelIndex < 0) {
        RibbonPanel panel;
        panel.caption = "系统预案";
        panel.icon = 1;
        first.panels.push_back(panel);
        m_planPanelIndex = static_cast<int>(first.panels.size()) - 1;
    }
    RibbonElement e;
    e.commandId = planId + cmd::kPlanBase;
    e.caption = title;
    e.planIcon = iconIndex;
    first.panels[static_cast<std::size_t>(m_planPanelIndex)].elements.push_back(e);
}

void CRibbonModel::SetComboEntries(int commandId, std::vector<std::string> entries, int selected) {
    for (RibbonCategory& c : m_categories) {
        for (RibbonPanel& p : c.panels) {
            RibbonElement* e = findIn(p.elements, commandId);
            if (e && e->kind == Kind::ComboBox) {
                // Computed before the move, because entries is empty afterwards. Example: three
                // entries with selected 3 give -1.
                e->selected = selected >= 0 && selected < static_cast<int>(entries.size()) ? selected : -1;
                e->entries = std::move(entries);
                return;
            }
        }
    }
}

const RibbonElement* CRibbonModel::FindElement(int commandId) const {
    // Searched in this order: menu items, bottom button, category panels, then style menu. The
    // first match wins.
    if (const RibbonElement* e = findIn(m_appMenu.items, commandId)) {
        return e;
    }
    if (m_appMenu.bottomButton.commandId == commandId) {
        return &m_appMenu.bottomButton;
    }
    for (const RibbonCategory& c : m_categories) {
        for (const RibbonPanel& p : c.panels) {
            if (const RibbonElement* e = findIn(p.elements, commandId)) {
                return e;
            }
        }
    }
    return findIn(m_styleMenu, commandId);
}

void CRibbonModel::SetCaption(int commandId, const std::string& caption) {
    // The element may be in several places; the ribbon's own panels are the ones the command names.
    for (RibbonCategory& c : m_categories) {
        for (RibbonPanel& p : c.panels) {
            // Every panel holding the command is updated, but only the first match within each
            // panel. Menu items and the style menu keep their captions.
            if (RibbonElement* e = findIn(p.elements, commandId)) {
                e->caption = caption;
            }
        }
    }
}

std::set<int> CRibbonModel::GetCommandIds() const {
    std::set<int> ids;
    collectIds(m_appMenu.items, ids);
    // Added directly; no sendsCommand check applies to the bottom button.
    ids.insert(m_appMenu.bottomButton.commandId);
    for (const RibbonCategory& c : m_categories) {
        for (const RibbonPanel& p : c.panels) {
            collectIds(p.elements, ids);
        }
    }
    collectIds(m_styleMenu, ids);
    return ids;
}

// Sub-items count as part of their panel. An out-of-range category gives -1, the same as an absent
// command.
int CRibbonModel::FindPanelIndex(int categoryIndex, int commandId) const {
    if (categoryIndex < 0 || categoryIndex >= static_cast<int>(m_categories.size())) {
        return -1;
    }
    const auto& panels = m_categories[static_cast<std::size_t>(categoryIndex)].panels;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (findIn(panels[i].elements, commandId)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace quorlen
