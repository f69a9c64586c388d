// The device information list and its file, read from a simulated chassis with a card of every class.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "CardTestSupport.h"
#include "devicecfg/DeviceInfoList.h"
#include "link/CardAbout.h"
#include "link/CommandHandleToUI.h"
#include "platform/TextCodec.h"
#include "shell/UiLanguage.h"

namespace quorlen {
namespace {

using Cells = std::vector<std::string>;

// Fixture on the simulated card chassis that sets the English interface, so headings and cell
// texts such as "Failed!" and "unKnown" compare as English. TearDown undoes the setup in the
// reverse order.
class DeviceInfoListTest : public test::CardChassisTest {
protected:
    // The list's own texts as the English interface shows them.
    void SetUp() override {
        test::CardChassisTest::SetUp();
        // This must follow the base SetUp; the base TearDown runs only after the language is
        // reset.
        SetUiLanguage(UiLanguage::English);
    }
    void TearDown() override {
        SetUiLanguage(UiLanguage::Default);
        test::CardChassisTest::TearDown();
    }

    // Bundles the link, the card inventory and the counts of preview cards and sync ports that
    // ReadDeviceInfo and WriteDeviceInfoFile read. Both counts default to none.
    DeviceInfoSources Sources(int previewCards = 0, int syncPorts = 0) const {
        return {GetCommunicateManager(), &m_cards, previewCards, syncPorts};
    }
};

// ReadDeviceInfo asks the system card, then the input, output, 1R, 1G and 1T cards, six requests
// each under that card's prefix. Output cards also get GTMP and GYNC, and GBDN,4 and GBDN,6 sit
// between the last three cards.
TEST_F(DeviceInfoListTest, EveryCardClassIsAskedWithItsPrefixInTabOrder) {
    // One preview card is passed, so the preview tab gets one row.
    const DeviceInfoTables tables = ReadDeviceInfo(Sources(1));
    const auto card = [](const std::string& prefix) {
        // The system card has no prefix, so its frames read "<RDID>" rather than "<1P,RDID>".
        const std::string p = prefix.empty() ? "<" : "<" + prefix + ",";
        return std::vector<std::string>{p + "RDFN,192>", p + "RDID>", p + "GVER>",
                                        p + "GFWD>",     p + "GRDY>", p + "GRUN>"};
    };
    std::vector<std::string> expected = card("");
    for (const char* input : {"1P", "2P"}) {
        const auto frames = card(input);
        expected.insert(expected.end(), frames.begin(), frames.end());
    }
    for (const char* output : {"1Q", "2Q"}) {
        const auto frames = card(output);
        expected.insert(expected.end(), frames.begin(), frames.end());
        // Temperature and sync are asked only of output cards, straight after that card's six
        // frames.
        expected.push_back(std::string("<") + output + ",GTMP,0>");
        expected.push_back(std::string("<") + output + ",GYNC,0>");
    }
    const std::vector<std::vector<std::string>> rest = {
        card("1R"), {"<GBDN,4>"}, card("1G"), {"<GBDN,6>"}, card("1T")};
    for (const std::vector<std::string>& frames : rest) {
        expected.insert(expected.end(), frames.begin(), frames.end());
    }
    EXPECT_EQ(Frames(), expected);

    // The device's own answers on the system tab, which has no number column.
    ASSERT_EQ(tables.cards[kInfoSystem].size(), 1u);
    // The system row holds the device's answers without a leading number cell; an input row
    // carries the same kind of answers after two leading cells.
    EXPECT_EQ(tables.cards[kInfoSystem][0].cells,
              (Cells{"1", "0x1", "0x1", "0(V0.0.0)", "3-7", "0x1", "0xA0000000", "0x1"}));
    EXPECT_EQ(tables.cards[kInfoInput][1].cells,
              (Cells{"3", "2", "0x7051", "0x1", "0(V0.0.0)", "3-7", "0x1", "0xA0000000", "0x1"}));
    // The preview tab holds one row because of Sources(1).
    EXPECT_EQ(tables.cards[kInfoPreview].size(), 1u);
    EXPECT_EQ(tables.cards[kInfoAudio][0].cells[0], "7");
    EXPECT_EQ(tables.cards[kInfo3dSync][0].cells[0], "6");
}

// 1Q is given a temperature of 253 and sync 1, plus its own version answers. The row then shows
// "25.3", "sync", FPGA "0x21" and firmware "2(V1.2.3)", and the row is marked faulty.
TEST_F(DeviceInfoListTest, OutputCardsShowTemperatureAndSyncAndAFaultyCardIsListed) {
    EditBoard("1Q", [](SimBoard& b) {
        b.temperature = 253;
        b.sync = 1;
        b.versions = std::array<std::int32_t, 3>{0x21, 2, 10203};
    });
    // With sync 0, 2Q shows "async"; its temperature cell shows "4.1" from the simulated default.
    EditBoard("2Q", [](SimBoard& b) { b.sync = 0; });
    const DeviceInfoTables tables = ReadDeviceInfo(Sources());
    ASSERT_EQ(tables.cards[kInfoOutput].size(), 2u);
    const DeviceInfoRow& faulty = tables.cards[kInfoOutput][0];
    EXPECT_EQ(faulty.cells, (Cells{"4", "1", "0x1", "0x21", "2(V1.2.3)", "3-7", "0x102", "0xA0000000", "0x1",
                                   "25.3", "sync"}));
    EXPECT_TRUE(faulty.faulty);
    EXPECT_FALSE(tables.cards[kInfoOutput][1].faulty);
    EXPECT_EQ(tables.cards[kInfoOutput][1].cells[9], "4.1");
    EXPECT_EQ(tables.cards[kInfoOutput][1].cells[10], "async");

    // The faulty output card, then the card of unknown type (listed nowhere else).
    EXPECT_EQ(tables.errors, (std::vector<DeviceInfoError>{{"4", "1", "0x1", 0x0102}, {"8", "", "", 0}}));
    const std::string f = "Failed!";
    const std::string s = "Success!";
    // DeviceInfoErrorCells expands a state into eleven result cells after the three identifying
    // ones. State 0x0102 marks two of them as failed.
    EXPECT_EQ(DeviceInfoErrorCells(tables.errors[0]),
              (Cells{"4", "1", "0x1", f, s, s, f, s, s, s, s, s, s, s}));
    // A card of unknown type has a fixed text in place of its type, and all of its results pass.
    EXPECT_EQ(DeviceInfoErrorCells(tables.errors[1]),
              (Cells{"8", "不支持", "", s, s, s, s, s, s, s, s, s, s, s}));
}

// 2Q refuses every request, so its cells fall back to 0xFFFFFFFF for ids, "0x0" and "0(V0.0.0)"
// for versions, "0-0" for the create time and "unKnown" for temperature and sync.
TEST_F(DeviceInfoListTest, ACardThatDoesNotAnswerIsFaultyAndShowsNoTemperatureOrSync) {
    EditBoard("2Q", [](SimBoard& b) { b.refuses = true; });
    const DeviceInfoTables tables = ReadDeviceInfo(Sources());
    const DeviceInfoRow& silent = tables.cards[kInfoOutput][1];
    EXPECT_EQ(silent.cells, (Cells{"5", "2", "0xFFFFFFFF", "0x0", "0(V0.0.0)", "0-0", "0xFFFFFFFF",
                                   "0xFFFFFFFF", "0xFFFFFFFF", "unKnown", "unKnown"}));
    EXPECT_TRUE(silent.faulty);
    // The silent card's error comes second, between the other two entries, with state −1.
    ASSERT_EQ(tables.errors.size(), 3u);
    EXPECT_EQ(tables.errors[1], (DeviceInfoError{"5", "2", "0xFFFFFFFF", -1}));
    // State −1 marks at least the last result cell as failed.
    EXPECT_EQ(DeviceInfoErrorCells(tables.errors[1])[13], "Failed!");
}

// Clearing the card addresses under key 4 and removing key 6 leaves the audio and 3D sync tabs
// empty.
TEST_F(DeviceInfoListTest, WithoutAudioOrSyncCardsTheirTabsStayEmpty) {
    m_chassis.Identity().Edit([](SimIdentity& d) {
        d.cardAddresses[4] = {};
        d.cardAddresses.erase(6);
    });
    const DeviceInfoTables tables = ReadDeviceInfo(Sources());
    EXPECT_TRUE(tables.cards[kInfoAudio].empty());
    EXPECT_TRUE(tables.cards[kInfo3dSync].empty());
    // GBDN is still sent once for each of 4 and 6 even when no card answers it.
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "GBDN"), (std::vector<std::string>{"<GBDN,4>", "<GBDN,6>"}));
}

