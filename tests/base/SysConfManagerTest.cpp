#include "base/SysConfManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

const std::string kBom("\xFF\xFE", 2);

std::string Utf16File(const std::string& utf8) {
    return kBom + Utf8ToUtf16leBytes(utf8);
}

class SysConfManagerTest : public test::DataHomeTest {
protected:
    static fs::path SysIni() { return ConfigFolder() / "sys.ini"; }
};

TEST_F(SysConfManagerTest, FirstReadCreatesEmptyUtf16SettingsFile) {
    CSysConfManager conf;
    EXPECT_EQ(conf.GetPath(), SysIni());
    EXPECT_TRUE(fs::is_directory(ConfigFolder()));
    EXPECT_FALSE(fs::exists(SysIni()));

    EXPECT_EQ(conf.GetInt("Lang", "CurLang", 0), 0);
    EXPECT_EQ(ReadBytes(SysIni()), kBom);

    conf.SetInt("Lang", "CurLang", 1);
    EXPECT_EQ(ReadBytes(SysIni()), Utf16File("[Lang]\r\nCurLang=1\r\n"));
    EXPECT_EQ(CSysConfManager().GetInt("lang", "curlang", 0), 1);
}

TEST_F(SysConfManagerTest, LoadAndSaveReportSuccess) {
    CSysConfManager conf;
    EXPECT_EQ(conf.Load(nullptr, 1), 1);
    EXPECT_EQ(conf.Save(nullptr, 0), 1);
}

TEST_F(SysConfManagerTest, GettersGiveTheirDefaultsOnEmptyFile) {
    const CSysConfManager conf;
    EXPECT_EQ(conf.GetDefaultIP(), "192.168.1.200");
    EXPECT_EQ(conf.GetTCPorUDP(), 0);
    EXPECT_EQ(conf.GetDefaultSceneFilePath(), ConfigFolder().string() + "/");
    EXPECT_EQ(conf.GetLastUserName(), "");
    EXPECT_EQ(conf.GetLastTryRes(true), "");
    EXPECT_EQ(conf.GetLastSubtitleType(1, 2), 1);
    EXPECT_EQ(conf.GetLastSubtitleFontSize(1, 2), 70);
    EXPECT_EQ(conf.GetLastSubtitleFontType(1, 2), "新宋体");
    EXPECT_EQ(conf.GetLastInputLogoSubtitleColor(), 0);
    EXPECT_EQ(conf.GetLastInputLogoSubtitleType(), 70);
    EXPECT_EQ(conf.GetLastInputLogoSubtitleFontType(), "新宋体");
    EXPECT_EQ(conf.GetInPortName(3), "");
    EXPECT_EQ(conf.GetMatrixInPortType(3), "");
}

