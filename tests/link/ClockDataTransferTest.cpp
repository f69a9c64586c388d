// The clock-data transfers against the simulated device: reading its blocks into "GenerateXml.xml",
// downloading a file's blocks, the checks before a download, failures, and Escape on the busy popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimClockData.h"
#include "link/CommunicateManager.h"
#include "link/HexParameterFile.h"
#include "link/SimLinkSupport.h"
#include "platform/BusyPopup.h"
#include "platform/RecordingBusyPopup.h"
#include "support/context/TestContext.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using namespace std::chrono_literals;
using Block = SimClockData::Block;

// These are the popup and message-box texts the transfers show; the tests compare them verbatim.
constexpr const char* kReadPopup = "设备参数读取中,按ESC取消读取";
constexpr const char* kWritePopup = "正在时钟数据设置,按ESC取消设置";
constexpr const char* kWriteCaption = "时钟数据设置";

// `bytes` bytes of hexadecimal digits that never repeat a piece, so a piece out of place shows.
std::string HexBytes(std::size_t bytes, unsigned seed) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Multiplying the seed spreads neighbouring seeds apart. Each step is a linear congruential
    // update, and the top four bits (state >> 28, 0 to 15) pick one digit; each byte gets two
    // digits.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < bytes * 2; ++i) {
        state = state * 1664525u + 1013904223u;
        hex += digits[state >> 28];
    }
    return hex;
}

// Spins with yield until done() holds or 5 seconds pass on the steady clock, and returns false on
// timeout. done() is checked first, so a condition that already holds returns at once.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

class ClockDataTransferTest : public test::LinkTest {
protected:
    // The popup check is cut to 1 ms so waiting for the popup does not slow the tests. The
    // recording popup is installed and the previous one is kept for TearDown. The working folder
    // moves to the temp home because the generated XML file is written relative to it, as the
    // checks on m_home.Root() show.
    void SetUp() override {
        LinkTest::SetUp();
        Waits w = GetWaits();
        w.popupCheck = 1ms;
        SetWaits(w);
        m_previousPopup = SetBusyPopup(m_popup);
        m_previousFolder = fs::current_path();
        fs::current_path(m_home.Root());
        ASSERT_NO_FATAL_FAILURE(test::ConnectLinkTo(m_sim));
    }

    // Undoes SetUp in reverse: the link is dropped before the simulator stops, then the folder and
    // the popup are restored.
    void TearDown() override {
        GetCommunicateManager()->Disconnect();
        m_sim.Stop();
        fs::current_path(m_previousFolder);
        SetBusyPopup(m_previousPopup);
        LinkTest::TearDown();
    }

