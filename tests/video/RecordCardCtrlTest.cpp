// The preview-card controller against the simulated device: the cards it loads, the layout it writes into
// the input ports, the card starts, the queued removals and the preview guard of the window commands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RtspFixture.h"
#include "base/SysConfManager.h"
#include "devsim/SimPreview.h"
#include "devsim/SimWindows.h"
#include "link/PreviewGuard.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "notices/HeldNotices.h"
#include "platform/DebugOutput.h"
#include "shell/RecordCardCtrl.h"
#include "shell/VideoChannel.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using Rects = std::vector<tagPortRect>;

class RecordCardCtrlTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The preview and window handlers go onto the simulator before Connect, so the link's
        // first exchange already finds them; the controller's installer is given the load targets,
        // the shared preview cards and the model's link.
        InstallPreviewHandlers(m_sim, m_preview);
        InstallWindowHandlers(m_sim, m_windows);
        InstallPreviewCardCtrl(m_loadTargets, test::Context().SharedPreviewCards(),
                               test::Context().Model().link);
        Connect(m_sim);
    }
    // Channels are stopped first, then the preview cards ended and the controller uninstalled;
    // removing every port makes the next test's AddInput keys start again from 0.
    void TearDown() override {
        // A decode thread that ended on its own is still joined here, not left to the process's end.
        for (int c = 0; c < kVideoChannelCount; ++c) {
            StopVideoChannel(c);
        }
        PreviewCardsEnd(test::Context().PreviewCards()).End();
        UninstallPreviewCardCtrl(m_loadTargets);
        GetInputManager()->RemoveAllPorts();
        ModelTest::TearDown();
    }

    // The key is the current port count, so ports are keyed 0, 1, 2… in the order added; a
    // sub-port address carries its index in the upper 16 bits, as in (2 << 16) | 3 for sub-port 2
    // of port 3.
    void AddInput(std::int32_t address, int level = 0, int subPorts = 0) {
        tagBasePort p;
        p.key = GetInputManager()->GetPortCount();
        p.address = address;
        p.addressLevel = level;
        p.childCount = subPorts;
        GetInputManager()->AddPort(p);
    }
    // Only the first count entries are copied, because the manager reports the area count apart
    // from its storage; no area pointer gives an empty list.
    static Rects Areas(std::int32_t address) {
        const int count = GetInputManager()->GetPreviewAreaCount(address);
        const auto areas = GetInputManager()->GetPreviewAreas(address);
        return areas ? Rects(areas->begin(), areas->begin() + count) : Rects{};
    }
    // The request frames the simulator has recorded since its last ClearRequests, in order.
    std::vector<std::string> Frames() const { return test::ModelTest::Frames(m_sim); }

    SimPreview m_preview;
    std::shared_ptr<SimWindowState> m_windows = std::make_shared<SimWindowState>();
    DeviceSimulator m_sim;
    CRecordCardCtrl m_ctrl;
    LoadTargets m_loadTargets;
};

// Card frames are 1-based ("2R", "GMNP,2") while GetCards and StreamUrl are 0-based; encoding and
// bit rate are not set in the edit, so they come from the simulator's card values.
TEST_F(RecordCardCtrlTest, LoadingReadsEachCardsSettingsNetworkAndGrid) {
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(2);
        d.cards[1].rows = 4;
        d.cards[1].columns = 8;
        d.cards[1].groups[3] = {30, 2560, 1440};
        d.cards[1].network[9] = 3;
    });
    EXPECT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    // The load asks the count once, then per card four GMNT groups, its network (RNET) and its
    // cells (GMNP), finishing one card before the next.
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<GMNN>", "<1R,GMNT,1>", "<1R,GMNT,2>", "<1R,GMNT,3>", "<1R,GMNT,4>",
                                        "<1R,RNET>", "<GMNP,1>", "<2R,GMNT,1>", "<2R,GMNT,2>", "<2R,GMNT,3>",
                                        "<2R,GMNT,4>", "<2R,RNET>", "<GMNP,2>"}));
    ASSERT_EQ(m_ctrl.GetCards().size(), 2u);
    const recordCard second = m_ctrl.GetCards()[1];
    EXPECT_EQ(second.encoding, 1);
    EXPECT_EQ(second.bitRate, 2);
    EXPECT_EQ(second.refreshRate, 30);
    EXPECT_EQ(second.width, 2560);
    EXPECT_EQ(second.height, 1440);
    EXPECT_EQ(second.rows, 4);
    EXPECT_EQ(second.columns, 8);
    EXPECT_EQ(m_ctrl.GetCardCount(), 2);
    EXPECT_EQ(m_ctrl.StreamUrl(1), "rtsp://127.0.0.3:554/main");
}

