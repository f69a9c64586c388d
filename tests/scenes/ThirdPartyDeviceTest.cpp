// The external device list file: its layout, round trips, damaged files and the dialog's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "scenes/ThirdPartyDevice.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Each test runs on the test data home, and the list path comes from the same name the tests pass
// to Save and Load, which the first test pins to plans/ThirdPartydevices.xml under the program
// data folder.
class ThirdPartyDeviceListTest : public test::DataHomeTest {
protected:
    fs::path listPath() const { return ThirdPartyDevicesPath(kThirdPartyDevicesName); }
};

// A list as a system of the Windows build writes it (library version 15, CRLF line ends).
const std::string kWrittenElsewhere =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
    "<!DOCTYPE boost_serialization>\r\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"15\">\r\n"
    "<devs class_id=\"0\" tracking_level=\"0\" version=\"0\">\r\n"
    "\t<count>2</count>\r\n"
    "\t<item_version>0</item_version>\r\n"
    "\t<item class_id=\"1\" tracking_level=\"0\" version=\"0\">\r\n"
    "\t\t<m_devName>投影机</m_devName>\r\n"
    "\t\t<m_conectWay>2</m_conectWay>\r\n"
    "\t\t<m_ip>192.168.1.20</m_ip>\r\n"
    "\t\t<m_port>4352</m_port>\r\n"
    "\t\t<m_com_port>COM1</m_com_port>\r\n"
    "\t\t<m_baud_rate>9600</m_baud_rate>\r\n"
    "\t\t<m_data_bit>8</m_data_bit>\r\n"
    "\t\t<m_stop_bit>1</m_stop_bit>\r\n"
    "\t</item>\r\n"
    "\t<item>\r\n"
    "\t\t<m_devName>matrix</m_devName>\r\n"
    "\t\t<m_conectWay>3</m_conectWay>\r\n"
    "\t\t<m_ip></m_ip>\r\n"
    "\t\t<m_port></m_port>\r\n"
    "\t\t<m_com_port>COM3</m_com_port>\r\n"
    "\t\t<m_baud_rate>115200</m_baud_rate>\r\n"
    "\t\t<m_data_bit></m_data_bit>\r\n"
    "\t\t<m_stop_bit></m_stop_bit>\r\n"
    "\t</item>\r\n"
    "</devs>\r\n"
    "</boost_serialization>\r\n"
    "\r\n";

