// Live pictures of the canvas windows with the real canvas against the simulator (and the RTSP fixture
// where the pictures matter), and the frame's preview and sync-to-screen-wall commands.
// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

#include "AsyncAnswerTest.h"
#include "DeviceUiTest.h"
#include "PreviewCardsLoad.h"
#include "base/SysConfManager.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "model/InputManager.h"
#include "platform/Clock.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/RecordCardCtrl.h"
#include "shell/VideoChannel.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/RtspFixture.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "wall/ui/LiveWindows.h"
#include "widgets/CommandRegistry.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/PortHelpText.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

using test::Answer;

void AddInput(std::int32_t address) {
    tagBasePort p;
    p.key = GetInputManager()->GetPortCount();
    p.address = address;
    GetInputManager()->AddPort(p);
}

// A source on card `channel` with its areas (left, top, right, bottom) in the card's picture.
void PutOnCard(std::int32_t source, int channel, int code, const std::vector<tagPortRect>& areas) {
    GetInputManager()->SetPreviewMode(source, code);
    GetInputManager()->SetPreviewIndex(source, channel);
    GetInputManager()->SetPreviewAreas(source, areas);
}

std::vector<tagPortRect> Quadrants(int width, int height) {
    const int w = width / 2;
    const int h = height / 2;
    return {{0, 0, w, h}, {w, 0, 2 * w, h}, {0, h, w, 2 * h}, {w, h, 2 * w, 2 * h}};
}

bool Near(const QColor& c, int r, int g, int b) {
    return std::abs(c.red() - r) < 60 && std::abs(c.green() - g) < 60 && std::abs(c.blue() - b) < 60;
}

// The canvas on one 1920 x 1080 screen at half size, sources 1-4 as inputs, one preview card.
class LiveCanvasTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        Waits w = GetWaits();
        w.previewAttachPause = 0ms;
        SetWaits(w);
        m_chassis.Preview().Edit([](SimPreviewData& d) { d.cards.resize(1); });
        Connect(m_sim);
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        m_previousClock = SetClock(m_clock);
        GetInputManager()->RemoveAllPorts();
        for (std::int32_t s = 1; s <= 4; ++s) {
            AddInput(s);
        }
        test::LoadCardsOffTheGuiThread();
        GetRecordCardCtrl()->SetPreviewMode(kPreviewSignals);
        tagSpliceModel layout;
        layout.nHorzScreens = 1;
        layout.nVertScreens = 1;
        layout.nTotalWidth = 1920;
        layout.nTotalHeight = 1080;
        m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}, layout, 0);
        m_model.SetZoom(0.5);
        m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
        m_view->resize(1200, 900);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->GetZoom() != 0.5; }, 3000));
        m_view->SetZoom(0.5);
        m_view->SyncFromModel();
        m_view->Page().SetOutputCardTable({{0, {1}, 0}});
        m_sim.ClearRequests();
    }
    void TearDown() override {
        m_view.reset();
        for (int c = 0; c < kVideoChannelCount; ++c) {
            StopVideoChannel(c);
        }
        PreviewCardsEnd(test::Context().PreviewCards()).End();
        GetInputManager()->RemoveAllPorts();
        SetClock(m_previousClock);
        SetCurrentUser(tagUserData{});
        DeviceUiTest::TearDown();
    }

    // Windows as the device lists them: id, source, wall rectangle (right and bottom exclusive).
    void LoadWindows(const std::vector<std::tuple<int, int, tagPortRect>>& windows) {
        std::vector<std::int32_t> values;
        int level = 1;
        for (const auto& [id, source, r] : windows) {
            values.insert(values.end(),
                          {1, id, source, level++, 0, r.left, r.top, r.right - 1, r.bottom - 1});
        }
        // On a worker, as the refresh and a scene call take the device's list in (the cuts are read).
        std::async(std::launch::async, [&] { m_model.LoadWindowList(values, 0); }).get();
        m_view->SyncFromModel();
        paint();
    }
    void paint() {
        m_view->viewport()->repaint();
        QApplication::processEvents();
    }
    CDrawWndObj* window(int id) { return m_view->Page().FindWindowById(id, 0); }
    CLiveVideoWindow* live(int id) { return CLiveWindows::Of(*window(id)); }
    CVideoBackgroundWnd* video(int id) { return live(id)->Widget(); }
    // The viewport point of a canvas point.
    QPoint client(const QPoint& canvas) const { return canvas - m_view->ScrollPosition(); }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    WallViewModel m_model;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<Clock> m_previousClock;
    std::unique_ptr<CGridView> m_view;
};

