#include "shell/AppSession.h"

#include "base/DeviceFolder.h"
#include "base/LanguagePacks.h"
#include "base/SysConfManager.h"
#include "shell/AppData.h"

namespace quorlen {

int PrepareLanguage(bool* ok) {
    int index = CSysConfManager().GetInt("Lang", "CurLang", 0);
    if (index == -1) {
        index = 0; // no language chosen yet
    }
    const bool loaded = LoadLanguagePack(index, GetAppData()->GetLanguageFileNames()) == 1;
    if (ok) {
        *ok = loaded;
    }
    return index;
}

void SaveSessionAtExit() {
    CSysConfManager().SetLastDevConfig(GetDeviceFolderName());
    GetAppData()->Save();
}

} // namespace quorlen
