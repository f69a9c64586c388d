// Window commands against the simulated device: the frames they send and the results they give.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CmdTableRunner.h"
#include "devsim/SimWindows.h"
#include "link/CommandConventions.h"
#include "link/PreviewGuard.h"

namespace quorlen {
namespace {

// Checks the window commands of CCommunicateManager against a simulator whose window handlers keep
// per-wall window lists in a shared SimWindowState, which tests read back through Windows().
// SettablePreview answers the preview question through PreviewStateHoldsWindowEdits, using two
// fields that a test can change between calls. It is installed with SetPreviewGuard and cleared in
// TearDown. The tests cover the frame each command sends and how the answer maps to a result, how
// sources are written, walls refused before sending, edits held during preview, and the text forms
// that send the caller's strings unchanged.
class SettablePreview : public IPreviewGuard {
public:
    // With the defaults, mode 4 and sync 0, edits are not held, as the table in
    // PreviewStateDecidesWhetherEditsAreHeld shows.
    bool HoldsWindowEdits() const override { return PreviewStateHoldsWindowEdits(previewMode, syncToScreen); }
    std::atomic<int> previewMode{4};
    std::atomic<int> syncToScreen{0};
};

SimWindow window(int id, const std::string& source) {
    SimWindow w;
    w.id = id;
    w.source = source;
    w.level = 1;
    w.right = 959;
    w.bottom = 539;
    return w;
}

class CmdWindowTest : public test::CmdLinkTest {
protected:
    void SetUp() override {
        CmdLinkTest::SetUp();
        InstallWindowHandlers(m_sim, m_windows);
    }

    void TearDown() override {
        // The guard is reset before the base tear-down, so one test's preview does not hold edits
        // in the next.
        SetPreviewGuard(nullptr);
        CmdLinkTest::TearDown();
    }

    // Window 3 on walls A, B and F.
    void ResetWalls() {
        // Walls A, B and F are the indices 0, 1 and 5 that the table rows name, so the commands on
        // window 3 find it there.
        for (const char wall : {'A', 'B', 'F'}) {
            m_windows->SetWindows(wall, {window(3, "5")});
        }
    }

    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
};

constexpr int kFail = -1;

TEST_F(CmdWindowTest, EachCommandSendsItsFrameAndMapsTheDeviceAnswer) {
    int hs = 0;
    int vs = 0;
    int w = 0;
    int h = 0;
    const std::vector<test::CommandCase> rows = {
        test::ResultCase(
            "OPEN", "OPEN",
            [](CCommunicateManager& m) {
                // The last argument is the wall index, 0 here for "4A". The source 0x00010005 is
                // written "5.1".
                return m.CmdOPEN(kUnitDevice, kPrefixNone, 4, 0x00010005, 0, 0, 0, 1919, 1079, 0);
            },
            "<OPEN,4A,5.1,0,0,0,1919,1079>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "MOVE", "MOVE",
            [](CCommunicateManager& m) {
                // Wall index 1 gives "3B"; in the SIZE row, index 5 gives "3F".
                return m.CmdMOVE(kUnitDevice, kPrefixNone, 3, 5, 0, 10, 20, 969, 559, 1);
            },
            "<MOVE,3B,5,0,10,20,969,559>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "SIZE", "SIZE",
            [](CCommunicateManager& m) {
                return m.CmdSIZE(kUnitDevice, kPrefixNone, 3, 6, 0, 0, 0, 479, 269, 5);
            },
            "<SIZE,3F,6,0,0,0,479,269>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "MOVS", "MOVS",
            [](CCommunicateManager& m) { return m.CmdMOVS(kUnitDevice, kPrefixNone, 3, 0x00020007, 0); },
            "<MOVS,3A,7.2>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "MOVZ", "MOVZ",
            [](CCommunicateManager& m) { return m.CmdMOVZ(kUnitDevice, kPrefixNone, 3, 2, 0); },
            "<MOVZ,3A,2>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "SHUT", "SHUT", [](CCommunicateManager& m) { return m.CmdSHUT(kUnitDevice, kPrefixNone, 3, 0); },
            "<SHUT,3A>", 0, kFail, kFail, kFail),
        test::ResultCase(
            "WICT", "WICT",
            [](CCommunicateManager& m) {
                return m.CmdWICT(kUnitDevice, kPrefixNone, 3, 0, 5, 8, 4, 960, 540);
            },
            "<WICT,3A,5,8,4,960,540>", 0, kFail, kFail, kFail),
        // Only a device error is reported; a refusal or a lost link reads as a window without a cut.
        test::ResultCase(
            "RICT", "RICT",
            [&](CCommunicateManager& m) { return m.CmdRICT(kUnitDevice, kPrefixNone, 3, 0, hs, vs, w, h); },
            "<RICT,3A>", 0, 0, kStatusDeviceError, 0),
    };
    // ResetWalls is the table's callback; it puts window 3 back on walls A, B and F.
    RunTable(rows, [&] { ResetWalls(); });
}

TEST_F(CmdWindowTest, CommandsChangeTheDeviceWindows) {
    ASSERT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 1, 5, 0, 0, 0, 959, 539, 0), 0);
    ASSERT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 2, 6, 0, 960, 0, 1919, 539, 0), 0);
    ASSERT_EQ(m_link.CmdMOVE(kUnitDevice, kPrefixNone, 1, 5, 0, 100, 100, 1059, 639, 0), 0);
    ASSERT_EQ(m_link.CmdMOVS(kUnitDevice, kPrefixNone, 1, 0x00010008, 0), 0);
    ASSERT_EQ(m_link.CmdMOVZ(kUnitDevice, kPrefixNone, 2, 7, 0), 0);
    // This reopen goes to wall index 2, C, which is why C keeps one window after A is shut.
    ASSERT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 1, 9, 0, 0, 0, 99, 99, 2), 0);

    const auto wallA = m_windows->Windows('A');
    ASSERT_EQ(wallA.size(), 2u);
    EXPECT_EQ(wallA[0].source, "8.1");
    EXPECT_EQ(wallA[0].left, 100);
    EXPECT_EQ(wallA[0].bottom, 639);
    // The second entry is window 2, raised to level 7 by MOVZ.
    EXPECT_EQ(wallA[1].level, 7);

    // Id 0 closes every window of its own wall only.
    ASSERT_EQ(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, 0), 0);
    EXPECT_EQ(Frames().back(), "<SHUT,0A>");
    EXPECT_TRUE(m_windows->Windows('A').empty());
    EXPECT_EQ(m_windows->Windows('C').size(), 1u);

    // A window the device does not have is refused.
    EXPECT_EQ(m_link.CmdMOVZ(kUnitDevice, kPrefixNone, 1, 2, 0), -1);
    EXPECT_EQ(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, 2), 0);
    EXPECT_EQ(Frames().back(), "<SHUT,0C>");
}