TEST_F(LiveCanvasTest, AQuadWindowGetsFourTargetsOnStripsLaidOverTheWindow) {
    PutOnCard(1, 0, kPreviewQuadrants, Quadrants(1920, 1080));
    PutOnCard(2, 0, kPreviewWhole, {{0, 0, 960, 540}});
    // 800 wall pixels at half size: a 400-pixel window.
    LoadWindows({{1, 1, {0, 0, 800, 600}}, {2, 2, {1000, 0, 1600, 600}}});
    EXPECT_EQ(DisplayTargetCount(0), 5u);
    EXPECT_EQ(live(1)->Registered().size(), 4u);
    EXPECT_EQ(live(2)->Registered(), (std::vector<const IVideoSink*>{video(2)}));

    CVideoBackgroundWnd* quad = video(1);
    ASSERT_TRUE(quad->isVisible());
    const tagPortRect r = window(1)->GetViewRect();
    EXPECT_EQ(quad->geometry(), QRect(client(QPoint(r.left, r.top)), QSize(400, 300)));
    const int lefts[] = {0, 99, 199, 299};
    const int widths[] = {100, 101, 101, 103};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quad->SubPicture(k)->geometry(), QRect(lefts[k], 0, widths[k], 300)) << k;
        EXPECT_TRUE(quad->SubPicture(k)->isVisible());
    }
    // Stacked in list order: the later window's picture lies above.
    const QObjectList& order = m_view->viewport()->children();
    EXPECT_LT(order.indexOf(quad), order.indexOf(video(2)));
}

TEST_F(LiveCanvasTest, SourcesOnNoCardShowTheirFramesAndTheSingleViewHidesTheRest) {
    PutOnCard(2, 0, kPreviewWhole, {{0, 0, 960, 540}});
    LoadWindows({{1, 1, {0, 0, 600, 400}}, {2, 2, {1000, 0, 1600, 400}}});
    const auto pixelAt = [&](int id) {
        const tagPortRect r = window(id)->GetViewRect();
        return m_view->viewport()->grab().toImage().pixelColor(client(QPoint(r.left + 50, r.top + 100)));
    };
    const auto colourOf = [&](int id) {
        const std::uint32_t c = window(id)->GetColor();
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    // Signal preview: window 1 (no card) is its frame, window 2 its live picture.
    EXPECT_FALSE(video(1)->isVisible());
    EXPECT_TRUE(video(2)->isVisible());
    EXPECT_EQ(pixelAt(1), colourOf(1));

    // Single view: window 2 is drawn neither way; window 1 keeps its frame.
    GetRecordCardCtrl()->SetPreviewMode(kPreviewSingleSignal);
    paint();
    EXPECT_FALSE(video(2)->isVisible());
    EXPECT_NE(pixelAt(2), colourOf(2));
    EXPECT_EQ(pixelAt(1), colourOf(1));

    // Idle: every window is its frame.
    GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
    paint();
    EXPECT_EQ(pixelAt(2), colourOf(2));
}

// A window waiting for the device's answer shows the canvas's pending mark above its live picture, which
// covers the frame's own; the mark goes with the answer.
TEST_F(LiveCanvasTest, APendingWindowShowsItsMarkAboveItsLivePicture) {
    PutOnCard(1, 0, kPreviewQuadrants, Quadrants(1920, 1080));
    LoadWindows({{1, 1, {0, 0, 800, 600}}});
    CVideoBackgroundWnd* picture = video(1);
    ASSERT_TRUE(picture->isVisible());
    EXPECT_FALSE(picture->IsPending());

    window(1)->BeginPending();
    paint();
    ASSERT_TRUE(picture->IsPending());
    const QImage shown = picture->grab().toImage();
    // The edge's outer ring: dark with light dashes, both tones on it, over the sub-pictures.
    std::set<QRgb> tones;
    for (int x = 0; x < 16; ++x) {
        tones.insert(shown.pixel(x, 0) & 0xFFFFFF);
    }
    EXPECT_EQ(tones, (std::set<QRgb>{0x000000, 0xFFFFFF}));
    const QObjectList& order = picture->children();
    const auto* mark = picture->findChild<QWidget*>(QStringLiteral("pendingMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_GT(order.indexOf(const_cast<QWidget*>(mark)), order.indexOf(picture->SubPicture(3)));
    EXPECT_EQ(mark->geometry(), picture->rect());

    window(1)->EndPending();
    paint();
    EXPECT_FALSE(picture->IsPending());
}

TEST_F(LiveCanvasTest, TheTooltipNeedsAKnownIdAndKeepsTheValuesOfItsMoment) {
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    LoadWindows({{3, 1, {0, 0, 600, 400}}});
    CVideoBackgroundWnd* known = video(3);
    ASSERT_TRUE(known->HasTooltip());
    const QString text = known->TooltipText();
    EXPECT_TRUE(text.contains(QStringLiteral("3\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<600*400>"))) << text.toStdString();
    window(3)->SetLevel(9);
    window(3)->AttachPreview(3);
    EXPECT_EQ(known->TooltipText(), text);

    // Hovering the live picture shows it after 100 ms in its own colours. The pointer first goes
    // elsewhere: a move to where it already is (left there by an earlier test) sends no event.
    QTest::mouseMove(known, QPoint(20, 20));
    QTest::mouseMove(known, QPoint(100, 100));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return known->TooltipPopup() && known->TooltipPopup()->isVisible(); }, 2000));
    EXPECT_EQ(known->TooltipPopup()->maximumWidth(), 360);
    EXPECT_TRUE(known->TooltipPopup()->styleSheet().contains(QStringLiteral("rgb(80, 50, 40)")));
    EXPECT_TRUE(known->TooltipPopup()->styleSheet().contains(QStringLiteral("rgb(250, 250, 240)")));

    // A window made with id 0 gets none.
    CDrawWndObj unnamed(m_view->Page(), 1, 0);
    unnamed.AttachPreview(0);
    EXPECT_FALSE(CLiveWindows::Of(unnamed)->Widget()->HasTooltip());
}