    // Gives the raw bytes of every recorded request, or only those whose code equals `code`.
    std::vector<std::string> Frames(const std::string& code = {}) const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            if (code.empty() || r.code == code) {
                frames.push_back(r.bytes);
            }
        }
        return frames;
    }

    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const SimRequest& r : m_sim.Requests()) {
            codes.push_back(r.code);
        }
        return codes;
    }

    // The popup came up once with `text` and is down again.
    void ExpectPopupShownAndClosed(const std::string& text) const {
        EXPECT_EQ(m_popup->ShowingCount(), 1);
        ASSERT_FALSE(m_popup->ShownTexts().empty());
        EXPECT_EQ(m_popup->ShownTexts().front(), text);
        EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    }

    // Presses Escape on the popup when the request `when` picks arrives, and holds the device's answer
    // until the transfer has seen the cancel.
    void EscapeAt(std::function<bool(const SimRequest&)> when) {
        // The observer runs for each request the simulator receives. The shared flag makes the
        // press happen once across copies of the lambda. Blocking until the file reports the
        // cancel holds back the device's answer, so the transfer meets the cancel before it gets
        // that reply. A failing ASSERT only returns from the lambda.
        m_clock.SetObserver([this, when, pressed = std::make_shared<bool>(false)](const SimRequest& r) {
            if (*pressed || !when(r)) {
                return;
            }
            *pressed = true;
            ASSERT_TRUE(m_popup->WaitUntilUp(5s));
            ASSERT_TRUE(m_popup->PressEscape());
            ASSERT_TRUE(WaitUntil([this] { return m_file.IsCancelRequested(); }));
        });
    }

    // Builds one set in the form the simulator accepts (type 2100, version V1.0, device QC-2100).
    // Lengths are byte counts, that is hex digits divided by 2, so "AA" gets "1".
    static tagHexFile SetOf(const std::vector<Block>& blocks, const std::string& portId = "-1") {
        tagHexFile set;
        set.type = "2100";
        set.version = "V1.0";
        set.blocknum = std::to_string(blocks.size());
        set.DeviceID = "QC-2100";
        set.PortID = portId;
        for (const Block& b : blocks) {
            set.blocks.push_back({b.id, std::to_string(b.para.size() / 2), "base16", b.para,
                                  std::to_string(b.data.size() / 2), "base16", b.data});
        }
        return set;
    }

    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();
    std::shared_ptr<BusyPopup> m_previousPopup;
    fs::path m_previousFolder;
    DeviceSimulator m_sim;
    // m_clock is declared after m_sim and is built on it, so this member order is needed.
    SimClockData m_clock{m_sim};
    CHexParameterFile m_file{test::Context().Model().link};
};