// A count of 5 against one simulated card stops the load after GMNN with 0 and a notice; a silent
// GMNN returns 1 but loads no card.
TEST_F(RecordCardCtrlTest, CardCountsTheDeviceCannotHaveOrDoesNotGiveLoadNoCard) {
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(1);
        d.reportedCount = 5;
    });
    EXPECT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 0);
    EXPECT_TRUE(m_ctrl.GetCards().empty());
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"错误，预监卡启动失败！"});
    EXPECT_EQ(Frames(), std::vector<std::string>{"<GMNN>"});

    // Clearing here keeps the first half's GMNN out of the frame check below.
    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::Silence, "GMNN");
    EXPECT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    EXPECT_TRUE(m_ctrl.GetCards().empty());
    EXPECT_EQ(Frames(), std::vector<std::string>{"<GMNN>"});
}

// The start-up load runs on its worker while the GUI thread's enable rules read the cards; the reader
// sees the list before or after the load, never one half written (the thread-sanitized build checks it).
TEST_F(RecordCardCtrlTest, ReadersSeeAWholeListWhileALoadRuns) {
    m_preview.Edit([](SimPreviewData& d) { d.cards.resize(2); });
    std::atomic<bool> loaded{false};
    // Three loads in a row give the reader loop several chances to overlap a load in progress.
    std::thread load([&] {
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
        }
        loaded = true;
    });
    // Each read must see 0 or 2 cards, never a count between; StreamUrl is called only to touch
    // the list while it may be changing.
    while (!loaded) {
        const int count = m_ctrl.GetCardCount();
        const std::size_t cards = m_ctrl.GetCards().size();
        EXPECT_TRUE(count == 0 || count == 2) << count;
        EXPECT_TRUE(cards == 0 || cards == 2) << cards;
        m_ctrl.StreamUrl(1);
    }
    load.join();
    EXPECT_EQ(m_ctrl.GetCardCount(), 2);
    EXPECT_EQ(m_ctrl.GetCards().size(), 2u);
}

// Codes 0x2101 and 0x2102 take the top or bottom half of a cell, 0x2201 to 0x2204 its quarters in
// reading order, and 0x11 or an unknown code such as 0x7777 the whole cell. For example 0x2203 on
// cell 3 (960, 540, 1920, 1080) gives (960, 810, 1440, 1080).
TEST_F(RecordCardCtrlTest, SourceCropsFollowTheirDisplayCodes) {
    // A 2 x 2 grid on 1920 x 1080.
    const Rects cells = {{0, 0, 960, 540}, {960, 0, 1920, 540}, {0, 540, 960, 1080}, {960, 540, 1920, 1080}};
    struct Case {
        std::int32_t code;
        int cell;
        tagPortRect crop;
    };
    const std::vector<Case> cases = {
        {0x2102, 2, {0, 810, 960, 1080}},    {0x2101, 0, {0, 0, 960, 270}},
        {0x2201, 1, {960, 0, 1440, 270}},    {0x2202, 1, {1440, 0, 1920, 270}},
        {0x2203, 3, {960, 810, 1440, 1080}}, {0x2204, 3, {1440, 810, 1920, 1080}},
        {0x11, 3, {960, 540, 1920, 1080}},   {0x7777, 0, {0, 0, 960, 540}},
    };
    for (const Case& c : cases) {
        // The code is streamed in hex so a failing case reads as it is written in the table.
        EXPECT_EQ(CRecordCardCtrl::GetSourceCropRect(cells, c.cell, c.code), c.crop) << std::hex << c.code;
    }
    // The device's areas are outside input: a cell spanning the whole value range halves without overflow.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const Rects wide = {{kMin, kMin, kMax, kMax}};
    // The first quarter ends at -1 and the fourth starts at 0, so the halves meet near zero rather
    // than overflowing a sum of the two edges.
    EXPECT_EQ(CRecordCardCtrl::GetSourceCropRect(wide, 0, 0x2201), (tagPortRect{kMin, kMin, -1, -1}));
    EXPECT_EQ(CRecordCardCtrl::GetSourceCropRect(wide, 0, 0x2204), (tagPortRect{0, 0, kMax, kMax}));
}