TEST_F(LiveCanvasTest, DestroyingANeverAttachedWindowRemovesNothing) {
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
    LoadWindows({{1, 1, {0, 0, 600, 400}}});
    ASSERT_FALSE(live(1)->IsAttached());
    // Someone else's picture of the same crop.
    CVideoSinkWidget other;
    ASSERT_TRUE(AddDisplayTargetForWindow(0, 0, 0, 960, 540, &other));
    GetRecordCardCtrl()->QueueRemoval(0, &other);
    m_view->Page().RemoveWindow(window(1));
    EXPECT_EQ(DisplayTargetCount(0), 1u);
    // The queued removal is still there to be flushed.
    int flushed = 0;
    GetRecordCardCtrl()->FlushRemovedTargets([&] { ++flushed; });
    EXPECT_EQ(flushed, 1);
    EXPECT_EQ(DisplayTargetCount(0), 0u);
}

TEST_F(LiveCanvasTest, AClickOnALivePictureSelectsAndDragsItsWindow) {
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    PutOnCard(2, 0, kPreviewWhole, {{960, 0, 1920, 540}});
    LoadWindows({{1, 1, {0, 0, 600, 400}}, {2, 2, {1000, 0, 1600, 400}}});
    GetRecordCardCtrl()->SetWallCommandsAllowed(1); // the edits reach the device
    m_view->Page().SelectWindow(window(2));
    CVideoBackgroundWnd* first = video(1);
    ASSERT_TRUE(first->isVisible());

    m_sim.ClearRequests();
    QWindow* host = m_view->window()->windowHandle();
    // Through the window, as a pointer would: the picture moves with the window meanwhile.
    const QPoint from = first->mapTo(m_view->window(), QPoint(100, 100));
    const QPoint to = from + QPoint(50, 30);
    QTest::mousePress(host, Qt::LeftButton, {}, from);
    EXPECT_TRUE(window(1)->IsSelected());
    m_clock->Advance(100ms);
    QTest::mouseMove(host, to);
    QTest::mouseRelease(host, Qt::LeftButton, {}, to);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{100, 60, 700, 460}));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<MOVE,1A,1,0,100,60,699,459>"}));

    // A release through a live picture without a press through one does nothing.
    m_sim.ClearRequests();
    paint();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50), video(1)->mapToGlobal(QPointF(50, 50)),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(video(1), &release);
    EXPECT_EQ(m_view->LivePressedWindow(), -1);
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{100, 60, 700, 460}));
}

TEST_F(LiveCanvasTest, ADoubleClickOnALiveTitleBarActsAsOnTheFrame) {
    // The live picture's own point (a few pixels from its corner) would miss the window on the canvas.
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    LoadWindows({{1, 1, {800, 600, 1400, 1000}}});
    GetRecordCardCtrl()->SetWallCommandsAllowed(1);
    CVideoBackgroundWnd* picture = video(1);
    ASSERT_TRUE(picture->isVisible());
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(60, 5), picture->mapToGlobal(QPointF(60, 5)),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(picture, &click);
    EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{0, 0, 1920, 1080}));
}

TEST_F(LiveCanvasTest, TitleButtonsOfALiveWindowOnlyResetWhileItsFrameButtonsActOnAFramedOne) {
    // Source 1 is on the card, source 3 on none: the same presses act only on the framed window.
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    GetRecordCardCtrl()->SetWallCommandsAllowed(1);
    for (const int zone : {kZoneClose, kZoneMaximize, kZoneFit, kZoneRestore}) {
        for (const int source : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "zone " << zone << " source " << source);
            LoadWindows({{1, source, {200, 200, 1000, 800}}});
            CDrawWndObj* w = window(1);
            // A restore needs somewhere to go back to.
            w->SetWallRect({100, 100, 900, 700});
            w->SaveRects();
            w->SetWallRect({200, 200, 1000, 800});
            paint();
            ASSERT_EQ(video(1)->isVisible(), source == 1);
            const tagPortRect b = w->GetButtonRect(zone);
            const QPoint at((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            m_sim.ClearRequests();
            if (source == 1) {
                m_view->LivePress(1, at);
                m_view->LiveRelease(at);
            } else {
                QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, client(at));
                QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, client(at));
            }
            if (source == 1) {
                EXPECT_TRUE(Frames(m_sim).empty());
                ASSERT_NE(window(1), nullptr);
                EXPECT_EQ(window(1)->GetWndRect(), (tagPortRect{200, 200, 1000, 800}));
                EXPECT_EQ(window(1)->GetDragMode(), kZoneIdle);
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !Frames(m_sim).empty(); }, 10000));
                ASSERT_TRUE(QTest::qWaitFor(
                    [] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
            }
        }
    }
}