// An empty list still writes count 0 and item_version but no item element, and it reads back as an
// empty list that is not marked damaged.
TEST_F(ThirdPartyDeviceListTest, EmptyListIsWrittenWithCountZeroAndReadsBackEmpty) {
    ASSERT_TRUE(SaveThirdPartyDevices({}, kThirdPartyDevicesName));
    EXPECT_EQ(listPath(), ProgramDataFolder() / "plans" / "ThirdPartydevices.xml");
    const std::string text = ReadBytes(listPath());
    EXPECT_NE(text.find("<boost_serialization signature=\"serialization::archive\""), std::string::npos);
    EXPECT_NE(text.find("<devs class_id=\"0\" tracking_level=\"0\" version=\"0\">"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<count>0</count>"), std::string::npos);
    EXPECT_NE(text.find("<item_version>0</item_version>"), std::string::npos);
    EXPECT_EQ(text.find("<item>"), std::string::npos);
    EXPECT_EQ(text.find("<item "), std::string::npos);

    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    EXPECT_TRUE(list.devices.empty());
    EXPECT_FALSE(list.damaged);
}

TEST_F(ThirdPartyDeviceListTest, DevicesRoundTripUnchangedAndInOrder) {
    // The records cover a repeated name (saving does not check for duplicates), an all-empty
    // record, XML special characters, padded spaces and non-ASCII text; the round trip must keep
    // each of these byte for byte and in order.
    const std::vector<CThirdPartyDevice> devices = {
        {"投影机 1", "1", "10.0.0.1", "4352", "COM2", "9600", "", ""},
        {"", "", "", "", "", "", "", ""},
        {"a<b>&\"c'", "9", " 10.0.0.2 ", "x", "/dev/ttyUSB0", "115200", "7", "2"},
        {"投影机 1", "3", "192.168.1.100", "62452", "COM20", "43000", "8", "1"},
    };
    ASSERT_TRUE(SaveThirdPartyDevices(devices, kThirdPartyDevicesName));
    const std::string text = ReadBytes(listPath());
    // Element names in record order; the first item carries the record's class attributes.
    std::size_t at = text.find("<item class_id=\"1\" tracking_level=\"0\" version=\"0\">");
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* name : {"m_devName", "m_conectWay", "m_ip", "m_port", "m_com_port", "m_baud_rate",
                             "m_data_bit", "m_stop_bit"}) {
        // Each search starts where the previous element was found, so the eight fields must appear
        // in this order.
        const std::size_t next = text.find(std::string("<") + name + ">", at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }

    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    EXPECT_FALSE(list.damaged);
    EXPECT_EQ(list.devices, devices);
}

// A file with CRLF line ends and empty elements reads back with those fields as empty strings.
TEST_F(ThirdPartyDeviceListTest, ReadsAListWrittenByTheOtherBuild) {
    WriteBytes(listPath(), kWrittenElsewhere);
    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    ASSERT_FALSE(list.damaged);
    const std::vector<CThirdPartyDevice> expected = {
        {"投影机", "2", "192.168.1.20", "4352", "COM1", "9600", "8", "1"},
        {"matrix", "3", "", "", "COM3", "115200", "", ""},
    };
    EXPECT_EQ(list.devices, expected);
}

// A missing file is an empty list without the damaged mark, whereas an empty file, in the next
// test, is marked damaged.
TEST_F(ThirdPartyDeviceListTest, MissingFileIsAnEmptyListWithoutFault) {
    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    EXPECT_TRUE(list.devices.empty());
    EXPECT_FALSE(list.damaged);
}

TEST_F(ThirdPartyDeviceListTest, DamagedFilesAreEmptyListsMarkedDamaged) {
    std::string forgedCount = kWrittenElsewhere;
    // This swaps the 8 characters "<count>2" for a count of 4000000000, far beyond the two items.
    forgedCount.replace(forgedCount.find("<count>2"), 8, "<count>4000000000");
    std::string newerLibrary = kWrittenElsewhere;
    // These 12 characters are the archive's version="15", which becomes 99.
    newerLibrary.replace(newerLibrary.find("version=\"15\""), 12, "version=\"99\"");
    std::string missingField = kWrittenElsewhere;
    // This drops the first item's m_port element.
    missingField.erase(missingField.find("\t\t<m_port>4352"), 24);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not xml", "garbage \x01\x02\xff\xfe"},
        {"zeros", std::string(64, '\0')},
        {"other root", "<?xml version=\"1.0\"?><plans/>"},
        {"cut in an item", kWrittenElsewhere.substr(0, kWrittenElsewhere.find("<m_baud_rate>"))},
        {"cut before the closing tags", kWrittenElsewhere.substr(0, kWrittenElsewhere.find("</devs>"))},
        {"count beyond the items", forgedCount},
        {"newer library", newerLibrary},
        {"missing field", missingField},
    };
    // Every case must yield an empty list marked damaged, both from the file and from the same
    // bytes passed straight to ParseThirdPartyDevices.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteBytes(listPath(), bytes);
        const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
        EXPECT_TRUE(list.devices.empty());
        EXPECT_TRUE(list.damaged);
        // The same bytes through the buffer entry point.
        EXPECT_TRUE(ParseThirdPartyDevices(bytes).damaged);
    }
}

TEST_F(ThirdPartyDeviceListTest, SavingCreatesThePlansFolderAndReportsAFailedWrite) {
    // The plans folder does not exist before the first save, so the save itself must create it.
    ASSERT_FALSE(fs::exists(listPath().parent_path()));
    const std::vector<CThirdPartyDevice> one = {{"a", "1", "10.0.0.1", "1", "COM1", "300", "", ""}};
    ASSERT_TRUE(SaveThirdPartyDevices(one, kThirdPartyDevicesName));
    EXPECT_EQ(LoadThirdPartyDevices(kThirdPartyDevicesName).devices, one);

    // A plans "folder" that is a file cannot hold the list.
    fs::remove_all(listPath().parent_path());
    // With a plain file where the folder should be, the save returns false and leaves that file
    // unchanged.
    WriteBytes(listPath().parent_path(), "not a folder");
    EXPECT_FALSE(SaveThirdPartyDevices(one, kThirdPartyDevicesName));
    EXPECT_EQ(ReadBytes(listPath().parent_path()), "not a folder");
}