// Each cell entry gives a source, a display code and the 1-based cells it covers; card 1 keeps the
// default 2 x 2 grid on 1920 x 1080, card 2 is one row of two cells of 960 x 1080.
TEST_F(RecordCardCtrlTest, TheLayoutWritesEachSourcesCardAndCropsIntoItsPort) {
    AddInput(1);
    AddInput(2);
    AddInput(3);
    AddInput(9);
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(2);
        d.cards[0].cells[1] = {"1", 0x11, {1}};
        d.cards[0].cells[2] = {"2", 18, {2, 4}};
        d.cards[0].cells[3] = {"3", 0x2102, {3}};
        d.cards[1].rows = 1;
        d.cards[1].columns = 2;
        d.cards[1].cells[1] = {"9", 20, {1, 2, 7, 0}}; // cells 7 and 0 lie outside the grid
    });
    ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    m_sim.ClearRequests();
    // A build re-reads the count, sends the preview mode (SMNM) to card 1 before its cells (GMNP),
    // and writes each source's card index, code and areas into its port.
    ASSERT_EQ(m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals), 1);
    const std::vector<std::string> frames = Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 3),
              (std::vector<std::string>{"<GMNN>", "<SMNM,1,1,0>", "<GMNP,1>"}));

    CInputManager& in = *GetInputManager();
    EXPECT_EQ(in.GetPreviewMode(1), 0x11);
    EXPECT_EQ(in.GetPreviewIndex(1), 0);
    EXPECT_EQ(Areas(1), (Rects{{0, 0, 960, 540}}));
    EXPECT_EQ(in.GetPreviewMode(2), 18);
    // Code 18 over cells 2 and 4 gives port 2 one area per cell, right column top then bottom.
    EXPECT_EQ(Areas(2), (Rects{{960, 0, 1920, 540}, {960, 540, 1920, 1080}}));
    EXPECT_EQ(Areas(3), (Rects{{0, 810, 960, 1080}}));
    EXPECT_EQ(in.GetPreviewIndex(9), 1);
    // Port 9 is on the second card, index 1, and keeps only cells 1 and 2 of its list.
    EXPECT_EQ(Areas(9), (Rects{{0, 0, 960, 1080}, {960, 0, 1920, 1080}}));
    EXPECT_EQ(m_ctrl.GetCards()[0].nodes.size(), 3u);

    // A second build in idle mode sends no mode and starts from cleared areas.
    m_preview.Edit([](SimPreviewData& d) { d.cards[0].cells.erase(3); });
    m_sim.ClearRequests();
    // Idle mode skips SMNM; port 3, no longer in any cell, ends with no areas.
    ASSERT_EQ(m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewIdle), 1);
    for (const std::string& f : Frames()) {
        EXPECT_EQ(f.find("SMNM"), std::string::npos) << f;
    }
    EXPECT_TRUE(Areas(3).empty());
    EXPECT_EQ(in.GetPreviewMode(3), 0x2102); // mode and index keep their values
}

// A grid of a million by a million cells would have made every cell and asked each: the card is left out
// of the layout and the operator told; a grid of the largest size is read.
TEST_F(RecordCardCtrlTest, AGridLargerThanAnyCardShowsIsLeftOut) {
    AddInput(1);
    const struct {
        std::int32_t rows;
        std::int32_t columns;
        bool damaged;
    } cases[] = {{1000000, 1000000, true}, {17, 1, true}, {1, 2147483647, true}, {16, 16, false}};
    // Each case takes the held texts, so a case counts only its own notice.
    test::HeldNotices held;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        m_preview.Edit([&c](SimPreviewData& d) {
            d.cards.resize(1);
            d.cards[0].rows = c.rows;
            d.cards[0].columns = c.columns;
            d.cards[0].cells[1] = {"1", 17, {1}};
        });
        // Loading again per case picks up that case's grid before the build.
        ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
        m_sim.ClearRequests();
        ASSERT_EQ(m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals), 1);
        std::size_t asked = 0;
        for (const std::string& f : Frames()) {
            asked += f.rfind("<GMNI,", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(asked, c.damaged ? 0u : 256u);
        EXPECT_EQ(held.TakeTexts().size(), c.damaged ? 1u : 0u);
    }
}