// The ready state of a card kind: GRDY with the kind's card type number, its first value's low 16 bits.
TEST_F(DeviceInfoListTest, ReadyStateOfACardKindKeepsTheLowSixteenBits) {
    struct Case {
        int kind;
        std::int32_t ready;
        std::uint16_t state;
        const char* frame;
    };
    // A card kind maps to the type number sent with GRDY (3 → 6, 5 → 4, 6 → 16, 1 → 1). 0x30102
    // keeps only 0x0102, and −1 becomes 0xFFFF.
    const Case cases[] = {{3, 1, 1, "<GRDY,6>"},
                          {5, 0x0102, 0x0102, "<GRDY,4>"},
                          {6, 0x30102, 0x0102, "<GRDY,16>"},
                          {1, -1, 0xFFFF, "<GRDY,1>"}};
    for (const Case& c : cases) {
        m_chassis.Identity().Edit([&](SimIdentity& d) { d.ready = c.ready; });
        // Clearing before each query means only that query's frame is compared.
        m_chassis.Sim().ClearRequests();
        EXPECT_EQ(CCardAbout::QueryReadyState(*GetCommandHandleToUI(), c.kind), c.state) << c.kind;
        EXPECT_EQ(test::SimFrames(m_chassis.Sim()), (std::vector<std::string>{c.frame})) << c.kind;
    }
    for (const SimFault fault : {SimFault::Refuse, SimFault::Silence}) {
        // A GRDY that is refused or never answered makes the ready state 0.
        m_chassis.FailNth("GRDY", 1, fault);
        EXPECT_EQ(CCardAbout::QueryReadyState(*GetCommandHandleToUI(), 3), 0);
    }
}