// As the cases show, there must be exactly four decimal parts with no leading zeros, spaces or
// sign; the first part runs from 1 to 254, each part is at most 255, and the last part may be
// neither 0 nor 255.
TEST(ThirdPartyDeviceRules, AddressCheck) {
    for (const char* good : {"10.0.0.1", "1.0.0.1", "254.255.255.254", "192.168.1.100", "99.9.0.254"}) {
        EXPECT_TRUE(IsValidDeviceIp(good)) << good;
    }
    for (const char* bad :
         {"192.168.1.255", "0.1.2.3", "255.1.1.1", "192.168.01.1", "0.0.0.0", "", "10.0.0", "10.0.0.1.",
          " 10.0.0.1", "10.0.0.1 ", "+10.0.0.1", "10.256.0.1", "10.0.0.0", "localhost"}) {
        EXPECT_FALSE(IsValidDeviceIp(bad)) << bad;
    }
}

// Leading spaces are skipped, a sign is taken, reading stops at the first non-digit, text with no
// digits gives 0, and 99999999999 clamps to 2147483647.
TEST(ThirdPartyDeviceRules, DecimalValueReadsLikeTheStandardConversion) {
    const std::vector<std::pair<const char*, long long>> cases = {
        {"62452", 62452}, {"  42x", 42}, {"-1", -1},       {"+7", 7},
        {"abc", 0},       {"", 0},       {"65537", 65537}, {"99999999999", 2147483647},
        {"- 5", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(DecimalValue(text), value) << text;
    }
    // An empty port reads as 0 and so is in range; the range is 0 to 65535.
    EXPECT_TRUE(IsPortInRange("65535"));
    EXPECT_TRUE(IsPortInRange(""));
    EXPECT_FALSE(IsPortInRange("65536"));
    EXPECT_FALSE(IsPortInRange("-1"));
}

TEST(ThirdPartyDeviceRules, NewDeviceChecksComeInTheDialogsOrder) {
    // The pack is restored at the end; the refusals are compared as exact strings.
    test::EnglishPack pack;
    pack.Use();
    const std::vector<std::string> names = {"proj", ""};
    struct Case {
        NewDeviceFields fields;
        const char* refusal; // null: accepted
    };
    // The early cases pair a refused name with a bad address and port, so the name check must come
    // first; way 3 accepts any address and port, while ways 1 and 2 check them.
    const std::vector<Case> cases = {
        {{"proj", "1", "bad", "99999"}, "设备名称不能重复!请重新命名!"},
        {{"Controller", "1", "bad", ""}, "设备名称不能为控制器!"},
        {{"LoopDev", "1", "bad", ""}, "设备名称不能为环出设备!"},
        {{"", "1", "bad", ""}, "设备名称不能重复!请重新命名!"}, // an existing empty name is a duplicate first
        {{"new", "1", "0.0.0.0", "1"}, "IP格式不正确"},
        {{"new", "2", "10.0.0.1", "65536"}, "端口号的范围为0-65535!"},
        {{"new", "2", "10.0.0.1", ""}, "端口号不能为空!"},
        {{"new", "1", "10.0.0.1", "80"}, nullptr},
        {{"new", "3", "anything", "99999"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.name + "/" + c.fields.way + "/" + c.fields.ip + "/" + c.fields.port);
        // A nullopt refusal means accepted; value_or gives a readable mismatch when a refusal is
        // expected but none comes.
        const auto refusal = CheckNewDevice(names, c.fields);
        if (c.refusal) {
            EXPECT_EQ(refusal.value_or("<accepted>"), c.refusal);
        } else {
            EXPECT_FALSE(refusal) << *refusal;
        }
    }
    // An empty name with no existing names gets its own refusal, unlike the duplicate refusal in
    // the fourth case, where "" is already in the list.
    EXPECT_EQ(CheckNewDevice({}, {"", "3", "", ""}).value_or(""), "设备名称不能为空!");
    pack.Restore();
}

} // namespace
} // namespace quorlen