// Per set the read asks GHXV and then RDID. Per block it sends GHXL and RHXB, then RHXP pieces of
// at most 512 bytes given as offset and length (1100 bytes give 512, 512, 76), then RHXD pieces,
// then RHXE. Block 12 has no para, so it gets no RHXP.
TEST_F(ClockDataTransferTest, ReadBringsEveryBlockIntoGenerateXml) {
    const Block first{"11", HexBytes(1100, 1), HexBytes(3, 2)};
    const Block second{"12", "", HexBytes(600, 3)};
    m_clock.SetBlocks({first, second});

    ASSERT_TRUE(m_file.ReadClockDataToFile());

    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<GHXV,2100>", "<RDID>", "<GHXL,2100,1>", "<RHXB,2100,1>",
                                        "<RHXP,0,512>", "<RHXP,512,512>", "<RHXP,1024,76>", "<RHXD,0,3>",
                                        "<RHXE,2100,1>", "<GHXL,2100,2>", "<RHXB,2100,2>", "<RHXD,0,512>",
                                        "<RHXD,512,88>", "<RHXE,2100,2>"}));
    CHexParameterFile written;
    ASSERT_TRUE(written.ReadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    const HexParameterContent& c = written.GetContent();
    EXPECT_EQ(c.FileID, "00516F72766E0601");
    EXPECT_EQ(c.FileName, "HexFile");
    EXPECT_EQ(c.FileDate, "2018.9.4 19:6:56");
    ASSERT_EQ(c.files.size(), 1u);
    const tagHexFile& set = c.files[0];
    EXPECT_EQ(set.type, "2100");
    EXPECT_EQ(set.version, "V1.0");
    EXPECT_EQ(set.blocknum, "2");
    EXPECT_EQ(set.DeviceID, "QC-2100");
    EXPECT_EQ(set.PortID, "-1");
    ASSERT_EQ(set.blocks.size(), 2u);
    // A line feed follows each piece of 512 characters or more: the first two of the 1100 bytes.
    const std::string& p = first.para;
    // 1100 bytes are 2200 digits: pieces of 1024 and 1024 each followed by a line feed, then the
    // last 152 with none.
    EXPECT_EQ(set.blocks[0],
              (tagFileBlock{"11", "1100", "base16",
                            p.substr(0, 1024) + "\n" + p.substr(1024, 1024) + "\n" + p.substr(2048), "3",
                            "base16", first.data}));
    EXPECT_EQ(set.blocks[1].paraLen, "0");
    EXPECT_EQ(set.blocks[1].paraText, "");
    // 600 bytes are 1200 digits: one 1024-digit piece with a line feed, then 176 digits.
    EXPECT_EQ(set.blocks[1].dataText, second.data.substr(0, 1024) + "\n" + second.data.substr(1024));

    ExpectPopupShownAndClosed(kReadPopup);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// With the version reply left out, the set is still written with its device ID and port, but with
// empty version and block count and no blocks.
TEST_F(ClockDataTransferTest, ASetWithoutVersionIsKeptWithoutBlocks) {
    m_clock.SetBlocks({{"11", "AA", "BB"}});
    m_clock.Omit("GHXV", 1);
    ASSERT_TRUE(m_file.ReadClockDataToFile());
    CHexParameterFile written;
    ASSERT_TRUE(written.ReadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    ASSERT_EQ(written.GetContent().files.size(), 1u);
    const tagHexFile& set = written.GetContent().files[0];
    EXPECT_EQ(set.version, "");
    EXPECT_EQ(set.blocknum, "");
    EXPECT_EQ(set.DeviceID, "QC-2100");
    EXPECT_EQ(set.PortID, "-1");
    EXPECT_TRUE(set.blocks.empty());
}

// A block or piece the device leaves unanswered would leave a hole in the data that nobody sees until
// the file goes into a device: the read fails and the earlier file stays as it was.
TEST_F(ClockDataTransferTest, AnUnansweredBlockOrPieceFailsTheRead) {
    // A second GHXL or RHXP is left unanswered, or the first RHXD or RHXP is refused. With three
    // blocks some cases fail after a whole block has already been read.
    struct Case {
        const char* code;
        int occurrence;
        bool refuse;
    };
    const std::vector<Case> cases = {
        {"GHXL", 2, false}, {"RHXP", 2, false}, {"RHXD", 1, true}, {"RHXP", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.occurrence));
        // Known content in the generated file shows whether a failed read replaced it.
        test::WriteBytes(m_home.Root() / CHexParameterFile::kGeneratedFileName, "earlier file");
        m_notifier->Clear();
        m_sim.ClearRequests();
        m_clock.SetBlocks({{"11", HexBytes(600, 1), HexBytes(2, 1)},
                           {"12", HexBytes(4, 2), HexBytes(4, 3)},
                           {"13", HexBytes(1, 4), HexBytes(1, 5)}});
        if (c.refuse) {
            m_clock.Refuse(c.code, c.occurrence);
        } else {
            m_clock.Omit(c.code, c.occurrence);
        }
        EXPECT_FALSE(m_file.ReadClockDataToFile());
        EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"数据读取失败!"}));
        EXPECT_EQ(test::ReadBytes(m_home.Root() / CHexParameterFile::kGeneratedFileName), "earlier file");
        // Nothing is asked after the failed request.
        const auto frames = Frames();
        ASSERT_FALSE(frames.empty());
        // The request that failed is the last one sent.
        EXPECT_EQ(m_sim.Requests().back().code, c.code);
        EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    }
}