TEST_F(CmdWindowTest, SourcesAreWrittenWithTheirSubPortOnly) {
    struct Case {
        std::uint32_t source;
        std::string text;
    };
    // The low 16 bits are the port and bits 16 to 23 are the sub-port after a dot, so 0x00FF0003
    // is port 3, sub-port 255.
    const std::vector<Case> cases = {
        {5, "5"},
        {0x00010005, "5.1"},
        {0x00FF0003, "3.255"},
        // Bits 24 and up alone are no sub-port: the whole value as one number.
        {0x01000005, "16777221"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared and reset per case, so Frames() holds just this case's OPEN and MOVS.
        m_sim.ClearRequests();
        ResetWalls();
        EXPECT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 3, c.source, 0, 0, 0, 1919, 1079, 0), 0);
        EXPECT_EQ(m_link.CmdMOVS(kUnitDevice, kPrefixNone, 3, c.source, 0), 0);
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<OPEN,3A," + c.text + ",0,0,0,1919,1079>",
                                                      "<MOVS,3A," + c.text + ">"}));
    }
}

TEST_F(CmdWindowTest, CutIsReadFromValuesTwoToFive) {
    ResetWalls();
    ASSERT_EQ(m_link.CmdWICT(kUnitDevice, kPrefixNone, 3, 1, 0x00010005, 8, 4, 960, 540), 0);
    EXPECT_EQ(Frames().back(), "<WICT,3B,5.1,8,4,960,540>");
    // Preset to -9 so that the full read shows every output was written.
    int hs = -9;
    int vs = -9;
    int w = -9;
    int h = -9;
    EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, 1, hs, vs, w, h), 0);
    EXPECT_EQ(Frames().back(), "<RICT,3B>");
    EXPECT_EQ((std::vector<int>{hs, vs, w, h}), (std::vector<int>{8, 4, 960, 540}));

    // A short reply leaves the missing values 0.
    m_sim.On("RICT", "<RICT,3B,1,8>");
    // Value one, "1", is skipped, and value two, "8", becomes hs.
    EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, 1, hs, vs, w, h), 0);
    EXPECT_EQ((std::vector<int>{hs, vs, w, h}), (std::vector<int>{8, 0, 0, 0}));

    // A device error keeps what the caller had.
    hs = vs = w = h = 11;
    m_sim.InjectFault(SimFault::DeviceError, "RICT", "3");
    EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, 1, hs, vs, w, h), kStatusDeviceError);
    EXPECT_EQ((std::vector<int>{hs, vs, w, h}), (std::vector<int>{11, 11, 11, 11}));

    // A refusal and a lost link read as no cut.
    m_sim.InjectFault(SimFault::Refuse, "RICT");
    EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, 1, hs, vs, w, h), 0);
    EXPECT_EQ((std::vector<int>{hs, vs, w, h}), (std::vector<int>{0, 0, 0, 0}));
    // Reset to 11 so the zeros after Disconnect come from this call and not from the refusal
    // before it.
    hs = vs = w = h = 11;
    m_link.Disconnect();
    EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, 1, hs, vs, w, h), 0);
    EXPECT_EQ((std::vector<int>{hs, vs, w, h}), (std::vector<int>{0, 0, 0, 0}));
}