TEST_F(LiveCanvasTest, AWindowOpenedAnyWayShowsItsLivePictureFromItsOpenOn) {
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorlen-live-" + std::to_string(getpid()) + ".scr");
    LoadWindows({{1, 1, {0, 0, 600, 400}}});
    ASSERT_TRUE(m_view->SaveLayoutFile(file).ok);
    const tagPortRect c = m_view->GetCanvasRect();
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"drawn",
         [&] {
             QWidget* port = m_view->viewport();
             QTest::mousePress(port, Qt::LeftButton, {}, client(QPoint(c.left + 20, c.top + 20)));
             m_clock->Advance(100ms);
             QTest::mouseMove(port, client(QPoint(c.left + 300, c.top + 200)));
             QTest::mouseRelease(port, Qt::LeftButton, {}, client(QPoint(c.left + 300, c.top + 200)));
         }},
        {"dropped", [&] { m_view->DropSource(1, client(QPoint(c.left + 100, c.top + 100))); }},
        {"opened at the centre", [&] { m_view->RunCommand(cmd::kNewWindow); }},
        {"read from a layout file", [&] { m_view->LoadLayoutFile(file); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        m_view->RunCommand(cmd::kClearWindows);
        ASSERT_EQ(DisplayTargetCount(0), 0u);
        m_view->Page().SetSelectedSource(1);
        way.open();
        ASSERT_EQ(m_view->Page().GetWindowCount(0), 1);
        CLiveVideoWindow* picture = CLiveWindows::Of(*m_view->Page().GetWindowAt(0, 0));
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->IsAttached());
        EXPECT_EQ(picture->Registered().size(), 1u);
        EXPECT_EQ(DisplayTargetCount(0), 1u);
    }
    std::filesystem::remove(file);
}

TEST_F(LiveCanvasTest, ANewSourceHandsTheOldPictureBackAndShowsTheNewOne) {
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    PutOnCard(2, 1, kPreviewWhole, {{960, 0, 1920, 540}});
    LoadWindows({{1, 1, {0, 0, 600, 400}}});
    ASSERT_EQ(DisplayTargetCount(0), 1u);
    const struct {
        std::int32_t source;
        std::size_t onCard0;
        std::size_t onCard1;
    } changes[] = {{2, 0, 1}, {1, 1, 0}, {3, 0, 0}}; // source 3 is on no card: no picture at all
    for (const auto& change : changes) {
        SCOPED_TRACE(change.source);
        m_view->SourceToSelectedWindow(change.source);
        EXPECT_EQ(window(1)->GetSource(), change.source);
        EXPECT_EQ(DisplayTargetCount(0), change.onCard0);
        EXPECT_EQ(DisplayTargetCount(1), change.onCard1);
        EXPECT_EQ(live(1)->IsAttached(), change.source != 3);
    }
    // Idle cards: the window takes its new source without a picture.
    GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
    m_view->SourceToSelectedWindow(1);
    EXPECT_FALSE(live(1)->IsAttached());
    EXPECT_EQ(DisplayTargetCount(0), 0u);
}

// Window lists that a worker applies (a tour's recall, the start-up read-back, a system restore).
TEST_F(LiveCanvasTest, WindowsAWorkerListsShowTheirLivePicturesOnEveryWall) {
    PutOnCard(1, 0, kPreviewWhole, {{0, 0, 960, 540}});
    PutOnCard(2, 0, kPreviewWhole, {{960, 0, 1920, 540}});
    tagSpliceModel layout;
    layout.nHorzScreens = 1;
    layout.nVertScreens = 1;
    layout.nTotalWidth = 1920;
    layout.nTotalHeight = 1080;
    m_model.BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}, layout, 1);
    // Window 1 on the wall shown and window 1 of another source and size on wall 1.
    std::thread worker([&] {
        m_model.ReplaceWallWindows(std::vector<std::int32_t>{1, 1, 1, 1, 0, 0, 0, 599, 399}, 0);
        m_model.ReplaceWallWindows(std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 799, 599}, 1);
    });
    worker.join();
    CLiveVideoWindow* shown = live(1);
    CLiveVideoWindow* other = CLiveWindows::Of(*m_view->Page().FindWindowById(1, 1));
    ASSERT_TRUE(shown && other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->IsAttached() && other->IsAttached(); }, 2000));
    EXPECT_EQ(shown->Registered(), (std::vector<const IVideoSink*>{shown->Widget()}));
    EXPECT_EQ(other->Registered(), (std::vector<const IVideoSink*>{other->Widget()}));
    EXPECT_EQ(DisplayTargetCount(0), 2u);
    // Each picture tells of its own window, though both have id 1.
    EXPECT_TRUE(shown->Widget()->TooltipText().contains(QStringLiteral("<600*400>")));
    EXPECT_TRUE(other->Widget()->TooltipText().contains(QStringLiteral("<800*600>")));
    paint();
    EXPECT_TRUE(shown->Widget()->isVisible());
    EXPECT_FALSE(other->Widget()->isVisible());

    m_model.SetCurrentWall(1);
    m_view->SyncFromModel();
    paint();
    EXPECT_TRUE(other->Widget()->isVisible());
    EXPECT_FALSE(shown->Widget()->isVisible());

    // The attach step a worker's recall asks for runs on the canvas's thread.
    m_view->WithLockedPage([&] { m_view->Live().ClearAttachedFlags(); });
    ASSERT_EQ(DisplayTargetCount(0), 0u);
    std::thread recall([&] { m_view->Live().ScheduleAttachStep(); });
    recall.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->IsAttached() && other->IsAttached(); }, 2000));
    EXPECT_EQ(DisplayTargetCount(0), 2u);
}