TEST_F(ClockDataTransferTest, DownloadSendsOnlyHexDigitsInPieces) {
    // 1250 bytes are 2500 digits. The inserted space, line feed and "xyz" are not hex digits and
    // are dropped, so the pieces carry 512, 512 and 226 bytes (1024, 1024 and 452 digits).
    std::string para = HexBytes(1250, 7); // 2500 digits
    para.insert(1000, " \n");
    para.insert(10, "xyz");
    tagHexFile set = SetOf({{"21", "", "ABC"}});
    set.blocks[0].paraText = para;

    ASSERT_TRUE(m_file.WriteHexParameters({set}));

    const std::string digits = HexBytes(1250, 7);
    EXPECT_EQ(Frames("WHXP"), (std::vector<std::string>{"<WHXP,0,512," + digits.substr(0, 1024) + ">",
                                                        "<WHXP,512,512," + digits.substr(1024, 1024) + ">",
                                                        "<WHXP,1024,226," + digits.substr(2048) + ">"}));
    // An odd digit is sent but not counted.
    EXPECT_EQ(Frames("WHXD"), (std::vector<std::string>{"<WHXD,0,1,ABC>"}));
    // RDID, GHXS and CHEX come before anything is written; then WHXB, the WHXP pieces, WHXD and
    // WHXE follow.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"RDID", "GHXS", "CHEX", "WHXB", "WHXP", "WHXP", "WHXP",
                                                 "WHXD", "WHXE"}));
    EXPECT_EQ(Frames("GHXS"), (std::vector<std::string>{"<GHXS,2100>"}));
    EXPECT_EQ(Frames("CHEX"), (std::vector<std::string>{"<CHEX,2100,V1.0,1>"}));
    EXPECT_EQ(Frames("WHXB"), (std::vector<std::string>{"<WHXB,2100,21>"}));
    EXPECT_EQ(Frames("WHXE"), (std::vector<std::string>{"<WHXE,2100,21>"}));
    ASSERT_EQ(m_clock.Written().size(), 1u);
    // The device receives the cleaned digits, not the text as it was in the set.
    EXPECT_EQ(m_clock.Written()[0].para, digits);

    ExpectPopupShownAndClosed(kWritePopup);
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "时钟数据设置已完成!");
    EXPECT_EQ(messages[0].caption, kWriteCaption);
}

// LoadHexParameterFile reads the file and downloads it, so Written() equals the blocks that were
// read. The 1030-byte data block (pieces 512, 512, 6) and the empty block 32 also make the round
// trip.
TEST_F(ClockDataTransferTest, ReadThenDownloadPutsTheSameBlocksBack) {
    const std::vector<Block> blocks = {{"31", HexBytes(700, 1), HexBytes(1030, 2)},
                                       {"32", "", ""},
                                       {"33", HexBytes(5, 3), HexBytes(512, 4)}};
    m_clock.SetBlocks(blocks);
    ASSERT_TRUE(m_file.ReadClockDataToFile());
    ASSERT_TRUE(m_file.LoadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    EXPECT_EQ(m_clock.Written(), blocks);
    EXPECT_EQ(m_file.GetContent().files.size(), 1u); // the loaded file stays in the instance
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"时钟数据设置已完成!"}));
}

// Both a malformed XML file and a missing file fail before any request is sent or any popup is
// shown.
TEST_F(ClockDataTransferTest, AFileThatCannotBeReadSendsNothing) {
    test::WriteBytes(m_home.Root() / "broken.xml", "<File><HexFile type='1'/></File>");
    EXPECT_FALSE(m_file.LoadHexParameterFile("broken.xml"));
    EXPECT_FALSE(m_file.LoadHexParameterFile("missing.xml"));
    EXPECT_TRUE(m_sim.Requests().empty());
    EXPECT_EQ(m_popup->ShowingCount(), 0);
}

TEST_F(ClockDataTransferTest, EachPortLabelOfASetIsCheckedAndWritten) {
    // Two spaces in a row give an empty label, sent without a prefix like "-1".
    ASSERT_TRUE(m_file.WriteHexParameters({SetOf({{"41", "AA", "BB"}}, "1Y  3.2X")}));
    // The label "1Y  3.2X" splits on spaces into "1Y", "" and "3.2X". Each label gets its own
    // device check and write, hence three blocks written.
    EXPECT_EQ(Frames("RDID"), (std::vector<std::string>{"<1Y,RDID>", "<RDID>", "<3.2X,RDID>"}));
    EXPECT_EQ(Frames("WHXP"),
              (std::vector<std::string>{"<1Y,WHXP,0,1,AA>", "<WHXP,0,1,AA>", "<3.2X,WHXP,0,1,AA>"}));
    EXPECT_EQ(m_clock.Written().size(), 3u);
}