// Unlike a refused RICT, these calls stop before sending, so the outputs keep 11 and the simulator
// sees no request.
TEST_F(CmdWindowTest, WallsWithoutWindowsAreRefusedBeforeSending) {
    int hs = 11;
    int vs = 11;
    int w = 11;
    int h = 11;
    for (const int wall : {-1, 6, kMatrixWall}) {
        SCOPED_TRACE(wall);
        EXPECT_EQ(m_link.CmdOPEN(kUnitDevice, kPrefixNone, 3, 5, 0, 0, 0, 99, 99, wall), -1);
        EXPECT_EQ(m_link.CmdMOVE(kUnitDevice, kPrefixNone, 3, 5, 0, 0, 0, 99, 99, wall), -1);
        EXPECT_EQ(m_link.CmdSIZE(kUnitDevice, kPrefixNone, 3, 5, 0, 0, 0, 99, 99, wall), -1);
        EXPECT_EQ(m_link.CmdMOVS(kUnitDevice, kPrefixNone, 3, 5, wall), -1);
        EXPECT_EQ(m_link.CmdMOVZ(kUnitDevice, kPrefixNone, 3, 2, wall), -1);
        EXPECT_EQ(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, wall), -1);
        EXPECT_EQ(m_link.CmdWICT(kUnitDevice, kPrefixNone, 3, wall, 5, 0, 0, 0, 0), -1);
        EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, wall, hs, vs, w, h), -1);
    }
    EXPECT_EQ((std::vector<int>{hs, vs, w, h}), (std::vector<int>{11, 11, 11, 11}));
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

TEST_F(CmdWindowTest, PreviewStateDecidesWhetherEditsAreHeld) {
    struct Case {
        int previewMode;
        int syncToScreen;
        bool held;
    };
    const std::vector<Case> cases = {
        {1, 0, true}, {1, 1, false}, {2, 0, false}, {3, 0, false}, {4, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewStateHoldsWindowEdits(c.previewMode, c.syncToScreen), c.held)
            << c.previewMode << "/" << c.syncToScreen;
    }
}