TEST_F(LiveCanvasTest, AWallShownDuringPreviewAttachesTheWindowsItHasNotAttached) {
    PutOnCard(2, 0, kPreviewWhole, {{960, 0, 1920, 540}});
    // Listed while the cards were idle.
    GetRecordCardCtrl()->SetPreviewMode(kPreviewIdle);
    // On a worker, as the refresh takes the device's list in (the cuts are read).
    std::async(std::launch::async, [&] {
        m_model.ReplaceWallWindows(std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 799, 599}, 2);
    }).get();
    CLiveVideoWindow* listed = CLiveWindows::Of(*m_view->Page().FindWindowById(1, 2));
    ASSERT_TRUE(listed);
    QApplication::processEvents();
    ASSERT_FALSE(listed->IsAttached());

    GetRecordCardCtrl()->SetPreviewMode(kPreviewSignals);
    m_model.SetCurrentWall(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed->IsAttached(); }, 2000));
    EXPECT_EQ(DisplayTargetCount(0), 1u);
}

TEST_F(LiveCanvasTest, ClearedFlagsTakeTheRegistrationsBackSoTheAttachStepRegistersOnce) {
    PutOnCard(1, 0, kPreviewQuadrants, Quadrants(1920, 1080));
    PutOnCard(2, 0, kPreviewWhole, {{0, 0, 960, 540}});
    LoadWindows({{1, 1, {0, 0, 800, 600}}, {2, 2, {1000, 0, 1600, 600}}});
    ASSERT_EQ(DisplayTargetCount(0), 5u);
    for (int round = 0; round < 3; ++round) {
        m_view->Live().ClearAttachedFlags();
        EXPECT_EQ(DisplayTargetCount(0), 0u);
        m_view->Live().ScheduleAttachStep();
        m_view->Live().ScheduleAttachStep();
        ASSERT_TRUE(QTest::qWaitFor([&] { return live(1)->IsAttached() && live(2)->IsAttached(); }, 2000));
        QApplication::processEvents();
        EXPECT_EQ(DisplayTargetCount(0), 5u) << round;
    }
    // A window closed before a waiting attach step runs is simply not there for it.
    m_view->Live().ClearAttachedFlags();
    m_view->Live().ScheduleAttachStep();
    m_view->Page().RemoveWindow(window(1));
    QTest::qWait(50);
    EXPECT_EQ(DisplayTargetCount(0), 1u);
}

TEST_F(LiveCanvasTest, LiveWindowsShowTheQuadrantsTheirCropsSay) {
    test::RtspFixture fixture({"--size", "320x180", "--rate", "25"});
    ASSERT_TRUE(fixture.Ready());
    PutOnCard(1, 0, kPreviewQuadrants, Quadrants(320, 180));
    PutOnCard(2, 0, kPreviewWhole, {{160, 90, 320, 180}});
    LoadWindows({{1, 1, {0, 0, 800, 600}}, {2, 2, {1000, 0, 1600, 600}}});
    StartVideoChannel(0, fixture.Url());
    CVideoBackgroundWnd* quad = video(1);
    CVideoBackgroundWnd* whole = video(2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return whole->Pictures() > 2 && quad->SubPicture(0)->Pictures() > 2 &&
                   quad->SubPicture(3)->Pictures() > 2;
        },
        20000));
    const auto middle = [](const CVideoSinkWidget* sink) {
        const QImage p = sink->Picture();
        return p.pixelColor(p.width() / 2, p.height() / 2);
    };
    EXPECT_TRUE(Near(middle(quad->SubPicture(0)), 255, 0, 0))
        << middle(quad->SubPicture(0)).name().toStdString();
    EXPECT_TRUE(Near(middle(quad->SubPicture(1)), 0, 255, 0))
        << middle(quad->SubPicture(1)).name().toStdString();
    EXPECT_TRUE(Near(middle(quad->SubPicture(2)), 0, 0, 255))
        << middle(quad->SubPicture(2)).name().toStdString();
    EXPECT_TRUE(Near(middle(quad->SubPicture(3)), 255, 255, 255))
        << middle(quad->SubPicture(3)).name().toStdString();
    EXPECT_TRUE(Near(middle(whole), 255, 255, 255)) << middle(whole).name().toStdString();
}

} // namespace
} // namespace quorlen

namespace quorlen {
namespace {

// A device with one preview card: source 1 whole in cell 1, source 2 as four quarters in cells 5-8; inputs
// 1-4, the cards read as the load reads them, the streams kept from starting. `connect` links to it.
void SetUpOneCardDevice(SimChassis& chassis, const std::function<void()>& connect) {
    Waits w = GetWaits();
    w.previewAttachPause = 0ms;
    w.decoderStartPause = 0ms;
    w.syncPacing = 0ms;
    SetWaits(w);
    chassis.Preview().Edit([](SimPreviewData& d) {
        d.cards.resize(1);
        d.cards[0].rows = 4;
        d.cards[0].columns = 4;
        d.cards[0].cells[1] = {"1", 17, {1}};
        d.cards[0].cells[5] = {"2", 20, {5, 6, 7, 8}};
    });
    connect();
    test::SignInAs(kLevelAdministrator);
    GetInputManager()->RemoveAllPorts();
    for (std::int32_t s = 1; s <= 4; ++s) {
        AddInput(s);
    }
    test::LoadCardsOffTheGuiThread();
    GetRecordCardCtrl()->SetStreamsStarted(1);
}

void TearDownOneCardDevice() {
    PreviewCardsEnd(test::Context().PreviewCards()).End();
    GetInputManager()->RemoveAllPorts();
    SetCurrentUser(tagUserData{});
}

// The main window against the one-card device.
class PreviewFrameTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        SetUpOneCardDevice(m_chassis, [this] { Connect(m_sim); });
        m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
        m_sim.ClearRequests();
    }
    void TearDown() override {
        m_frame.reset();
        TearDownOneCardDevice();
        DeviceUiTest::TearDown();
    }

