// The stored camera list and its protected passwords, in a data home of each test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ContextPart.h"
#include "platform/DataProtection.h"
#include "support/TempDataHome.h"
#include "video/NetCameras.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

class NetCamerasTest : public test::DataHomeTest {
protected:
    fs::path File() const { return NetCameraFilePath(kNetCameraBaseName); }
    std::string FileText() const { return test::ReadBytes(File()); }
};

// A list as an earlier version wrote it: archive version 15, the password in clear.
const std::string kVersion15File =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
    "<!DOCTYPE boost_serialization>\r\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"15\">\r\n"
    "<devs class_id=\"0\" tracking_level=\"0\" version=\"0\">\r\n"
    "\t<count>2</count>\r\n"
    "\t<item_version>0</item_version>\r\n"
    "\t<item class_id=\"1\" tracking_level=\"0\" version=\"0\">\r\n"
    "\t\t<camera_name>Gate</camera_name>\r\n"
    "\t\t<rtsp_url>rtsp://10.0.0.5/s</rtsp_url>\r\n"
    "\t\t<ip>10.0.0.5</ip>\r\n"
    "\t\t<user_name>admin</user_name>\r\n"
    "\t\t<password>s3cret</password>\r\n"
    "\t</item>\r\n"
    "\t<item>\r\n"
    "\t\t<camera_name>\xE5\xA4\xA7\xE5\x8E\x85</camera_name>\r\n"
    "\t\t<rtsp_url>rtsp://10.0.0.6/a?x=1&amp;y=2</rtsp_url>\r\n"
    "\t\t<ip></ip>\r\n"
    "\t\t<user_name></user_name>\r\n"
    "\t\t<password></password>\r\n"
    "\t</item>\r\n"
    "</devs>\r\n"
    "</boost_serialization>\r\n";

TEST_F(NetCamerasTest, AMissingFileIsAnEmptyList) {
    const NetCameraLoad load = LoadNetCameras(kNetCameraBaseName);
    EXPECT_TRUE(load.cameras.empty());
    EXPECT_FALSE(load.unreadable);
    EXPECT_EQ(File(), m_home.Root() / "data/Quorlen Controller/Config/DeviceInfo/NetCameraDevice.xml");
}

TEST_F(NetCamerasTest, AFileThatIsNoCameraListIsReportedAndLeftAlone) {
    for (const std::string& garbage :
         {std::string("not xml at all"), std::string("\x00\xff\xfe<", 4), kVersion15File.substr(0, 300),
          std::string("<?xml version=\"1.0\"?><boost_serialization signature=\"serialization::archive\" "
                      "version=\"15\"><devs><count>99999999999</count><item_version>0</item_version>"),
          std::string()}) {
        test::WriteBytes(File(), garbage);
        const NetCameraLoad load = LoadNetCameras(kNetCameraBaseName);
        EXPECT_TRUE(load.cameras.empty());
        EXPECT_TRUE(load.unreadable) << garbage;
        EXPECT_EQ(FileText(), garbage);
    }
}

