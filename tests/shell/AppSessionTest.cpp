#include <gtest/gtest.h>

#include <filesystem>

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

// A fresh profile has no application data yet: the default language list is written out first, so the
// pack is the one the login's language box starts on ("中文"), not the English stand-in.
TEST_F(AppSessionTest, FirstStartUsesThePackOfTheDefaultListsFirstLanguage) {
    ASSERT_FALSE(std::filesystem::exists(CAppData::FilePath()));
    bool ok = false;
    EXPECT_EQ(PrepareLanguage(*GetAppData(), &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::exists(CAppData::FilePath()));
    EXPECT_EQ(GetLanguageFilePath(), ModuleDirectory() / "Config" / "CHN.ini");
    EXPECT_EQ(GetLangText("LoginDlg", "strLanguage"), "语言：");
}

TEST_F(AppSessionTest, LanguageIndexFromSettingsSelectsThePack) {
    struct Case {
        int stored;
        int index;
        std::filesystem::path pack;
        const char* label;
    };
    const Case cases[] = {
        {1, 1, ModuleDirectory() / "Config" / "ENG.ini", "Language:"},
        {-1, 0, ModuleDirectory() / "Config" / "CHN.ini", "语言："}, // no language chosen yet
        // Listed, but no pack is shipped for it: English stands in.
        {3, 3, TempFolder() / "Config" / "ENG.ini", "Language:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CSysConfManager().SetInt("Lang", "CurLang", c.stored);
        bool ok = false;
        EXPECT_EQ(PrepareLanguage(*GetAppData(), &ok), c.index);
        EXPECT_TRUE(ok);
        EXPECT_EQ(GetLanguageFilePath(), c.pack);
        EXPECT_EQ(GetLangText("LoginDlg", "strLanguage"), c.label);
    }
}

TEST_F(AppSessionTest, ExitKeepsDeviceFolderNameAndApplicationData) {
    SetDeviceFolderName("10-1-2-3");
    SaveSessionAtExit(*GetAppData());
    EXPECT_EQ(CSysConfManager().GetString("LastDevConfig", "LastDevConfig", ""), "10-1-2-3");
    EXPECT_TRUE(std::filesystem::exists(CAppData::FilePath()));
    SetDeviceFolderName("");
}

} // namespace
} // namespace quorlen