TEST_F(ClockDataTransferTest, ASetTheDeviceDoesNotTakeIsSkipped) {
    struct Case {
        const char* name;
        std::function<void(SimClockData&)> device;
        std::vector<std::string> asked;
    };
    // Each case fails one check, so that set stops right after it: the device ID after RDID, the
    // type after GHXS, the header after CHEX, or a missing RDID reply.
    const std::vector<Case> cases = {
        {"OtherDeviceId", [](SimClockData& c) { c.SetDeviceId("QC-9999"); }, {"RDID"}},
        {"TypeNotSupported", [](SimClockData& c) { c.SetTypeSupported(false); }, {"RDID", "GHXS"}},
        {"HeaderRefused", [](SimClockData& c) { c.SetHeaderAccepted(false); }, {"RDID", "GHXS", "CHEX"}},
        {"NoDeviceId", [](SimClockData& c) { c.Omit("RDID", 1); }, {"RDID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        m_notifier->Clear();
        // m_clock keeps its settings between cases, so every check is reset to pass before a case
        // changes one of them.
        m_clock.SetDeviceId("QC-2100");
        m_clock.SetTypeSupported(true);
        m_clock.SetHeaderAccepted(true);
        c.device(m_clock);
        // Nothing was written, so the download did not complete.
        EXPECT_FALSE(m_file.WriteHexParameters({SetOf({{"51", "AA", "BB"}})}));
        EXPECT_EQ(Codes(), c.asked);
        const auto messages = m_notifier->Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "时钟数据与设备不匹配!");
        EXPECT_EQ(messages[0].caption, kWriteCaption);
    }
    // A set that is skipped does not spoil one that matches.
    m_sim.ClearRequests();
    m_notifier->Clear();
    m_clock.SetDeviceId("QC-2100");
    m_clock.SetTypeSupported(true);
    m_clock.SetHeaderAccepted(true);
    tagHexFile other = SetOf({{"52", "CC", "DD"}});
    other.DeviceID = "QC-9999";
    // The set for QC-9999 is skipped and the matching one is still written; the call reports
    // success.
    EXPECT_TRUE(m_file.WriteHexParameters({other, SetOf({{"51", "AA", "BB"}})}));
    ASSERT_EQ(m_clock.Written().size(), 1u);
    EXPECT_EQ(m_clock.Written()[0].id, "51");
}

// A file runs its transfers over the link it was handed, not over whichever link is bound.
TEST_F(ClockDataTransferTest, TheTransfersRunOverTheLinkTheFileIsHanded) {
    m_clock.SetBlocks({{"11", "AA", "BB"}});
    // The bound manager is disconnected, so only the file's own manager can reach the simulator.
    GetCommunicateManager()->Disconnect();
    ContextPart<CCommunicateManager> own(std::make_unique<CCommunicateManager>(test::Context().Time()));
    own->SetDevicePort(m_sim.Port());
    // Connect returns 1 on success; the port comes from SetDevicePort, not from the second
    // argument.
    ASSERT_EQ(own->Connect("127.0.0.1", 0), 1);
    m_sim.ClearRequests();
    CHexParameterFile file(own);

    const auto read = file.ReadHexParameters({"-1"}, "2100");
    EXPECT_EQ(read.outcome, CHexParameterFile::TransferOutcome::Completed);
    EXPECT_EQ(read.content.files.size(), 1u);
    EXPECT_TRUE(file.WriteHexParameters({SetOf({{"51", "AA", "BB"}})}));
    EXPECT_EQ(m_clock.Written().size(), 1u);
    own->Disconnect();
}

// Texts from a file become request arguments and prefixes; none may add a command of its own.
TEST_F(ClockDataTransferTest, FileTextsNeverAddCommandsToAFrame) {
    std::vector<tagHexFile> hostile;
    // Port labels with commas or '>', a block ID holding "><", a version with a comma and a quoted
    // type. The call fails, no request contains "SAVE", nothing is written, and a single mismatch
    // message is shown.
    hostile.push_back(SetOf({{"61", "AA", "BB"}}, "1Y,SAVE,1"));
    hostile.push_back(SetOf({{"61><SAVE,1", "AA", "BB"}}));
    hostile.push_back(SetOf({{"61", "AA", "BB"}}, "1Y>"));
    tagHexFile version = SetOf({{"61", "AA", "BB"}});
    version.version = "1,2";
    hostile.push_back(version);
    tagHexFile quote = SetOf({{"61", "AA", "BB"}});
    quote.type = "\"4\"";
    hostile.push_back(quote);

    EXPECT_FALSE(m_file.WriteHexParameters(hostile));
    for (const SimRequest& r : m_sim.Requests()) {
        EXPECT_EQ(r.bytes.find("SAVE"), std::string::npos) << r.bytes;
    }
    EXPECT_TRUE(m_clock.Written().empty());
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"时钟数据与设备不匹配!"}));
}

