// The connection dialog's tables and input rules: rates, device-type labels, address and MAC texts,
// serial port names and the rows of both searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LangText.h"
#include "devicecfg/ConnectConfigRules.h"
#include "platform/Paths.h"
#include "support/SessionSupport.h"

namespace quorlen {
namespace {

// Fixture that switches to the English language pack before each test and restores the previous
// pack afterwards, so the labels and texts compared below are the English ones.
class ConnectConfigRulesTest : public ::testing::Test {
protected:
    // Use must run before any call that looks up a label, or the expected English strings would
    // not match.
    void SetUp() override { m_pack.Use(); }
    // Restoring keeps later tests, which may expect another pack, unaffected by this fixture.
    void TearDown() override { m_pack.Restore(); }

    // Pack switched in by SetUp and put back by TearDown.
    test::EnglishPack m_pack;
};

// BaudRateOfIndex maps the list indexes 0 to 6 onto the rates 2400 to 115200; any index outside
// that range, below or above, gives 0 instead of a rate.
TEST_F(ConnectConfigRulesTest, BaudListIndexGivesTheDeviceRate) {
    const std::vector<std::pair<int, int>> cases = {{0, 2400},  {1, 4800},  {2, 9600},   {3, 19200},
                                                    {4, 38400}, {5, 57600}, {6, 115200}, {7, 0},
                                                    {-1, 0},    {100, 0}};
    for (const auto& [index, rate] : cases) {
        // The index is streamed so that a failing case names the row it came from.
        EXPECT_EQ(BaudRateOfIndex(index), rate) << index;
    }
}

// DeviceTypeLabel takes the type byte and whether the datagram (broadcast) search or the sweep
// asks. Both ends of some ranges, such as 0x80 and 0x8F, give one label, and an unlisted type
// gives an empty label.
TEST_F(ConnectConfigRulesTest, DeviceTypeLabelsOfBothSearches) {
    struct Case {
        std::uint32_t type;
        std::string broadcast;
        std::string sweep;
    };
    // 0xB8 sits between 0xB1 and 0xC0 yet has its own label, and only the broadcast search gives
    // it one, so the two searches do not share one table.
    const std::vector<Case> cases = {
        {0x80, "Edge_blend device", "Edge_blend device"},
        {0x8F, "Edge_blend device", "Edge_blend device"},
        {0x41, "Chasis with daughter cards", "Chasis with daughter cards"},
        {0x90, "Video rotating device", "Video rotating device"},
        {0x9F, "Video rotating device", "Video rotating device"},
        {0xA0, "Hybrid matrix", "Hybrid matrix"},
        {0xB0, "Quorlen device", "Quorlen device"},
        {0xB1, "Quorlen device", "Quorlen device"},
        {0xC0, "Integrated Quorlen and video matrix device", "Integrated Quorlen and video matrix device"},
        {0xC1, "Integrated Quorlen and video matrix device", "Integrated Quorlen and video matrix device"},
        {0xB8, "KD4100", ""}, // named by the datagram search only
        {0xA1, "", ""},
        {0x00, "", ""},
        {0x7F, "", ""},
    };
    for (const Case& c : cases) {
        // true selects the broadcast search's labels; the type is shown in hex on failure.
        EXPECT_EQ(DeviceTypeLabel(c.type, true), c.broadcast) << std::hex << c.type;
        // false selects the sweep's labels for the same type.
        EXPECT_EQ(DeviceTypeLabel(c.type, false), c.sweep) << std::hex << c.type;
    }
}

// ParseIpv4Text yields four octets only for exactly four dot-separated decimal groups of at most
// three digits, each 0 to 255.
TEST_F(ConnectConfigRulesTest, OnlyDottedAddressesAreAddresses) {
    using Octets = std::array<std::uint8_t, 4>;
    EXPECT_EQ(ParseIpv4Text("192.168.1.200"), (Octets{192, 168, 1, 200}));
    // Spaces around the whole text are ignored, but a space inside a group, as in "1 .2.3.4", is
    // rejected.
    EXPECT_EQ(ParseIpv4Text(" 127.0.0.5 "), (Octets{127, 0, 0, 5}));
    // All zeros is still a valid address, so a zero result is not used as a failure marker.
    EXPECT_EQ(ParseIpv4Text("0.0.0.0"), (Octets{0, 0, 0, 0}));
    for (const char* bad :
         {"", "192.168.1", "192.168.1.1.1", "192.168.1.256", "192.168..1", "a.b.c.d", "192.168.1.1x",
          "-1.0.0.1", "1234.1.1.1", "host.example", "192.168.1.", "1 .2.3.4"}) {
        // Every case fails differently: wrong group count, octet 256, an empty group, letters,
        // trailing text, a sign, four digits, or a trailing dot.
        EXPECT_EQ(ParseIpv4Text(bad), std::nullopt) << bad;
    }
}

// SerialPortIndexOfName turns "COMn" into n − 1, so COM1 is index 0 and COM12 is 11. The prefix is
// matched without regard to case.
TEST_F(ConnectConfigRulesTest, SerialPortNamesGiveZeroBasedIndexes) {
    EXPECT_EQ(SerialPortIndexOfName("COM1"), 0);
    EXPECT_EQ(SerialPortIndexOfName("COM12"), 11);
    EXPECT_EQ(SerialPortIndexOfName("com3"), 2);
    // COM0 would give index −1 and is refused, as are a missing number, non-digits, trailing
    // characters and a number too large to hold.
    for (const char* bad : {"", "COM", "COM0", "COMx", "TTY1", "COM1a", "COM99999999"}) {
        EXPECT_EQ(SerialPortIndexOfName(bad), std::nullopt) << bad;
    }
}

// ReadNetworkInputs fills the 18-byte record in wire order: six MAC bytes, then the IP address,
// the subnet mask and the gateway, four octets each. It returns NetworkInputField::None on
// success.
TEST_F(ConnectConfigRulesTest, NetworkInputsBecomeTheRecordInWireOrder) {
    NetworkRecord record{};
    NetworkInputs inputs{"192.168.1.37", "255.255.255.0", "192.168.1.1", "0a-1b-2c-3d-4e-ff"};
    ASSERT_EQ(ReadNetworkInputs(inputs, record), NetworkInputField::None);
    // The MAC groups are hex, so "0a" becomes 0x0A and "ff" becomes 0xFF, while the addresses keep
    // their decimal octets.
    EXPECT_EQ(record, (NetworkRecord{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF, 192, 168, 1, 37, 255, 255, 255, 0,
                                     192, 168, 1, 1}));
    // Empty groups are skipped and a character that is not a digit counts as 0.
    inputs.macAddress = "-00--11-22-33-44-Z5-";
    // "-00--11-22-33-44-Z5-" still counts six groups because the empty ones between and around
    // dashes drop out. "Z5" reads as 0 then 5, giving 0x05.
    ASSERT_EQ(ReadNetworkInputs(inputs, record), NetworkInputField::None);
    EXPECT_EQ(record[0], 0x00);
    EXPECT_EQ(record[5], 0x05);

    // The texts shown for a record read back give the same record.
    const NetworkInputs shown = NetworkInputsOfRecord(record);
    // NetworkInputsOfRecord writes the addresses back in dotted decimal.
    EXPECT_EQ(shown.ipAddress, "192.168.1.37");
    EXPECT_EQ(shown.gateway, "192.168.1.1");
    // The MAC is written as uppercase two-digit hex joined by dashes, so 0x05 shows as "05".
    EXPECT_EQ(shown.macAddress, "00-11-22-33-44-05");
    NetworkRecord again{};
    // Reading the shown texts must reproduce the record byte for byte; the round trip is what the
    // dialog relies on.
    ASSERT_EQ(ReadNetworkInputs(shown, again), NetworkInputField::None);
    EXPECT_EQ(again, record);
}

// ReadNetworkInputs reports only the first invalid field, checking the IP address, then the mask,
// then the gateway, then the MAC.
TEST_F(ConnectConfigRulesTest, TheFirstInvalidFieldIsNamed) {
    const NetworkInputs good{"192.168.1.37", "255.255.255.0", "192.168.1.1", "00-11-22-33-44-55"};
    struct Case {
        const char* what;
        NetworkInputs inputs;
        NetworkInputField field;
    };
    // Each case starts from the valid inputs and changes only what the case is about.
    auto with = [&good](auto change) {
        NetworkInputs i = good;
        change(i);
        return i;
    };
    // "empty IP and mask" expects IpAddress because the IP is checked first. The MAC must have
    // exactly six groups, each fitting a byte. Forty zeros are refused for length even though
    // their value is 0.
    const std::vector<Case> cases = {
        {"empty IP", with([](NetworkInputs& i) { i.ipAddress = ""; }), NetworkInputField::IpAddress},
        {"empty IP and mask", with([](NetworkInputs& i) { i.ipAddress = i.subnetMask = ""; }),
         NetworkInputField::IpAddress},
        {"empty mask", with([](NetworkInputs& i) { i.subnetMask = ""; }), NetworkInputField::SubnetMask},
        {"bad gateway", with([](NetworkInputs& i) { i.gateway = "192.168.1.300"; }),
         NetworkInputField::Gateway},
        {"five groups", with([](NetworkInputs& i) { i.macAddress = "00-11-22-33-44"; }),
         NetworkInputField::MacAddress},
        {"seven groups", with([](NetworkInputs& i) { i.macAddress = "00-11-22-33-44-55-66"; }),
         NetworkInputField::MacAddress},
        {"empty MAC", with([](NetworkInputs& i) { i.macAddress = ""; }), NetworkInputField::MacAddress},
        {"not a byte", with([](NetworkInputs& i) { i.macAddress = "00-11-22-33-44-FFF"; }),
         NetworkInputField::MacAddress},
        {"overlong group",
         with([](NetworkInputs& i) { i.macAddress = "00-11-22-33-44-" + std::string(40, '0'); }),
         NetworkInputField::MacAddress},
    };
    for (const Case& c : cases) {
        // A fresh record per case keeps an earlier case's partial writes from mattering.
        NetworkRecord record{};
        EXPECT_EQ(ReadNetworkInputs(c.inputs, record), c.field) << c.what;
    }
}

// RowsOfBroadcast numbers the rows from "1" as text and copies the address, mask and MAC texts.
// The introduction is the broadcast label of the answer's top byte: 0xA0000000 gives that of 0xA0,
// and 0xB8001234 that of 0xB8.
TEST_F(ConnectConfigRulesTest, SearchRowsAreNumberedAndLabelled) {
    std::vector<LanBroadcastDevice> answers(3);
    answers[0] = {"00-11-22-33-44-55", "127.0.0.2", "255.255.255.0", "127.0.0.1", 0xA0000000u};
    // An answer with no type gives an empty introduction, not the label of type 0.
    answers[1] = {"", "127.0.0.5", "255.0.0.0", "127.0.0.1", std::nullopt};
    answers[2] = {"0A-1B-2C-3D-4E-5F", "127.0.0.3", "255.0.0.0", "127.0.0.1", 0xB8001234u};
    const auto rows = RowsOfBroadcast(answers);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, "1");
    EXPECT_EQ(rows[0].ipAddress, "127.0.0.2");
    EXPECT_EQ(rows[0].subnetMask, "255.255.255.0");
    EXPECT_EQ(rows[0].macAddress, "00-11-22-33-44-55");
    EXPECT_EQ(rows[0].introduction, "Hybrid matrix");
    EXPECT_EQ(rows[1].introduction, ""); // no type answer
    EXPECT_EQ(rows[2].number, "3");
    EXPECT_EQ(rows[2].introduction, "KD4100");

    // RowsOfSweep takes the address, the MAC bytes and the type byte of each swept device.
    std::vector<tagLanDevice> swept(2);
    swept[0] = {"127.0.0.5", {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}, 0xC1};
    swept[1] = {"127.0.0.9", {}, 0xB8};
    const auto sweepRows = RowsOfSweep(swept);
    ASSERT_EQ(sweepRows.size(), 2u);
    EXPECT_EQ(sweepRows[0].number, "1");
    EXPECT_EQ(sweepRows[0].ipAddress, "127.0.0.5");
    EXPECT_EQ(sweepRows[0].subnetMask, "255.255.255.0");
    EXPECT_EQ(sweepRows[0].macAddress, "0A-1B-2C-3D-4E-5F");
    EXPECT_EQ(sweepRows[0].introduction, "Integrated Quorlen and video matrix device");
    // Value-initialised MAC bytes show as six "00" groups, and 0xB8 has no sweep label.
    EXPECT_EQ(sweepRows[1].macAddress, "00-00-00-00-00-00");
    EXPECT_EQ(sweepRows[1].introduction, "");
    // No devices give no rows.
    EXPECT_TRUE(RowsOfSweep({}).empty());
}

} // namespace
} // namespace quorlen