TEST_F(NetCamerasTest, TheListRoundTripsInOrderWithTheFileLayout) {
    const NetCameraList cameras = {
        {"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "admin", "p<a>&\"ss"},
        {"\xE5\xA4\xA7\xE5\x8E\x85", "rtsp://x/y?a=1&b=2", "10.0.0.6", "u", "\xE5\xAF\x86"},
        {"", "", "", "", ""},
        {"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "admin", "p<a>&\"ss"}, // duplicates are kept
    };
    ASSERT_EQ(SaveNetCameras(cameras, kNetCameraBaseName), NetCameraSave::Saved);
    const NetCameraLoad load = LoadNetCameras(kNetCameraBaseName);
    EXPECT_FALSE(load.unreadable);
    EXPECT_EQ(load.cameras, cameras);

    const std::string text = FileText();
    for (const char* part :
         {"<boost_serialization signature=\"serialization::archive\"", "<devs class_id=\"0\"",
          "<count>4</count>", "<item_version>0</item_version>", "<item class_id=\"1\"",
          "<camera_name></camera_name>\r\n\t\t<rtsp_url></rtsp_url>\r\n\t\t<ip></ip>\r\n\t\t<user_name></"
          "user_name>"
          "\r\n\t\t<password></password>"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(text.find("p<a>"), std::string::npos);
    EXPECT_EQ(text.find("\xE5\xAF\x86"), std::string::npos);
}

TEST_F(NetCamerasTest, AnOlderFilesClearPasswordReadsAndIsProtectedAtTheNextSave) {
    test::WriteBytes(File(), kVersion15File);
    const NetCameraLoad load = LoadNetCameras(kNetCameraBaseName);
    ASSERT_FALSE(load.unreadable);
    ASSERT_EQ(load.cameras.size(), 2u);
    EXPECT_EQ(load.cameras[0], (CNetCamera{"Gate", "rtsp://10.0.0.5/s", "10.0.0.5", "admin", "s3cret"}));
    EXPECT_EQ(load.cameras[1].camera_name, "\xE5\xA4\xA7\xE5\x8E\x85");
    EXPECT_EQ(load.cameras[1].rtsp_url, "rtsp://10.0.0.6/a?x=1&y=2");

    ASSERT_EQ(SaveNetCameras(load.cameras, kNetCameraBaseName), NetCameraSave::Saved);
    EXPECT_EQ(FileText().find("s3cret"), std::string::npos);
    EXPECT_EQ(LoadNetCameras(kNetCameraBaseName).cameras, load.cameras);
}

TEST_F(NetCamerasTest, TheKeyIsPrivateRandomAndNeverInTheFile) {
    ASSERT_EQ(SaveNetCameras({{"a", "b", "c", "d", "secret"}}, kNetCameraBaseName), NetCameraSave::Saved);
    struct stat st {};
    ASSERT_EQ(::stat(DataProtectionKeyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    const std::string key = test::ReadBytes(DataProtectionKeyPath());
    const std::string text = FileText();
    EXPECT_EQ(text.find(key), std::string::npos);
    // The same password twice gives two different texts: each has its own counter start.
    const auto a = ProtectData("secret");
    const auto b = ProtectData("secret");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(UnprotectData(*a), "secret");

    // Another user's key (here: a new one) does not open the text, which then stands as it is.
    fs::remove(DataProtectionKeyPath());
    EXPECT_EQ(UnprotectData(*a), std::nullopt);
    ASSERT_TRUE(ProtectData("x"));
    EXPECT_EQ(UnprotectData(*a), std::nullopt);
}

TEST_F(NetCamerasTest, AChangedProtectedTextIsNotAccepted) {
    const auto text = ProtectData("secret");
    ASSERT_TRUE(text);
    std::string changed = *text;
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnprotectData(changed), std::nullopt);
    EXPECT_EQ(UnprotectData(text->substr(0, text->size() - 4)), std::nullopt);
    EXPECT_EQ(UnprotectData(*text + "AAAA"), std::nullopt);
    EXPECT_EQ(UnprotectData("s3cret"), std::nullopt);
    EXPECT_EQ(UnprotectData(""), std::nullopt);
}

TEST_F(NetCamerasTest, FailedSavesAreReportedAndKeepTheOldFile) {
    ASSERT_EQ(SaveNetCameras({{"a", "", "", "", "p"}}, kNetCameraBaseName), NetCameraSave::Saved);
    const std::string before = FileText();

    // A key that cannot be read is never replaced, and no password goes out in clear.
    test::WriteBytes(DataProtectionKeyPath(), "short");
    EXPECT_EQ(SaveNetCameras({{"b", "", "", "", "q"}}, kNetCameraBaseName), NetCameraSave::CannotProtect);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(test::ReadBytes(DataProtectionKeyPath()), "short");

    // A folder where the file should be.
    fs::remove(File());
    fs::create_directories(File());
    EXPECT_EQ(SaveNetCameras({{"b", "", "", "", ""}}, kNetCameraBaseName), NetCameraSave::CannotWrite);
}

TEST_F(NetCamerasTest, SavingCreatesTheFolder) {
    ASSERT_FALSE(fs::exists(File().parent_path()));
    EXPECT_EQ(SaveNetCameras({}, kNetCameraBaseName), NetCameraSave::Saved);
    EXPECT_TRUE(LoadNetCameras(kNetCameraBaseName).cameras.empty());
    EXPECT_FALSE(LoadNetCameras(kNetCameraBaseName).unreadable);

    // The getter reads the list the program keeps.
    ContextPart<CCameraManager> cameras(std::make_unique<CCameraManager>());
    ContextBinding<ContextPart<CCameraManager>>::Scope bound(cameras);
    EXPECT_EQ(GetCameraManager(), cameras.get());
}

} // namespace
} // namespace quorlen