// Every named setter writes the section and key that other readers (and older files) use.
TEST_F(SysConfManagerTest, NamedSettersWriteTheirSectionAndKey) {
    struct Case {
        const char* what;
        std::function<void(CSysConfManager&)> set;
        std::function<std::string(const CSysConfManager&)> get; // null: write-only setting
        const char* section;
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        {"DefaultIP", [](auto& c) { c.SetDefaultIP("10.1.2.3"); }, [](auto& c) { return c.GetDefaultIP(); },
         "DefaultAdddresss", "DefaultIP", "10.1.2.3"},
        {"TCPorUDP", [](auto& c) { c.SetTCPorUDP(1); },
         [](auto& c) { return std::to_string(c.GetTCPorUDP()); }, "TCPorUDP", "TCPorUDP", "1"},
        {"SceneFilePath", [](auto& c) { c.SetDefaultSceneFilePath("/x/a.lts"); },
         [](auto& c) { return c.GetDefaultSceneFilePath(); }, "DefaultFilePath", "DefaultSceneFilePath",
         "/x/a.lts"},
        {"LastUserName", [](auto& c) { c.SetLastUserName("操作员"); },
         [](auto& c) { return c.GetLastUserName(); }, "Login", "LastUserName", "操作员"},
        {"LastDevConfig", [](auto& c) { c.SetLastDevConfig("1-2-3-4"); }, nullptr, "LastDevConfig",
         "LastDevConfig", "1-2-3-4"},
        {"LastTryResInput", [](auto& c) { c.SetLastTryRes(true, "1920x1080@60"); },
         [](auto& c) { return c.GetLastTryRes(true); }, "InputResolution", "LastTryRes", "1920x1080@60"},
        {"LastTryResOutput", [](auto& c) { c.SetLastTryRes(false, "1280x720@50"); },
         [](auto& c) { return c.GetLastTryRes(false); }, "OutputResolution", "LastTryRes", "1280x720@50"},
        {"SubtitleType", [](auto& c) { c.SetLastSubtitleType(1, 2, 5); },
         [](auto& c) { return std::to_string(c.GetLastSubtitleType(1, 2)); }, "LastSubtitleType",
         "LastSubtitle2TypeInWall1", "5"},
        {"SubtitleFontSize", [](auto& c) { c.SetLastSubtitleFontSize(3, 4, 48); },
         [](auto& c) { return std::to_string(c.GetLastSubtitleFontSize(3, 4)); }, "LastSubtitleType",
         "LastSubtitle4FontSizeInWall3", "48"},
        {"SubtitleFontType", [](auto& c) { c.SetLastSubtitleFontType(1, 0, "黑体"); },
         [](auto& c) { return c.GetLastSubtitleFontType(1, 0); }, "LastSubtitleType",
         "LastSubtitle0FontTypeInWall1", "黑体"},
        {"LogoColor", [](auto& c) { c.SetLastInputLogoSubtitleColor(255); },
         [](auto& c) { return std::to_string(c.GetLastInputLogoSubtitleColor()); },
         "LastInputLogoSubtitleColor", "LastInputLogoSubtitleFont", "255"},
        {"LogoSize", [](auto& c) { c.SetLastInputLogoSubtitleType(36); },
         [](auto& c) { return std::to_string(c.GetLastInputLogoSubtitleType()); },
         "LastInputLogoSubtitleType", "LastInputLogoSubtitleFont", "36"},
        {"LogoFont", [](auto& c) { c.SetLastInputLogoSubtitleFontType("Arial"); },
         [](auto& c) { return c.GetLastInputLogoSubtitleFontType(); }, "LastInputLogoSubtitleType",
         "LastInputLogoSubtitleFontType", "Arial"},
        {"LogoText", [](auto& c) { c.SetLastInputLogoSubtitleText("欢迎"); }, nullptr,
         "LastInputLogoSubtitleText", "LastInputLogoSubtitleFontText", "欢迎"},
        {"InPortName", [](auto& c) { c.SetInPortName(12, "Camera"); },
         [](auto& c) { return c.GetInPortName(12); }, "InPortName", "12", "Camera"},
        {"OutPortName", [](auto& c) { c.SetOutPortName(2, "Left"); },
         [](auto& c) { return c.GetOutPortName(2); }, "OutPortName", "2", "Left"},
        {"MatrixInPortName", [](auto& c) { c.SetMatrixInPortName(7, "PC"); },
         [](auto& c) { return c.GetMatrixInPortName(7); }, "MatrixInPortName", "7", "PC"},
        {"MatrixOutPortName", [](auto& c) { c.SetMatrixOutPortName(8, "TV"); },
         [](auto& c) { return c.GetMatrixOutPortName(8); }, "MatrixOutPortName", "8", "TV"},
        {"PortType", [](auto& c) { c.SetPortType(65537, "1a"); },
         [](auto& c) { return c.GetPortType(65537); }, "PortType", "65537", "1a"},
        {"MatrixInPortType", [](auto& c) { c.SetMatrixInPortType(1, "ff"); },
         [](auto& c) { return c.GetMatrixInPortType(1); }, "MatrixInPortType", "1", "ff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(SysIni());
        CSysConfManager conf;
        c.set(conf);
        EXPECT_EQ(ReadBytes(SysIni()),
                  Utf16File(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n"));
        if (c.get) {
            EXPECT_EQ(c.get(CSysConfManager()), c.stored);
        }
    }
}

TEST_F(SysConfManagerTest, SubtitleKeysAreKeptApartPerWallAndSubtitle) {
    CSysConfManager conf;
    conf.SetLastSubtitleType(1, 2, 5);
    EXPECT_EQ(conf.GetLastSubtitleType(1, 2), 5);
    EXPECT_EQ(conf.GetLastSubtitleType(2, 1), 1);
    EXPECT_EQ(conf.GetInt("LastSubtitleType", "LastSubtitle2TypeInWall1", -1), 5);
}

TEST_F(SysConfManagerTest, ConnectionKeysShareTheMisspelledSection) {
    WriteBytes(SysIni(), Utf16File("[DefaultAdddresss]\r\nLastMode=1\r\nDefaultIP=172.16.0.9\r\n"));
    CSysConfManager conf;
    EXPECT_EQ(conf.GetDefaultIP(), "172.16.0.9");
    EXPECT_EQ(conf.GetInt("DefaultAdddresss", "LastMode", 0), 1);
    // The correctly spelled section is a different one.
    EXPECT_EQ(conf.GetString("DefaultAddress", "DefaultIP", "none"), "none");
}

TEST_F(SysConfManagerTest, IntegerReadTakesDefaultOnlyWhenKeyIsAbsent) {
    CSysConfManager conf;
    EXPECT_EQ(conf.GetInt("RecordQuality", "0", 1), 1);
    conf.SetString("RecordQuality", "0", "abc");
    EXPECT_EQ(conf.GetInt("RecordQuality", "0", 1), 0);
    conf.SetString("RecordQuality", "0", "");
    EXPECT_EQ(conf.GetInt("RecordQuality", "0", 1), 0);
    EXPECT_EQ(conf.GetInt("LastConnectMode", "LastComID", -1), -1);
}

TEST_F(SysConfManagerTest, LongValueIsReadBackCutTo255Characters) {
    CSysConfManager conf;
    const std::string longValue(300, 'x');
    conf.SetString("BackUpAndRestoreRoot", "Root", longValue);
    EXPECT_EQ(conf.GetStringDefault("BackUpAndRestoreRoot", "Root", ""), longValue.substr(0, 255));
}

TEST_F(SysConfManagerTest, OtherFileCreatesItsFoldersAndLeavesSysIniAlone) {
    const fs::path portNames = ConfigFolder() / "DeviceInfo" / "1-2-3-4" / "PortName.ini";
    CSysConfManager names(portNames);
    EXPECT_EQ(names.GetPath(), portNames);
    EXPECT_TRUE(fs::is_directory(portNames.parent_path()));
    names.SetInPortName(1, "DVD");
    EXPECT_EQ(CSysConfManager(portNames).GetInPortName(1), "DVD");
    EXPECT_FALSE(fs::exists(SysIni()));
}

TEST_F(SysConfManagerTest, UnreadableFileGivesDefaultsAndLosesWritesSilently) {
    // A folder where the file should be: it can be neither read nor created.
    fs::create_directories(SysIni());
    CSysConfManager conf;
    conf.SetDefaultIP("10.0.0.1");
    EXPECT_EQ(conf.GetDefaultIP(), "192.168.1.200");
    EXPECT_TRUE(fs::is_directory(SysIni()));
}

} // namespace
} // namespace quorlen

namespace quorlen {
namespace {

TEST_F(SysConfManagerTest, SnapshotServesReadsUntilTheNextWrite) {
    CSysConfManager conf;
    conf.SetInPortName(3, "Lobby");
    conf.TakeSnapshot();
    CSysConfManager other;
    other.SetInPortName(3, "Hall");
    other.SetPortType(3, "6");
    EXPECT_EQ(conf.GetInPortName(3), "Lobby");
    EXPECT_EQ(conf.GetPortType(3), "");
    conf.SetOutPortName(1, "Left"); // a write through it reads the file again
    EXPECT_EQ(conf.GetInPortName(3), "Hall");
    EXPECT_EQ(conf.GetPortType(3), "6");
}

} // namespace
} // namespace quorlen