    void LoadWindows(int wall, const std::vector<std::int32_t>& values) {
        std::async(std::launch::async, [&] { m_frame->GetWallView().LoadWindowList(values, wall); }).get();
        m_frame->GetGridView()->SyncFromModel();
    }
    CLiveVideoWindow* live(int id, int wall = 0) {
        return CLiveWindows::Of(*m_frame->GetGridView()->Page().FindWindowById(id, wall));
    }
    bool previewing() const { return GetRecordCardCtrl()->GetPreviewMode() == kPreviewSignals; }
    // The preview command, the device's answers awaited through the event loop.
    void Preview() {
        m_frame->OnPreview();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(PreviewFrameTest, CardsWithOneMacOrNoCardStopThePreviewWithTheirTexts) {
    m_chassis.Preview().Edit([](SimPreviewData& d) { d.cards.resize(2); }); // both keep the same MAC
    test::LoadCardsOffTheGuiThread();
    m_sim.ClearRequests();
    Preview();
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Two preview cards have the same mac address!!"}));
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_frame->GetPreviewPane(), nullptr);

    m_notifier->Clear();
    m_chassis.Preview().Edit([](SimPreviewData& d) { d.cards.clear(); });
    test::LoadCardsOffTheGuiThread();
    EXPECT_FALSE(m_frame->GetCommandRegistry()->IsEnabled(cmd::kPreview));
    Preview();
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "No preview cards!");
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Video preview");
    EXPECT_EQ(m_frame->GetPreviewPane(), nullptr);
    EXPECT_FALSE(previewing());
}

TEST_F(PreviewFrameTest, TheFirstPreviewStartsTheDecodersWithBothTextsAndLaysTheCardsOut) {
    ForgetVideoDecodersStarted();
    EXPECT_TRUE(m_frame->GetCommandRegistry()->IsEnabled(cmd::kPreview));
    EXPECT_FALSE(m_frame->GetCommandRegistry()->IsEnabled(cmd::kSyncToScreenWall));
    Preview();
    EXPECT_EQ(m_popup->ShownTexts(), (std::vector<std::string>{"Starting video decoder... please wait",
                                                               "Preview video decoder started"}));
    EXPECT_TRUE(VideoDecodersStarted());
    ASSERT_NE(m_frame->GetPreviewPane(), nullptr);
    EXPECT_FALSE(m_frame->GetPreviewPane()->isHidden());
    EXPECT_TRUE(previewing());
    EXPECT_TRUE(m_frame->GetCommandRegistry()->IsEnabled(cmd::kSyncToScreenWall));
    const auto frames = Frames(m_sim);
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<SMNM,1,1,0>"), frames.end());
    EXPECT_EQ(GetInputManager()->GetPreviewAreaCount(2), 4);

    // The next first-time step of another preview shows nothing: the decoders run for the process.
    Preview();
    Preview();
    EXPECT_EQ(m_popup->ShownTexts().size(), 2u);
}

TEST_F(PreviewFrameTest, SyncOnSendsShutThenOneOpenPerWindowOfEveryWallPaced) {
    auto clock = std::make_shared<ManualClock>();
    const auto previous = SetClock(clock);
    Waits w = GetWaits();
    w.syncPacing = 500ms;
    SetWaits(w);
    LoadWindows(0, {1, 1, 1, 1, 0, 0, 0, 959, 539, 1, 2, 2, 2, 0, 960, 0, 1919, 539});
    LoadWindows(1, {1, 4, 3, 1, 0, 100, 100, 499, 399});
    m_sim.ClearRequests();
    m_frame->OnSyncToScreenWall();
    EXPECT_EQ(GetRecordCardCtrl()->GetWallCommandsAllowed(), 1);
    // The window is not held: the command is back while the layout still goes out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frames(m_sim).size() == 1; }, 10000));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SHUT,0A>"}));
    const std::vector<std::string> all = {"<SHUT,0A>", "<OPEN,1A,1,0,0,0,959,539>",
                                          "<OPEN,2A,2,0,960,0,1919,539>", "<OPEN,4B,3,0,100,100,499,399>"};
    // Each pause ends only when the clock moves on; the worker may still be in its exchange when it does.
    for (int step = 0; step < 200 && Frames(m_sim).size() < all.size(); ++step) {
        const std::size_t before = Frames(m_sim).size();
        clock->Advance(500ms);
        (void)QTest::qWaitFor([&] { return Frames(m_sim).size() > before; }, 200);
    }
    clock->Advance(500ms);
    QTest::qWait(20);
    EXPECT_EQ(Frames(m_sim), all);

    // Off again sends nothing.
    m_sim.ClearRequests();
    m_frame->OnSyncToScreenWall();
    EXPECT_EQ(GetRecordCardCtrl()->GetWallCommandsAllowed(), 0);
    clock->Advance(2s);
    QTest::qWait(20);
    EXPECT_TRUE(Frames(m_sim).empty());
    SetClock(previous);
}