TEST_F(RecordCardCtrlTest, TheLayoutTracesEachPortWithItsFirstAreaForADeveloper) {
    AddInput(1);
    AddInput(2);
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(1);
        d.cards[0].cells[1] = {"1", 0x11, {1}};
    });
    ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    // With debug output on, the build writes a line per port to stderr: its number, name and first
    // area, (0, 0, 960, 540) for port 1.
    SetDebugOutputWanted(true);
    testing::internal::CaptureStderr();
    m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals);
    const std::string traced = testing::internal::GetCapturedStderr();
    SetDebugOutputWanted(false);
    // Port 2 has no cell and is still traced, so the trace covers each port, not only the placed
    // ones.
    EXPECT_NE(traced.find("\n当前端口:1 名称:"), std::string::npos) << traced;
    EXPECT_NE(traced.find(", 矩形区域:0, 0, 960 540"), std::string::npos) << traced;
    EXPECT_NE(traced.find("\n当前端口:2 名称:"), std::string::npos) << traced;

    // Off, the same pass writes nothing.
    testing::internal::CaptureStderr();
    m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("当前端口"), std::string::npos);
}

// The 4 x 4 grid makes cells of 480 x 270 on 1920 x 1080; sub-ports take equal shares of the area
// their parent was given.
TEST_F(RecordCardCtrlTest, SubPortsTakeTheirShareOfTheParentsPicture) {
    // Port 1: quadrants, two sub-ports. Port 2: whole at level 0, four sub-ports. Port 3: lower half at
    // level 1, four sub-ports.
    AddInput(1, 0, 2);
    AddInput(0x10001, 1);
    AddInput(0x20001, 1);
    AddInput(2, 0, 4);
    for (int s = 1; s <= 4; ++s) {
        AddInput((s << 16) | 2, 1);
    }
    AddInput(3, 1, 4);
    for (int s = 1; s <= 4; ++s) {
        AddInput((s << 16) | 3, 2);
    }
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(1);
        d.cards[0].rows = 4;
        d.cards[0].columns = 4; // cells of 480 x 270
        // Code 20 over the quadrant of cells 1, 2, 5 and 6 gives each of the two sub-ports one row
        // of it, two cells each, with code 18.
        d.cards[0].cells[1] = {"1", 20, {1, 2, 5, 6}};
        // Code 17 on cell 3 (960, 0, 1440, 270) is quartered for four sub-ports into 240 x 135
        // pieces, each with code 17 and card index 0.
        d.cards[0].cells[3] = {"2", 17, {3}};
        d.cards[0].cells[9] = {"3", 0x2102, {9}};
    });
    ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    ASSERT_EQ(m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals), 1);
    CInputManager& in = *GetInputManager();
    EXPECT_EQ(in.GetPreviewMode(0x10001), 18);
    EXPECT_EQ(Areas(0x10001), (Rects{{0, 0, 480, 270}, {480, 0, 960, 270}}));
    EXPECT_EQ(Areas(0x20001), (Rects{{0, 270, 480, 540}, {480, 270, 960, 540}}));
    EXPECT_EQ(in.GetPreviewMode(0x30002), 17);
    EXPECT_EQ(in.GetPreviewIndex(0x30002), 0);
    EXPECT_EQ(Areas(0x10002), (Rects{{960, 0, 1200, 135}}));
    EXPECT_EQ(Areas(0x20002), (Rects{{1200, 0, 1440, 135}}));
    EXPECT_EQ(Areas(0x30002), (Rects{{960, 135, 1200, 270}}));
    EXPECT_EQ(Areas(0x40002), (Rects{{1200, 135, 1440, 270}}));
    // The lower half of cell 9 (0, 675, 480, 810) in quarters.
    EXPECT_EQ(Areas(0x10003), (Rects{{0, 675, 240, 742}}));
    // The half is 135 high, so each quarter is 67 high: 675 to 742, then 742 to 809, one row short
    // of the half's 810.
    EXPECT_EQ(Areas(0x40003), (Rects{{240, 742, 480, 809}}));
}