TEST_F(CmdWindowTest, PreviewHoldsWindowEditsButNotTheCut) {
    // A device that refuses everything shows which requests got through.
    for (const char* code : {"OPEN", "MOVE", "SIZE", "MOVS", "MOVZ", "SHUT", "WICT", "RICT"}) {
        // Every window code is answered with a refusal, so a 0 from an edit together with no
        // request means the edit was held.
        m_sim.On(code, std::string("<") + code + ",RTNS>");
    }
    auto preview = std::make_shared<SettablePreview>();
    preview->previewMode = 1;
    SetPreviewGuard(preview);
    const std::vector<std::function<int()>> edits = {
        [&] { return m_link.CmdOPEN(kUnitDevice, kPrefixNone, 4, 5, 0, 0, 0, 99, 99, 0); },
        [&] { return m_link.CmdMOVE(kUnitDevice, kPrefixNone, 3, 5, 0, 0, 0, 99, 99, 0); },
        [&] { return m_link.CmdSIZE(kUnitDevice, kPrefixNone, 3, 5, 0, 0, 0, 99, 99, 0); },
        [&] { return m_link.CmdMOVS(kUnitDevice, kPrefixNone, 3, 6, 0); },
        [&] { return m_link.CmdMOVZ(kUnitDevice, kPrefixNone, 3, 2, 0); },
        [&] { return m_link.CmdSHUT(kUnitDevice, kPrefixNone, 0, 0); },
    };
    for (const auto& edit : edits) {
        EXPECT_EQ(edit(), 0);
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);

    // The cut is no window edit: it still reaches the device.
    int hs = 0;
    int vs = 0;
    int w = 0;
    int h = 0;
    // WICT reaches the device and takes the refusal as -1, while RICT reads a refusal as no cut
    // and gives 0.
    EXPECT_EQ(m_link.CmdWICT(kUnitDevice, kPrefixNone, 3, 0, 5, 1, 2, 3, 4), -1);
    EXPECT_EQ(m_link.CmdRICT(kUnitDevice, kPrefixNone, 3, 0, hs, vs, w, h), 0);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<WICT,3A,5,1,2,3,4>", "<RICT,3A>"}));

    // With sync-to-screen on, edits go to the device again.
    m_sim.ClearRequests();
    preview->syncToScreen = 1;
    for (const auto& edit : edits) {
        // No longer held, each edit meets the refusal and returns -1, with one request apiece.
        EXPECT_EQ(edit(), -1);
    }
    EXPECT_EQ(m_sim.RequestCount(), edits.size());
}

// The remote service's forms take the ids and sources as its callers wrote them, pass the preview guard
// by, and give the sender's status as it is.
TEST_F(CmdWindowTest, TextFormsSendTheCallersTextsInTheDeviceOrder) {
    ResetWalls();
    auto preview = std::make_shared<SettablePreview>();
    preview->previewMode = 1;
    SetPreviewGuard(preview);
    struct Case {
        std::function<int(CCommunicateManager&)> run;
        std::string frame;
    };
    // OPENText and MOVEText insert a 0 after the source. Sources such as "5.1.1" and levels such
    // as -1 go out exactly as given, and the holding preview mode does not stop them.
    const std::vector<Case> cases = {
        {[](CCommunicateManager& m) { return m.CmdOPENText("3A", "5", 0, 0, 1919, 1079); },
         "<OPEN,3A,5,0,0,0,1919,1079>"},
        {[](CCommunicateManager& m) { return m.CmdMOVEText("3F", "3.1", -10, -20, 30, 40); },
         "<MOVE,3F,3.1,0,-10,-20,30,40>"},
        {[](CCommunicateManager& m) { return m.CmdMOVSText("3A", "5.1.1"); }, "<MOVS,3A,5.1.1>"},
        {[](CCommunicateManager& m) { return m.CmdMOVZText("3B", 3); }, "<MOVZ,3B,3>"},
        {[](CCommunicateManager& m) { return m.CmdMOVZText("3B", -1); }, "<MOVZ,3B,-1>"},
        {[](CCommunicateManager& m) { return m.CmdSHUTText("0A"); }, "<SHUT,0A>"},
    };
    std::vector<std::string> frames;
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(m_link), kStatusOk) << c.frame;
        frames.push_back(c.frame);
    }
    EXPECT_EQ(Frames(), frames);

    // The text forms return the sender's status: kStatusRefused for a refusal and
    // kStatusDeviceError for a device error, where the numeric edits gave -1 for a refusal.
    m_sim.InjectFault(SimFault::Refuse, "SHUT");
    EXPECT_EQ(m_link.CmdSHUTText("0A"), kStatusRefused);
    m_sim.InjectFault(SimFault::DeviceError, "MOVZ", "9");
    EXPECT_EQ(m_link.CmdMOVZText("3B", 1), kStatusDeviceError);
}

TEST_F(CmdWindowTest, OnlyAnAcknowledgementCountsAsDone) {
    // A data reply to a set is not "RTOK".
    m_sim.On("MOVZ", "<MOVZ,3A,2>");
    EXPECT_EQ(m_link.CmdMOVZ(kUnitDevice, kPrefixNone, 3, 2, 0), -1);
    m_sim.On("SHUT", "<SHUT,NOLK>");
    EXPECT_EQ(m_link.CmdSHUT(kUnitDevice, kPrefixNone, 3, 0), -1);
    // Neither answer dropped the link; it is still kLinkNetwork.
    EXPECT_EQ(m_link.LinkState(), kLinkNetwork);
}

} // namespace
} // namespace quorlen