TEST_F(ClockDataTransferTest, ACommandNotAcknowledgedStopsTheDownload) {
    struct Case {
        const char* code;
        int occurrence;
        bool refuse;
        std::vector<std::string> sent; // after the checks
    };
    // `sent` lists the codes after the three checks. The 600-byte para needs two WHXP pieces (512
    // + 88). Block 72 never starts, and an unanswered WHXD stops the download just as a refused
    // one does.
    const std::vector<Case> cases = {
        {"WHXB", 1, true, {"WHXB"}},
        {"WHXP", 2, true, {"WHXB", "WHXP", "WHXP"}},
        {"WHXD", 1, true, {"WHXB", "WHXP", "WHXP", "WHXD"}},
        {"WHXD", 1, false, {"WHXB", "WHXP", "WHXP", "WHXD"}},
        {"WHXE", 1, true, {"WHXB", "WHXP", "WHXP", "WHXD", "WHXE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.refuse ? " refused" : " unanswered"));
        m_sim.ClearRequests();
        m_notifier->Clear();
        if (c.refuse) {
            m_clock.Refuse(c.code, c.occurrence);
        } else {
            m_clock.Omit(c.code, c.occurrence);
        }
        // A fresh recording popup for each case, so ShowingCount counts only this download.
        m_popup = std::make_shared<RecordingBusyPopup>();
        SetBusyPopup(m_popup);
        EXPECT_FALSE(
            m_file.WriteHexParameters({SetOf({{"71", HexBytes(600, 1), "BB"}, {"72", "CC", "DD"}})}));
        std::vector<std::string> sent = Codes();
        // Drops RDID, GHXS and CHEX, which every case sends first.
        sent.erase(sent.begin(), sent.begin() + 3);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{std::string(c.code) + "设置失败!"}));
        ExpectPopupShownAndClosed(kWritePopup);
    }
}

TEST_F(ClockDataTransferTest, EscapeDuringAReadKeepsTheSetsCompletedBefore) {
    m_clock.SetBlocks({{"81", HexBytes(1100, 1), HexBytes(2, 2)}});
    // Escape comes at the 1Y set's second para piece (offset 512). The "-1" set was already
    // complete and is kept, the 1Y set is dropped and 2Y is never asked for.
    EscapeAt([](const SimRequest& r) { return r.code == "RHXP" && r.prefix == "1Y" && r.args[0] == "512"; });

    const auto read = m_file.ReadHexParameters({"-1", "1Y", "2Y"}, "2100");

    EXPECT_EQ(read.outcome, CHexParameterFile::TransferOutcome::Cancelled);
    ASSERT_EQ(read.content.files.size(), 1u);
    EXPECT_EQ(read.content.files[0].PortID, "-1");
    EXPECT_EQ(read.content.files[0].blocks.size(), 1u);
    // The piece being read when Escape came was the last request.
    EXPECT_EQ(Frames().back(), "<1Y,RHXP,512,512>");
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "数据读取已中断!");
    EXPECT_EQ(messages[0].caption, "");
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
}

