#pragma once
// The rules of the scene management dialog that do not need a window: the checks of a scene to save and
// the apply of the edited rows of the management list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/SceneSaver.h"

namespace quorlen {

class CBaseSceneManager;

constexpr int kSceneNameMaxChars = 8;

// Why a scene cannot be saved: the language-pack key of section SceneManagerDlg.
enum class SceneSaveRefusal { IdOutOfRange, EmptyName, NameTooLong };
const char* SceneSaveRefusalKey(SceneSaveRefusal refusal);
// Ids 1-128 and names of 1 to 8 characters are taken, in that order of checks.
std::optional<SceneSaveRefusal> CheckSceneToSave(int sceneId, std::string_view utf8Name);
bool SceneNameFits(std::string_view utf8Name);

// One row of the management list as the operator left it.
struct SceneRowEdit {
    int sceneId = 0;
    int icon = 0;
    std::string name; // UTF-8
    bool shortcut = false;
};

struct SceneEditsResult {
    bool applied = false;
    int namesSent = 0;
};

// Every row's name is checked before any row is applied: one over 8 characters applies nothing. Then
// each row's scene takes the icon (both icons) and shortcut flag; a changed name is sent to the device
// through `writeName` (WSCN, its status not used) and stored; finally the store saves.
SceneEditsResult ApplySceneEdits(const SceneNameWrite& writeName, CBaseSceneManager& store, int wall,
                                 const std::vector<SceneRowEdit>& rows);

} // namespace quorlen