// The layout covers only the cards the last load kept, even after the device reports more.
TEST_F(RecordCardCtrlTest, ALayoutStaysWithinTheCardsLoadedAndFailsOnTooManyCards) {
    AddInput(1);
    m_preview.Edit([](SimPreviewData& d) { d.cards.resize(1); });
    ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(2);
        d.cards[1].cells[1] = {"1", 17, {1}};
    });
    ASSERT_EQ(m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals), 1);
    // No frame may name card 2: no mode, no cell read and no cell query.
    for (const std::string& f : Frames()) { // card 2 was not loaded
        for (const char* card2 : {"<SMNM,2,", "<GMNP,2>", "<GMNI,2,"}) {
            EXPECT_NE(f.rfind(card2, 0), 0u) << f;
        }
    }
    EXPECT_EQ(m_ctrl.GetCards().size(), 1u);

    // A count of 5 with only two simulated cards fails the build with 0, and port 1 gets no areas
    // though card 1 now places it.
    m_preview.Edit([](SimPreviewData& d) {
        d.cards[0].cells[1] = {"1", 17, {1}};
        d.reportedCount = 5;
    });
    EXPECT_EQ(m_ctrl.BuildCardLayout(*GetCommunicateManager(), *GetInputManager(), kPreviewSignals), 0);
    EXPECT_EQ(GetInputManager()->GetPreviewAreaCount(1), 0);
}

TEST_F(RecordCardCtrlTest, AllCardsStartOnceTwoSecondsApartAndAStopDropsTheStartsStillWaiting) {
    // The listener only accepts, so each started stream stays opening and its channel runs.
    test::SilentListener peer; // the streams only need to be opening
    CSysConfManager().SetInt("PreviewStream", "Port", peer.Port());
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(3);
        for (auto& card : d.cards) {
            card.network[9] = 1;
        }
    });
    ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> waiting;
    // The scheduler collects each delayed start with its delay, so the test runs them by hand.
    m_ctrl.SetScheduler([&](std::chrono::milliseconds delay, std::function<void()> work) {
        waiting.emplace_back(delay, std::move(work));
    });
    // Every start repaints the canvas the controller was handed, whether or not it started a stream.
    struct CountingCanvas : VideoCanvasTarget {
        void InvalidateCanvas() override { ++repaints; }
        int repaints = 0;
    };
    auto canvas = std::make_shared<CountingCanvas>();
    m_ctrl.SetCanvasTarget(canvas);
    // The first card starts at once; cards 2 and 3 wait 2000 and 4000 ms, 2000 ms apart.
    EXPECT_EQ(m_ctrl.ConnectAllCards(), 1);
    EXPECT_EQ(canvas->repaints, 1);
    // Repeats queue nothing more, as the two waiting entries show, but still repaint: three calls,
    // three repaints.
    EXPECT_EQ(m_ctrl.ConnectAllCards(), 1);
    EXPECT_EQ(m_ctrl.ConnectCard(2), 1); // the streams are started: nothing
    EXPECT_EQ(canvas->repaints, 3);
    EXPECT_TRUE(IsVideoChannelRunning(0));
    EXPECT_FALSE(IsVideoChannelRunning(2));
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].first, std::chrono::milliseconds(2000));
    EXPECT_EQ(waiting[1].first, std::chrono::milliseconds(4000));
    waiting[0].second();
    EXPECT_TRUE(IsVideoChannelRunning(1));
    // Clearing the started flag makes the still-waiting start for card 3 do nothing when it runs.
    m_ctrl.SetStreamsStarted(0);
    waiting[1].second();
    EXPECT_FALSE(IsVideoChannelRunning(2));
    // Without a canvas, ConnectCard still starts the channel but repaints nothing, so the count
    // stays at 3.
    m_ctrl.SetCanvasTarget(nullptr);
    EXPECT_EQ(m_ctrl.ConnectCard(2), 1);
    EXPECT_TRUE(IsVideoChannelRunning(2));
    EXPECT_EQ(canvas->repaints, 3);
    for (int c = 0; c < 3; ++c) {
        StopVideoChannel(c);
    }
    // The scheduler is set through the class, so it is reset here and later tests do not reuse
    // this test's collector.
    CRecordCardCtrl::SetScheduler({});
}

