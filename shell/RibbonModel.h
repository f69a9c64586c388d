#pragma once
// What the main window's ribbon holds, apart from any window: categories of panels of elements, each
// element with the command it sends, its caption and its image. The content depends on the level of the
// logged-in user; the scene entries, the mode-switch caption, the device-dependent panels and the plan
// buttons change while the program runs. The ribbon widget only draws a model.
#include <set>
#include <string>
#include <vector>

namespace quorlen {

enum class RibbonElementKind {
    Button,
    CheckBox,
    Separator,
    Label,    // text only, no command
    ComboBox, // a drop-down list; choosing another entry runs its command, which reads the choice
};

// The two pairs of image strips: "Main Function", "Setup" and the application menu use the main strip,
// "Management Tool" its own.
enum class RibbonImageStrip { Main, Management };

struct RibbonElement {
    RibbonElementKind kind = RibbonElementKind::Button;
    int commandId = 0;
    // Where the caption comes from; both empty for a literal caption (scene names, plan titles).
    std::string textSection;
    std::string textKey;
    std::string caption;
    int image = -1;         // index in both strips; -1 none
    bool smallOnly = false; // no large image
    int planIcon = -1;      // plan buttons: the plan's icon index, drawn instead of a strip image
    std::vector<RibbonElement> subItems;
    // Combo boxes: the entries and the one shown (-1 none).
    std::vector<std::string> entries;
    int selected = -1;
};

struct RibbonPanel {
    std::string textSection;
    std::string textKey;
    std::string caption;
    int icon = 0; // index in the panel-image strip
    std::vector<RibbonElement> elements;
};

struct RibbonCategory {
    std::string textKey;
    std::string caption;
    RibbonImageStrip strip = RibbonImageStrip::Main;
    std::vector<RibbonPanel> panels;
};

struct RibbonApplicationMenu {
    std::string caption; // the menu's category text
    std::string tooltip; // of the application button
    std::string keyTip;  // letter that opens the menu with Alt
    std::vector<RibbonElement> items;
    std::string recentCaption;
    int recentWidth = 300;
    RibbonElement bottomButton;
};

// One stored scene as the ribbon lists it.
struct RibbonSceneEntry {
    int id = 0; // 1-128
    std::string name;
    int icon = 0;      // the scene's second icon number, an index in the main strip
    int quickCall = 0; // 1: also a large button of the scene panel
};

constexpr int kSceneIdMin = 1;
constexpr int kSceneIdMax = 128;

class CRibbonModel {
public:
    // The ribbon of a user level: 5 scene user, 3 normal user, 2 administrator. Captions are looked up in
    // the current language pack. A level the user store does not know gets the scene user's ribbon.
    static CRibbonModel Build(int level);

    // The command may be run by a user of that level: commands the administrator's ribbon offers are
    // reserved to the levels whose ribbon offers them too; every other command is open to all.
    static bool IsPermitted(int level, int commandId);

    int GetLevel() const { return m_level; }
    const RibbonApplicationMenu& GetApplicationMenu() const { return m_appMenu; }
    const std::vector<RibbonCategory>& GetCategories() const { return m_categories; }
    // The Style button in the row of category tabs (administrator only); empty without it.
    const std::string& GetStyleCaption() const { return m_styleCaption; }
    const std::vector<RibbonElement>& GetStyleMenu() const { return m_styleMenu; }

    // Rebuilds the scene entries of the application menu and of the scene panel from the scenes of the
    // current wall (or of the matrix), and sets the mode-switch caption for the view mode (1 matrix page,
    // 2 wall canvas). Scenes with an id outside 1-128 are left out.
    void RefreshSceneLists(int viewMode, const std::vector<RibbonSceneEntry>& scenes);
    // Adds or removes the panels that depend on the connected device, in the second category: the
    // active-area panel by the sub-type, the 3D-sync panel while there are 3D-sync ports and the advanced
    // blending panel while the blend output list holds a pair.
    void UpdateDevicePanels(int deviceSubType, int sync3dPortCount, int blendOutputCount);
    // Adds a plan button (command plan id + 360000) to the plan panel, creating the panel at the end of
    // the first category on the first call. A plan id already on the ribbon, or a negative one, is ignored.
    void AddPlanButton(int planId, const std::string& title, int iconIndex);

    // Fills the combo box of the command with `entries`, showing `selected` (-1 or out of range: none).
    // Nothing when the ribbon has no such combo box.
    void SetComboEntries(int commandId, std::vector<std::string> entries, int selected);

    // The element with that command anywhere on the ribbon (categories, sub-items, menus), else null.
    const RibbonElement* FindElement(int commandId) const;
    bool Contains(int commandId) const { return FindElement(commandId) != nullptr; }
    // Gives the command's button in the ribbon's panels another caption.
    void SetCaption(int commandId, const std::string& caption);
    // Every command the ribbon offers.
    std::set<int> GetCommandIds() const;
    // Position of the panel holding the command within its category, -1 when absent.
    int FindPanelIndex(int categoryIndex, int commandId) const;

private:
    int m_level = 0;
    RibbonApplicationMenu m_appMenu;
    std::vector<RibbonCategory> m_categories;
    std::string m_styleCaption;
    std::vector<RibbonElement> m_styleMenu;
    int m_planPanelIndex = -1;
};

} // namespace quorlen
