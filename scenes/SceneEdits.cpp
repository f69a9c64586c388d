/*
 * Checks a scene before it is saved (id range, then an empty name, then the name's length in
 * characters) and maps each refusal to a language-pack key. It also applies the edited rows of the
 * management list to the store. ApplySceneEdits checks every row's name before it changes
 * anything. It then updates each row whose scene the store holds, sends a changed name through
 * `writeName` before storing it, and saves the store once at the end.
 */
#include "scenes/SceneEdits.h"

#include "link/LinkStatus.h"
#include "link/SceneRecords.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"

namespace quorlen {

namespace {

constexpr int kSceneIdMin = 1;
constexpr int kSceneIdMax = 128;

// Characters as the operator counts them: UTF-8 lead bytes.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // A byte is counted unless it is a UTF-8 continuation byte (10xxxxxx). For example, "é" is
        // C3 A9: C3 counts and A9 does not, so the result is 1.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

const char* SceneSaveRefusalKey(SceneSaveRefusal refusal) {
    switch (refusal) {
    case SceneSaveRefusal::IdOutOfRange:
        return "strMessBox1";
    case SceneSaveRefusal::EmptyName:
        return "strMessBox3";
    case SceneSaveRefusal::NameTooLong:
        return "strMessBox8";
    }
    // Reached only for a value outside the three enumerators, since the switch has no default.
    return "strMessBox6";
}

bool SceneNameFits(std::string_view utf8Name) {
    // The limit is on characters, not bytes: eight three-byte characters (24 bytes) fit, and nine
    // ASCII letters do not.
    return characterCount(utf8Name) <= kSceneNameMaxChars;
}

std::optional<SceneSaveRefusal> CheckSceneToSave(int sceneId, std::string_view utf8Name) {
    // The id is checked first, so id 0 with an empty name reports IdOutOfRange.
    if (sceneId < kSceneIdMin || sceneId > kSceneIdMax) {
        return SceneSaveRefusal::IdOutOfRange;
    }
    if (utf8Name.empty()) {
        return SceneSaveRefusal::EmptyName;
    }
    if (!SceneNameFits(utf8Name)) {
        return SceneSaveRefusal::NameTooLong;
    }
    return std::nullopt;
}

SceneEditsResult ApplySceneEdits(const SceneNameWrite& writeName, CBaseSceneManager& store, int wall,
                                 const std::vector<SceneRowEdit>& rows) {
    SceneEditsResult result;
    // All rows are checked first, so a long name cannot leave the device and the store half-changed.
    for (const SceneRowEdit& row : rows) {
        if (!SceneNameFits(row.name)) {
            // Returns applied false and namesSent 0: nothing has been sent to the device or
            // changed in the store.
            return result;
        }
    }
    for (const SceneRowEdit& row : rows) {
        CSceneHeadInfo* scene = store.FindScene(row.sceneId, wall);
        if (!scene) {
            // A row whose scene is not in the store is skipped, and the store is still saved
            // below.
            continue;
        }
        scene->m_icon = row.icon;
        scene->m_menuIcon = row.icon;
        scene->m_shortcut = row.shortcut ? 1 : 0;
        // The comparison is with the stored name decoded from GBK to UTF-8. Only differing names
        // are sent and counted in namesSent.
        if (row.name != scene->GetName()) {
            SceneNameInfo info;
            info.unit = kUnitDevice;
            info.prefixType = kPrefixNone;
            info.scene = row.sceneId;
            info.wallIndex = wall;
            info.name = row.name;
            writeName(info);
            ++result.namesSent;
        }
        scene->SetName(row.name);
    }
    // Saved once after all rows, even when no row matched or `rows` was empty.
    store.Save(nullptr, 1);
    result.applied = true;
    return result;
}

} // namespace quorlen