// A card whose stream cannot be opened is named ("Preview card2…"), queued off the decode thread, and no
// bare "Connect Error!" comes with it.
TEST_F(RecordCardCtrlTest, ACardWhoseStreamFailsIsNamed) {
    test::HeldNotices notices;
    int port = 0;
    {
        // The listener closes at the end of the block, leaving a port nothing answers on.
        test::SilentListener gone; // a port nothing listens on any more
        port = gone.Port();
    }
    CSysConfManager().SetInt("PreviewStream", "Port", port);
    m_preview.Edit([](SimPreviewData& d) {
        d.cards.resize(2);
        for (auto& card : d.cards) {
            card.network[9] = 1;
        }
    });
    ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
    // ConnectCard takes the 0-based index 1, while the notice names the card "card2".
    EXPECT_EQ(m_ctrl.ConnectCard(1), 1);
    // The failure ends the channel on its own; the notice is checked only after that.
    ASSERT_TRUE(test::WaitUntil([] { return !IsVideoChannelRunning(1); }));
    EXPECT_EQ(notices.TakeTexts(), std::vector<std::string>{"Preview card2connection failed!"});
}

TEST_F(RecordCardCtrlTest, FlushingRemovesQueuedSinksCardByCard) {
    test::RecordingSink a;
    test::RecordingSink b;
    int calls = 0;
    // With nothing queued a flush calls nothing and leaves no pending cards.
    m_ctrl.FlushRemovedTargets([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_ctrl.GetPendingCardCount(), 0);

    ASSERT_TRUE(AddDisplayTarget(0, 0, 0, 10, 10, &a));
    ASSERT_TRUE(AddDisplayTarget(2, 0, 0, 10, 10, &b));
    ASSERT_TRUE(AddDisplayTarget(2, 0, 0, 20, 20, &a));
    m_ctrl.QueueRemoval(0, &a);
    m_ctrl.QueueRemoval(2, &b);
    m_ctrl.QueueRemoval(2, &a);
    // Three removals over cards 0 and 2 make one callback per card, two in all, and remove every
    // target queued.
    m_ctrl.FlushRemovedTargets([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(m_ctrl.GetPendingCardCount(), 2);
    EXPECT_EQ(DisplayTargetCount(0) + DisplayTargetCount(2), 0u);

    // A removal made directly drops its queued entry.
    ASSERT_TRUE(AddDisplayTarget(1, 0, 0, 10, 10, &a));
    m_ctrl.QueueRemoval(1, &a);
    const IVideoSink* sinks[] = {&a};
    // RemoveTargets on card 1 drops the queued removal, so the next flush calls nothing and calls
    // stays at 2.
    m_ctrl.RemoveTargets(1, sinks);
    m_ctrl.FlushRemovedTargets([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(DisplayTargetCount(1), 0u);
}

TEST_F(RecordCardCtrlTest, SignalPreviewWithoutWallCommandsHoldsWindowCommands) {
    // The link follows the mode and permission of the context's controller, not m_ctrl.
    CRecordCardCtrl* ctrl = GetRecordCardCtrl();
    CCommunicateManager* link = GetCommunicateManager();
    struct Case {
        int mode;
        int allowed;
        bool sent;
    };
    int window = 0;
    // Only signal preview without wall commands holds the open; wall echo and idle send it
    // whatever the permission.
    for (const Case& c : {Case{kPreviewSignals, 0, false}, Case{kPreviewSignals, 1, true},
                          Case{kPreviewWallEcho, 0, true}, Case{kPreviewIdle, 0, true}}) {
        ctrl->SetPreviewMode(c.mode);
        ctrl->SetWallCommandsAllowed(c.allowed);
        m_sim.ClearRequests();
        // CmdOPEN returns 0 even when held; a new window number each case keeps the opens apart,
        // and only the frame count tells held from sent.
        EXPECT_EQ(link->CmdOPEN(kUnitDevice, kPrefixNone, ++window, 5, 0, 0, 0, 959, 539, 0), 0);
        EXPECT_EQ(Frames().size(), c.sent ? 1u : 0u) << c.mode << " " << c.allowed;
    }
}

} // namespace
} // namespace quorlen