// FormatVersionText splits the value into three two-digit decimal groups: 10203 is 1|02|03, shown
// as "(V1.2.3)". 120000 gives "(V12.0.0)" and 999999 the largest, "(V99.99.99)".
TEST(DeviceInfoText, VersionNumbersShowAsThreeDigitPairs) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{10203, "(V1.2.3)"}, {0, "(V0.0.0)"}, {999999, "(V99.99.99)"}, {120000, "(V12.0.0)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatVersionText(c.value), c.text) << c.value;
    }
}

// The file is DeviceInfo.dat in the current device folder. It is written as UTF-16LE behind a
// byte-order mark, with CRLF line ends and uppercase "0X" hex.
TEST_F(DeviceInfoListTest, TheFileHoldsEveryCardClassAndTheFaultyCardsLast) {
    const std::filesystem::path path = DeviceInfoFilePath();
    EXPECT_EQ(path, CurrentDeviceFolder() / "DeviceInfo.dat");
    // One preview card and one sync port add their blocks to the file.
    ASSERT_TRUE(WriteDeviceInfoFile(Sources(1, 1), path));

    // Block for one card of a class: channel, function code and card id, then versions and create
    // time, then initial and working state, three lines each.
    const auto block = [](const std::string& channel, const std::string& id, const std::string& ready) {
        return "Channel ID:" + channel + ",Device Function Code:0XA0000000,Card ID:" + id +
               ",\r\nFPGA Version:0X1,Firmware Version:0(V0.0.0),Driver Create time:3-7,\r\nInitial State:" +
               ready + ",Working State:0X1\r\n";
    };
    // The headings for each class come first, and the single line naming each faulty card comes
    // after all the blocks.
    const std::string expected = "系统板卡\r\n"
                                 "Device Function Code:0XA0000000,Card ID:0X1,FPGA Version:0X1,\r\n"
                                 "Firmware Version:0(V0.0.0),Driver Create time:3-7,Initial State:0X1,\r\n"
                                 "Working State:0X1\r\n"
                                 "输入板卡\r\n" +
                                 block("1", "0X1", "0X1") + block("2", "0X7051", "0X1") + "输出板卡\r\n" +
                                 block("1", "0X1", "0X102") + block("2", "0X1", "0X1") + "预监卡\r\n" +
                                 block("1", "0X1", "0X1") + "3D同步卡\r\n" + block("1", "0X1", "0X1") +
                                 "Output Card1:Card ID:0X1,Initial State:0X102\r\n";
    const std::string bytes = test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    // The first two bytes are the UTF-16LE byte-order mark and are stripped before decoding the
    // rest.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Utf16leBytesToUtf8(bytes.substr(2)), expected);
}

// A non-empty folder under the file's name stops the write. WriteDeviceInfoFile returns false and
// does not remove the folder or its content.
TEST_F(DeviceInfoListTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
    // The file's name is taken by a folder holding something.
    const std::filesystem::path path = DeviceInfoFilePath();
    std::filesystem::create_directories(path / "kept");
    EXPECT_FALSE(WriteDeviceInfoFile(Sources(), path));
    EXPECT_TRUE(std::filesystem::is_directory(path / "kept"));
}

} // namespace
} // namespace quorlen
