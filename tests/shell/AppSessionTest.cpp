#include <gtest/gtest.h>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "platform/Paths.h"
#include "shell/AppData.h"
#include "shell/AppSession.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

class AppSessionTest : public test::DataHomeTest {};

TEST_F(AppSessionTest, LanguageIndexFromSettingsSelectsThePack) {
    // No AppData.xml: the language list is empty, so every index falls back to English.
    CSysConfManager().SetInt("Lang", "CurLang", 1);
    bool ok = false;
    PrepareLanguage(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetLanguageFilePath(), TempFolder() / "Config" / "ENG.ini");
    EXPECT_EQ(GetLangText("BaseFileManager", "PrintLog2"), "Failed!");
}

TEST_F(AppSessionTest, ExitKeepsDeviceFolderNameAndApplicationData) {
    SetDeviceFolderName("10-1-2-3");
    SaveSessionAtExit();
    EXPECT_EQ(CSysConfManager().GetString("LastDevConfig", "LastDevConfig", ""), "10-1-2-3");
    EXPECT_TRUE(std::filesystem::exists(CAppData::FilePath()));
    SetDeviceFolderName("");
}

} // namespace
} // namespace quorlen