TEST_F(ClockDataTransferTest, EscapeDuringReadingTheClockDataStillWritesTheFile) {
    m_clock.SetBlocks({{"82", HexBytes(1100, 1), HexBytes(2, 2)}});
    EscapeAt([](const SimRequest& r) { return r.code == "RHXP"; });
    // Cancelled during its only set, the read still reports success and writes the file header
    // with no sets.
    ASSERT_TRUE(m_file.ReadClockDataToFile());
    CHexParameterFile written;
    ASSERT_TRUE(written.ReadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    EXPECT_EQ(written.GetContent().FileID, "00516F72766E0601");
    EXPECT_TRUE(written.GetContent().files.empty());
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"数据读取已中断!"}));
}

TEST_F(ClockDataTransferTest, EscapeDuringADownloadStopsBeforeTheNextPiece) {
    // The press comes at the first WHXP. The 1500-byte para would need three pieces, but nothing
    // follows the first.
    EscapeAt([](const SimRequest& r) { return r.code == "WHXP"; });
    EXPECT_FALSE(m_file.WriteHexParameters({SetOf({{"91", HexBytes(1500, 1), "BB"}, {"92", "CC", "DD"}})}));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"RDID", "GHXS", "CHEX", "WHXB", "WHXP"}));
    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "时钟数据设置已中断!");
    EXPECT_EQ(messages[0].caption, kWriteCaption);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
}

// With nothing to exchange the transfer ends before its popup can have come up; it still waits for the
// popup and closes it, so no popup is left behind.
TEST_F(ClockDataTransferTest, APopupThatComesUpLateIsStillClosed) {
    // An empty label list means no requests, yet the popup still shows once and is then closed.
    const auto read = m_file.ReadHexParameters({}, "2100");
    EXPECT_EQ(read.outcome, CHexParameterFile::TransferOutcome::Completed);
    ExpectPopupShownAndClosed(kReadPopup);
    const auto calls = m_popup->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].request, RecordingBusyPopup::Request::Close);
    EXPECT_FALSE(m_file.IsCancelRequested());
}

// The load's result is the download's: a file that suits no set of the device, or a download the
// device stopped, is not reported as loaded.
TEST_F(ClockDataTransferTest, TheLoadReportsTheDownloadsResult) {
    // The file is first made by a read from the same device.
    m_clock.SetBlocks({{"11", "AA", "BB"}});
    ASSERT_TRUE(m_file.ReadClockDataToFile());
    m_clock.SetDeviceId("QC-9999");
    // The file itself was read, so GetLastError stays empty; the failure comes from the device-ID
    // mismatch.
    EXPECT_FALSE(m_file.LoadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    EXPECT_TRUE(m_file.GetLastError().empty()) << "the file itself was read";
    m_clock.SetDeviceId("QC-2100");
    m_clock.Refuse("WHXD", 1);
    EXPECT_FALSE(m_file.LoadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    // The refusal covered only the first WHXD, so this second load goes through.
    EXPECT_TRUE(m_file.LoadHexParameterFile(CHexParameterFile::kGeneratedFileName));
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"时钟数据与设备不匹配!", "WHXD设置失败!", "时钟数据设置已完成!"}));
}

TEST_F(ClockDataTransferTest, AReadWhoseFileCannotBeWrittenSaysSo) {
    // A directory where the generated file should go makes the write fail, and the message names
    // the file.
    fs::create_directory(m_home.Root() / CHexParameterFile::kGeneratedFileName);
    m_clock.SetBlocks({{"11", "AA", "BB"}});
    EXPECT_FALSE(m_file.ReadClockDataToFile());
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"GenerateXml.xml 写入失败!"}));
    EXPECT_FALSE(m_file.GetLastError().empty());
}

} // namespace
} // namespace quorlen