TEST_F(PreviewFrameTest, TenPreviewTogglesLeaveOneTargetPerShownSink) {
    LoadWindows(0, {1, 1, 1, 1, 0, 0, 0, 959, 539, 1, 2, 2, 2, 0, 960, 0, 1919, 539});
    for (int round = 0; round < 10; ++round) {
        Preview();
        if (round % 2 == 0) {
            ASSERT_TRUE(previewing()) << round;
            ASSERT_TRUE(QTest::qWaitFor([&] { return live(1)->IsAttached() && live(2)->IsAttached(); }, 3000))
                << round;
            QApplication::processEvents();
            // The quad window's four strips and the other window's picture, once each.
            EXPECT_EQ(live(2)->Registered().size(), 4u);
            EXPECT_EQ(DisplayTargetCount(0), 5u) << round;
        } else {
            EXPECT_FALSE(previewing()) << round;
            EXPECT_TRUE(m_frame->GetPreviewPane()->isHidden());
        }
    }
    // Closing every preview gives the pictures back and ends the pane.
    Preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DisplayTargetCount(0) == 5u; }, 3000));
    m_frame->CloseAllPreviews();
    EXPECT_EQ(DisplayTargetCount(0), 0u);
    EXPECT_EQ(m_frame->GetPreviewPane(), nullptr);
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_EQ(m_frame->GetGridView()->Page().GetWindowCount(0), 2);
}

TEST_F(PreviewFrameTest, AModeSwitchStopsThePreviewAndHidesTheLivePictures) {
    LoadWindows(0, {1, 1, 1, 1, 0, 0, 0, 959, 539});
    m_frame->show();
    Preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live(1)->IsAttached(); }, 3000));
    live(1)->Widget()->show(); // as a paint over the wall's screens places it
    ASSERT_TRUE(live(1)->Widget()->isVisible());
    m_frame->OnSwitchMode();
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_FALSE(live(1)->Widget()->isVisible());
    EXPECT_TRUE(m_frame->GetPreviewPane()->isHidden());
}

TEST_F(PreviewFrameTest, ClearedFlagsReRegisterAShownPortTooltipAndTheRebuildMakesTheTooltipsAnew) {
    m_frame->show();
    Preview();
    ASSERT_TRUE(previewing());
    auto* tree = qobject_cast<CKDTreeCtrl*>(m_frame->GetSourceTree());
    ASSERT_TRUE(tree);
    ASSERT_FALSE(tree->GetInputTooltips().empty());
    CPortHelpText* tip = tree->GetInputTooltips()[0]; // source 1, whole on card 0
    tip->show();
    tip->ShowPreview();
    ASSERT_EQ(tip->GetTargetCount(), 1);
    ASSERT_EQ(DisplayTargetCount(2), 0u);
    // The source's picture is now on another card: cleared flags register the tooltip there.
    GetInputManager()->SetPreviewIndex(1, 2);
    m_frame->ClearPreviewFlags();
    EXPECT_EQ(tip->GetTargetCount(), 1);
    EXPECT_EQ(DisplayTargetCount(2), 1u);

    const QPointer<CPortHelpText> old(tip);
    m_frame->OnRebuildVideoWindows();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(tree->GetInputTooltips().size(), static_cast<std::size_t>(m_frame->GetSourceItemCount()));
    EXPECT_EQ(DisplayTargetCount(2), 0u);
}

TEST_F(PreviewFrameTest, ClearedFlagsAndRebuiltVideoWindowsAttachAnewOnce) {
    LoadWindows(0, {1, 1, 1, 1, 0, 0, 0, 959, 539, 1, 2, 2, 2, 0, 960, 0, 1919, 539});
    Preview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DisplayTargetCount(0) == 5u; }, 3000));
    m_frame->ClearPreviewFlags();
    EXPECT_EQ(DisplayTargetCount(0), 0u);
    m_frame->OnAttachWallWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DisplayTargetCount(0) == 5u; }, 3000));

    // The card settings' Setup hands a wall's pictures back and leaves fresh video windows.
    CVideoBackgroundWnd* before = live(1)->Widget();
    m_frame->GetGridView()->Page().DetachPreviewCards(0);
    EXPECT_EQ(DisplayTargetCount(0), 0u);
    EXPECT_NE(live(1)->Widget(), before);
    EXPECT_FALSE(live(1)->Widget()->HasTooltip());
    m_frame->OnAttachWallWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DisplayTargetCount(0) == 5u; }, 3000));

    EXPECT_EQ(m_frame->OnRebuildVideoWindows(), 0);
    EXPECT_EQ(DisplayTargetCount(0), 0u);
    EXPECT_EQ(m_frame->GetPreviewPane(), nullptr);
    EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewIdle);
    EXPECT_FALSE(live(1)->IsAttached());
}

