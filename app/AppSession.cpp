/*
 * Reads the saved language choice and loads its pack at startup, and at exit stores the current
 * device folder as the last configuration before saving the app data.
 */
#include "app/AppSession.h"

#include "app/AppData.h"
#include "app/base/DeviceFolder.h"
#include "app/base/LanguagePacks.h"
#include "app/base/SysConfManager.h"

namespace quorlen {

int PrepareLanguage(bool* ok) {
    int index = CSysConfManager().GetInt("Lang", "CurLang", 0);
    if (index == -1) {
        index = 0; // no language chosen yet
    }
    // ok is true only when the loader returns 1, and the index is returned whether or not the pack
    // loaded.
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
