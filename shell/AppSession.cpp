#include "shell/AppSession.h"

#include <utility>

#include "base/DeviceFolder.h"
#include "base/LanguagePacks.h"
#include "base/SysConfManager.h"
#include "platform/ResourceFile.h"
#include "shell/AppData.h"

namespace quorlen {

namespace {

constexpr int kDefaultAppDataResource = 569;

} // namespace

std::vector<std::string> LanguageNamesWritingDefault(CAppData& appData) {
    std::vector<std::string> names = appData.GetLanguageList();
    if (names.empty() && WriteResourceToFile(CAppData::FilePath(), kDefaultAppDataResource, "XML")) {
        appData.Reload();
        names = appData.GetLanguageList();
    }
    return names;
}

LanguageChoice StoredLanguageChoice(std::vector<std::string> names) {
    const int stored = CSysConfManager().GetInt("Lang", "CurLang", 0);
    LanguageChoice choice;
    choice.names = std::move(names);
    if (stored >= 0 && stored < static_cast<int>(choice.names.size())) {
        choice.selected = stored;
    }
    return choice;
}

int PrepareLanguage(CAppData& appData, bool* ok) {
    // The pack comes from the list the login's language box shows, also on a first start, so that the
    // login's texts and its box agree.
    LanguageNamesWritingDefault(appData);
    int index = CSysConfManager().GetInt("Lang", "CurLang", 0);
    if (index == -1) {
        index = 0; // no language chosen yet
    }
    const bool loaded = LoadLanguagePack(index, appData.GetLanguageFileNames()) == 1;
    if (ok) {
        *ok = loaded;
    }
    return index;
}

void SaveSessionAtExit(CAppData& appData) {
    CSysConfManager().SetLastDevConfig(GetDeviceFolderName());
    appData.Save();
}

} // namespace quorlen