// The preview and echo commands on the program's GUI thread against the one-card device answering late or
// not at all: the window keeps working while the cards' layout is read, and what starts follows the answer.
class PreviewAsyncTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        SetUpOneCardDevice(m_chassis, [this] { Connect(m_sim); });
        m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
        m_sim.ClearRequests();
    }
    void TearDown() override {
        m_frame.reset();
        TearDownOneCardDevice();
        AsyncAnswerTest::TearDown();
    }

    std::size_t sent(const std::string& code) const { return test::SimFrames(m_sim, code).size(); }
    bool previewing() const { return GetRecordCardCtrl()->GetPreviewMode() == kPreviewSignals; }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(PreviewAsyncTest, ThePreviewStartsOnceTheDeviceToldTheCardsLayout) {
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Start(m_sim, answer, "GMNN");
        // The case before closed the previews and with them the streams; no stream server runs here, and a
        // failed stream would be told late, in the middle of this case.
        GetRecordCardCtrl()->SetStreamsStarted(1);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_frame->OnPreview(); }));
        SecondClickIsTaken();
        EXPECT_EQ(m_frame->GetPreviewPane(), nullptr) << "no pane before the device answered";
        // The command again meanwhile starts nothing more.
        m_frame->OnPreview();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(sent("GMNN"), 1U);
        if (answer == Answer::Silent) {
            // No card count: no preview, told as before.
            EXPECT_EQ(m_frame->GetPreviewPane(), nullptr);
            EXPECT_FALSE(previewing());
            ASSERT_FALSE(m_notifier->Messages().empty());
            EXPECT_EQ(m_notifier->Messages().back().text, "No preview cards!");
        } else {
            ASSERT_NE(m_frame->GetPreviewPane(), nullptr);
            EXPECT_FALSE(m_frame->GetPreviewPane()->isHidden());
            EXPECT_TRUE(previewing());
            EXPECT_EQ(sent("SMNM"), 1U);
            EXPECT_EQ(GetInputManager()->GetPreviewAreaCount(2), 4);
            EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{});
        }
        m_frame->CloseAllPreviews();
    }
}

TEST_F(PreviewAsyncTest, EchoStartsOnceTheDeviceToldTheLayoutAndTheEchoArea) {
    tagSpliceModel layout;
    layout.nHorzScreens = 1;
    layout.nVertScreens = 1;
    layout.nTotalWidth = 1920;
    layout.nTotalHeight = 1080;
    m_frame->GetWallView().BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}}, layout,
                                            0);
    m_frame->resize(1400, 1000);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    const std::vector<std::int32_t> windows{1, 1, 1, 1, 0, 0, 0, 959, 539};
    std::async(std::launch::async, [&] { m_frame->GetWallView().LoadWindowList(windows, 0); }).get();
    m_frame->GetGridView()->SyncFromModel();
    m_chassis.Preview().Edit([](SimPreviewData& d) { d.echo[1] = {0, 0, 960, 540}; });
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Relink(m_sim);
        // The sources on the card, as a preview left them.
        ASSERT_EQ(test::BuildCardLayoutOffTheGuiThread(kPreviewSignals), 1);
        m_sim.ClearRequests();
        Fault(m_sim, answer, "GMNN");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_frame->OnEcho(); }));
        SecondClickIsTaken();
        EXPECT_EQ(m_frame->GetEchoWindow(), nullptr) << "no echo before the device answered";
        m_frame->OnEcho();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_EQ(sent("GMNN"), 1U);
        // An unanswered count reads as no card, which lays nothing out: the echo starts, as it always did,
        // over the whole wall, since the ended link gave no echo area.
        ASSERT_NE(m_frame->GetEchoWindow(), nullptr);
        EXPECT_EQ(GetRecordCardCtrl()->GetPreviewMode(), kPreviewWallEcho);
        EXPECT_EQ(sent("GMNR"), answer == Answer::Silent ? 0U : 1U);
        EXPECT_EQ(GetRecordCardCtrl()->EchoArea(), answer == Answer::Silent
                                                       ? (std::array<std::int32_t, 4>{})
                                                       : (std::array<std::int32_t, 4>{0, 0, 960, 540}));
        m_frame->OnEcho();
        EXPECT_EQ(m_frame->GetEchoWindow(), nullptr);
    }
}

TEST_F(PreviewAsyncTest, ALayoutAnsweredAfterTheWindowClosedOrEveryPreviewEndedStartsNothing) {
    for (const bool destroyFrame : {false, true}) {
        SCOPED_TRACE(destroyFrame ? "window gone" : "every preview closed");
        Relink(m_sim);
        Fault(m_sim, Answer::Late, "GMNN");
        m_frame->OnPreview();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GMNN") == 1; }, 2000));
        if (destroyFrame) {
            m_frame.reset();
        } else {
            m_frame->CloseAllPreviews();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
        EXPECT_FALSE(previewing());
        if (!destroyFrame) {
            EXPECT_EQ(m_frame->GetPreviewPane(), nullptr);
            // The command works again once the read that was dropped has ended.
            m_sim.ClearRequests();
            m_frame->OnPreview();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
            EXPECT_TRUE(previewing());
            m_frame->CloseAllPreviews();
        }
    }
}

} // namespace
} // namespace quorlen
