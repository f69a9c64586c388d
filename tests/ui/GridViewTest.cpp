// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include "DeviceUiTest.h"
#include "TwoByTwoWallTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "platform/Clock.h"
#include "platform/FileReplace.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/GlobalManager.h"
#include "shell/PortDrag.h"
#include "shell/PortTreeView.h"
#include "shell/Singletons.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/DrawScreenObj.h"
#include "wall/WallViewModel.h"
#include "wall/WindowSnap.h"
#include "wall/ui/DlgActiveAreaSet.h"
#include "wall/ui/DlgWndSnapSet.h"
#include "wall/ui/GridView.h"
#include "wall/ui/WndProperty.h"
#include "widgets/CommandRegistry.h"
#include "widgets/IconListBox.h"
#include "widgets/NumberEdit.h"
#include <QComboBox>
#include <QSignalSpy>

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// The real canvas on a 2 x 2 wall of 1024 x 768 screens, shown at half size, against the simulator.
class GridViewTest : public test::TwoByTwoWallTest<test::DeviceUiTest> {
protected:
    void SetUp() override {
        TwoByTwoWallTest::SetUp();
        // 2048 x 1536 is the whole 2 x 2 wall: two 1024 x 768 screens across and two down. Every
        // wall point the tests use through client() lies inside this extent.
        m_layout.nTotalWidth = 2048;
        m_layout.nTotalHeight = 1536;
        // SetClock hands back the clock it replaces, which TearDown puts back. From here on, time
        // in the program only moves when a test calls m_clock->Advance.
        m_previousClock = SetClock(m_clock);
        BuildWall();
        ASSERT_NO_FATAL_FAILURE(ShowCanvasAtHalfSize());
        m_view->Page().SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
        // Drops every frame the setup itself caused, so Frames(m_sim) in a test holds only what
        // that test sent.
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // Tear-down runs in the reverse order of SetUp: the view goes first, then the previous
        // clock comes back, then the base fixture tears down the wall.
        m_view.reset();
        SetClock(m_previousClock);
        TwoByTwoWallTest::TearDown();
    }

    // In the program the scene refresh's worker takes a window list in, reading each window's cut.
    static void loadWindows(WallViewModel& model, const std::vector<std::int32_t>& values, int wall) {
        // get() blocks until the load returns, so the call is synchronous for the test while
        // LoadWindowList still runs off the GUI thread. Capturing by reference is sound only
        // because of that wait.
        std::async(std::launch::async, [&] { model.LoadWindowList(values, wall); }).get();
    }

    // Every command queued on the link's calls has had its answer.
    static bool sent() {
        // Spins the event loop for up to 10 s until the link has no call outstanding. A timeout
        // returns false, so ASSERT_TRUE(sent()) fails instead of comparing frames that are not all
        // in.
        return QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000);
    }

    // Client point of a wall point.
    QPoint client(int x, int y) const {
        // The canvas rect is in content coordinates and the wall is drawn at half size, so wall
        // coordinates are halved onto it.
        const tagPortRect c = m_view->GetCanvasRect();
        // Example: wall (1000, 800) becomes (left + 500, top + 400), minus the scroll offset to
        // land in viewport coordinates. Callers that need content coordinates, such as
        // CreateContextMenu, add ScrollPosition back.
        return QPoint(c.left + x / 2, c.top + y / 2) - m_view->ScrollPosition();
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers) {
        // One vertical wheel step at viewport (100, 100). A delta of 120 is one notch; with Ctrl
        // held, the canvas zooms by a factor of 1.1 per notch, as the zoom test checks.
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view->viewport(), &event);
    }

    void drop(const QString& file) {
        // The events only point at the mime data and do not take it over. It is deleted by hand
        // once both events have been delivered.
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(file)});
        // Sends the enter and then the drop, as a drag does. Unlike dropPort, the enter's
        // acceptance is not checked here, so the drop is always sent.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(m_view->viewport(), &enter);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(m_view->viewport(), &event);
        delete mime;
    }

    // Drops a dragged port's data at a client point, as Qt hands the end of a drag to its target.
    bool dropPort(const std::string& data, const QPoint& at) {
        // On the stack, so it outlives both events sent in this call.
        QMimeData mime;
        mime.setData(kPortMimeType, QByteArray::fromStdString(data));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(m_view->viewport(), &enter);
        // Qt delivers a drop only to a target that accepted the drag enter, so a refused enter
        // ends here without a drop event.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(m_view->viewport(), &event);
        // True only when the canvas accepted both the enter and the drop.
        return event.isAccepted();
    }

    // Shared, because SetClock keeps hold of the clock it is given.
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<Clock> m_previousClock;
};

TEST_F(GridViewTest, TheFirstFitWaitsForTheWallsScreens) {
    // A canvas shown before the start-up load brought any screen.
    WallViewModel model;
    // The model has no screens yet, so there is nothing to fit.
    CGridView view(model, nullptr, CanvasPartsOf(test::Context()));
    view.resize(1200, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Gives the event loop time in which an early fit on the empty model would have changed the
    // zoom.
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 1.0);
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 1;
    layout.nTotalWidth = 3840;
    layout.nTotalHeight = 1080;
    model.BuildWallScreens(
        std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}, {2, 2, 1920, 0, 3839, 1079, 0}}, layout, 0);
    // Once 3840 x 1080 of screens arrive, a viewport about 1200 px wide gives roughly 1160 / 3840,
    // about 0.3, so the zoom must drop below 0.5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetZoom() < 0.5; }, 3000)) << view.GetZoom();
}

TEST_F(GridViewTest, TheDevicesWallScreensFitTheCanvasAgainAfterTheRestoredLayout) {
    // As the main window makes it: wall 0's last tried layout (here the default 4 x 4 screens of
    // 1024 x 768) is there before the canvas, whose first fit is made on it.
    WallViewModel model;
    // The restored layout totals 4096 x 3072. With a viewport of about 1160 x 960 usable pixels,
    // the first fit is min(1160 / 4096, 960 / 3072), about 0.28.
    model.RestoreLastTriedLayout();
    CGridView view(model, nullptr, CanvasPartsOf(test::Context()));
    view.resize(1200, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.GetZoom() < 0.5; }, 3000)) << view.GetZoom();
    const double first = view.GetZoom();

    // The start-up load brings the device's wall 0 on its worker: two screens of 1920 x 1080.
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 1;
    layout.nTotalWidth = 3840;
    layout.nTotalHeight = 1080;
    // The load runs on its own thread, as the start-up load does. join() makes sure all four calls
    // finished before the expected zoom is worked out.
    std::thread load([&] {
        model.ReleaseMainWall();
        model.SetWallLayout(0, layout);
        model.ApplyMainLayout(layout);
        model.ApplyMainScreens(
            std::vector<tagScreenInfo>{{1, 1, 0, 0, 1919, 1079, 0}, {2, 2, 1920, 0, 3839, 1079, 0}});
    });
    load.join();
    // The same fit rule the canvas uses: 40 px off each side of the viewport, then the tighter of
    // the two ratios. Here the width wins: about 1160 / 3840 = 0.30 against 960 / 1080 = 0.89.
    const double fitted =
        std::min((view.viewport()->width() - 40) / 3840.0, (view.viewport()->height() - 40) / 1080.0);
    // If both fits came out equal, the wait below would pass without any refit having happened.
    ASSERT_NE(fitted, first);
    // Exact equality, so the canvas must arrive at the very value this formula gives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetZoom() == fitted; }, 3000)) << view.GetZoom();
    const tagPortRect canvas = view.GetCanvasRect();
    // The canvas width is the wall width times the zoom, truncated to an int.
    EXPECT_EQ(canvas.right - canvas.left, static_cast<int>(3840 * fitted));
}

TEST_F(GridViewTest, CtrlWheelZoomsWithinItsBoundsAndFittingAnEmptyWallGivesOne) {
    m_view->SetZoom(1.0);
    // 1.0 is the upper bound: zooming in from it leaves the zoom unchanged.
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 1.0);
    wheel(-120, Qt::ControlModifier);
    // Zooming out divides by 1.1 per notch.
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 1.0 / 1.1);
    m_view->SetZoom(0.05);
    wheel(-120, Qt::ControlModifier);
    // 0.05 is the lower bound: zooming out from it leaves the zoom unchanged.
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.05);
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.05 * 1.1);
    // The view's zoom is mirrored into the model.
    EXPECT_DOUBLE_EQ(m_model.GetZoomFactor(), 0.05 * 1.1);

    m_model.SetCurrentWall(3); // no screens
    m_view->ZoomToFit();
    // Fitting a wall whose layout is 0 wide yields a zoom of 1.0.
    EXPECT_DOUBLE_EQ(m_view->GetZoom(), 1.0);
    EXPECT_EQ(m_model.GetWallLayout(3).nTotalWidth, 0);
}

TEST_F(GridViewTest, ABandDrawnThroughTheWindowSystemLeavesNoMouseGrabBehind) {
    // Through the window, as a real pointer arrives: a grab held by the wrong widget would swallow the
    // release and every later click of the program.
    // Events sent through the window run the event loop, so the canvas's first fit comes now: let it
    // pass and go back to half size before drawing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->GetZoom() != 0.5; }, 3000));
    m_view->SetZoom(0.5);
    // The band opens a window of the selected source, which is why 5 appears in the OPEN frame.
    m_view->Page().SetSelectedSource(5);
    QWindow* window = m_view->window()->windowHandle();
    ASSERT_TRUE(window);
    // Events sent to a QWindow use window coordinates, so viewport points are mapped up to the
    // top-level widget.
    const auto at = [&](int x, int y) { return m_view->viewport()->mapTo(m_view->window(), client(x, y)); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(200, 200));
    // The program clock only moves by hand, so 100 ms is added between press and move, as in the
    // other band and drag tests.
    m_clock->Advance(100ms);
    QTest::mouseMove(window, at(1000, 800));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(1000, 800));
    // A grab left over after the release would keep every later mouse event away from the rest of
    // the program.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_TRUE(sent());
    // The band from wall (200, 200) to (1000, 800) goes out with its last pixel, 999, 799. The
    // model keeps the exclusive corner, 1000, 800.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<OPEN,1A,5,0,200,200,999,799>"}));
}

TEST_F(GridViewTest, AMouseBandOpensOneWindowThatTheWallStateTakes) {
    m_view->Page().SetSelectedSource(5);
    QWidget* port = m_view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, client(200, 200));
    m_clock->Advance(100ms);
    QTest::mouseMove(port, client(1000, 800));
    QTest::mouseRelease(port, Qt::LeftButton, {}, client(1000, 800));
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<OPEN,1A,5,0,200,200,999,799>"}));
    ASSERT_EQ(m_model.GetWindowCount(0), 1);
    EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{200, 200, 1000, 800}));

    // The window's menu closes it through the one command dispatch.
    m_sim.ClearRequests();
    // CreateContextMenu takes content coordinates, hence the scroll offset is added back.
    std::unique_ptr<QMenu> menu(m_view->CreateContextMenu(client(500, 500) + m_view->ScrollPosition()));
    ASSERT_TRUE(menu);
    // Queued so the choice runs inside exec()'s own event loop. Otherwise exec() would block
    // before anything could be chosen.
    QMetaObject::invokeMethod(
        menu.get(), [&] { test::ChooseMenuEntry(menu.get(), cmd::kCloseWindow); }, Qt::QueuedConnection);
    menu->exec();
    ASSERT_TRUE(sent());
    // Closing the window sends one SHUT for window 1A, and the model's window count falls back to
    // 0.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SHUT,1A>"}));
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
}

TEST_F(GridViewTest, AWindowListOfTheSingleValueZeroEmptiesThatWall) {
    // Loads two windows onto wall 0, so the empty list below has something to clear.
    loadWindows(m_model,
                std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 499, 399, 1, 2, 3, 2, 0, 600, 0, 999, 399}, 0);
    m_view->SyncFromModel();
    ASSERT_EQ(m_view->Page().GetWindowCount(0), 2);
    // A list holding only 0 clears both the page and the model.
    m_view->ReplaceWallWindows({0}, 0);
    EXPECT_EQ(m_view->Page().GetWindowCount(0), 0);
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
}

TEST_F(GridViewTest, TheCanvasPaintsScreensAndWindowsWhereThePageHasThem) {
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 100, 100, 999, 699}, 0);
    m_view->SyncFromModel();
    const QImage image = m_view->viewport()->grab().toImage();
    // Setting this environment variable saves the grabbed picture to the named file, so it can be
    // looked at by eye.
    if (const char* out = std::getenv("QUORLEN_GRAB")) {
        image.save(QString::fromLocal8Bit(out));
    }
    const QColor background(235, 240, 235);
    // (5, 5) is in the viewport margin, outside the canvas, where only the background shows.
    EXPECT_EQ(image.pixelColor(5, 5), background);
    EXPECT_NE(image.pixelColor(client(1500, 1200)), background); // a screen
    const QColor window = image.pixelColor(client(500, 500));
    EXPECT_NE(window, background);
    // A window point must differ both from the background and from a bare screen at wall (1500,
    // 1200).
    EXPECT_NE(window, image.pixelColor(client(1500, 1200)));
}

// The canvas as shown: every window with its title buttons and five information lines, and a locked
// window under its green veil.
TEST_F(GridViewTest, TheRunningCanvasShowsTitleButtonsInformationLinesAndTheLockVeil) {
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 100, 100, 999, 699}, 0);
    m_view->SyncFromModel();
    const QImage shown = m_view->viewport()->grab().toImage();
    const CDrawWndObj* w = m_view->Page().GetWindowAt(0, 0);
    const QPoint scroll = m_view->ScrollPosition();
    // The packed colour keeps red in the low byte, green in the next and blue in bits 16 to 23,
    // and is unpacked that way.
    const std::uint32_t rgb = CDrawWndPage::SourceColour(5);
    const QColor body(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    // Wall (800, 600) lies inside the window, away from its title bar and information lines, so
    // only the plain body colour shows there.
    EXPECT_EQ(shown.pixelColor(client(800, 600)), body);
    // A plain title bar is one colour along a row; a button image is not.
    for (const int zone : {kZoneClose, kZoneRestore, kZoneMaximize, kZoneFit}) {
        SCOPED_TRACE(zone);
        // Button rects are in content coordinates, so the scroll offset is taken off when reading
        // pixels. An empty default rect would mean the window has no such button.
        const tagPortRect b = w->GetButtonRect(zone);
        ASSERT_FALSE(b == tagPortRect{});
        std::set<QRgb> colours;
        for (int y = b.top; y < b.bottom; ++y) {
            for (int x = b.left; x < b.right; ++x) {
                colours.insert(shown.pixel(QPoint(x, y) - scroll));
            }
        }
        // A plain fill gives one colour and a fill with an edge at most two. More than two means
        // an image was drawn there.
        EXPECT_GT(colours.size(), 2u);
    }
    // Each information line writes over the window's colour.
    const tagPortRect title = w->GetTitleRect();
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        int written = 0;
        // Line k covers the 12 rows from title.top + 1 + 16k to title.top + 12 + 16k, over 118
        // columns; for k = 1 that is rows top + 17 to top + 28. More than 20 pixels off the body
        // colour count as text.
        for (int y = title.top + 1 + 16 * k; y < title.top + 13 + 16 * k; ++y) {
            for (int x = title.left + 2; x < title.left + 120; ++x) {
                written += shown.pixelColor(QPoint(x, y) - scroll) != body ? 1 : 0;
            }
        }
        EXPECT_GT(written, 20);
    }

    // Locked: the body at alpha 100 over the screen, then ARGB(100, 110, 135, 90) over both.
    m_view->LockWallWindows(0, true);
    const QColor veiled = m_view->viewport()->grab().toImage().pixelColor(client(800, 600));
    const auto over = [](int top, int alpha, int under) {
        // Integer alpha blend of one channel. Example: over(110, 90, 139) = (9900 + 22935) / 255 =
        // 128.
        return (top * alpha + under * (255 - alpha)) / 255;
    };
    // The screen beneath, where no window covers it.
    const QColor screen = shown.pixelColor(client(50, 740));
    // The inner blend lays the body at alpha 100 over the screen; the outer one lays the veil over
    // that. For a body red of 200 on a screen red of 100, the inner value is 139 and the outer one
    // 128. The tolerance of 3 covers rounding.
    const int expected[] = {over(110, 90, over(body.red(), 100, screen.red())),
                            over(135, 90, over(body.green(), 100, screen.green())),
                            over(90, 90, over(body.blue(), 100, screen.blue()))};
    EXPECT_NEAR(veiled.red(), expected[0], 3);
    EXPECT_NEAR(veiled.green(), expected[1], 3);
    EXPECT_NEAR(veiled.blue(), expected[2], 3);
}

// A drag repaints only where the window was and where it is, with whatever lies there; what the window
// shows afterwards (its backing store) is what a full repaint draws, pixel for pixel.
TEST_F(GridViewTest, ADragRepaintsWhereTheWindowWasAndIsAndLeavesTheCanvasAsAFullRepaintWould) {
    // The first fit comes with the event loop: let it pass before anything is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->GetZoom() != 0.5; }, 3000));
    m_view->SetZoom(0.5);
    // The dragged window lies beneath a second one; a third, locked, lies apart on the right.
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 100,  100,  999,  699, //
                                                   1, 2, 6, 2, 0, 700,  400,  1399, 999, //
                                                   1, 3, 7, 3, 0, 1600, 1000, 2047, 1535},
                0);
    m_view->SyncFromModel();
    // The locked window sits apart from the drag path. The loop checks that the drag never
    // repaints its centre.
    m_view->Page().FindWindowById(3, 0)->SetLocked(true);
    QWidget* port = m_view->viewport();
    // Paints at once, so the backing store is current before the first comparison.
    port->repaint();

    // The window's backing store where the viewport lies, next to a fresh full repaint of the viewport.
    const auto shown = [&] {
        // Flushes pending paint events so the grab sees what was last drawn.
        QApplication::processEvents();
        const QPoint at = port->mapTo(m_view.get(), QPoint(0, 0));
        // Reads the window's pixels back from the screen at the viewport's offset, that is, what
        // is actually shown. full() instead renders the viewport afresh. Both are converted to
        // RGB32 so that == compares pixels, not formats.
        return m_view->windowHandle()
            ->screen()
            ->grabWindow(m_view->winId(), at.x(), at.y(), port->width(), port->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto full = [&] { return port->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Guards that the read-back covers exactly the viewport, so the image comparison below means
    // something.
    ASSERT_EQ(shown().size(), port->size());
    ASSERT_EQ(shown(), full());

    struct Painted : QObject {
        QRegion region;
        // Collects the region of every paint event the viewport gets. It returns false, so
        // painting still goes on as usual.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                region += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } painted;
    port->installEventFilter(&painted);
    const auto clientRect = [&](int id) {
        const tagPortRect r = m_view->Page().FindWindowById(id, 0)->GetViewRect();
        // View rects have an exclusive right and bottom; the QRect corner form is inclusive, hence
        // the -1.
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))
            .translated(-m_view->ScrollPosition());
    };
    const QRect before = clientRect(1);
    QPoint at = before.center();
    // Pressing in the middle of window 1's body starts dragging that window.
    QTest::mousePress(port, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    m_clock->Advance(100ms);
    // Small steps, then one jump that leaves the old place far behind, and back over the other window.
    for (const QPoint step : {QPoint(7, 3), QPoint(-2, 11), QPoint(260, 180), QPoint(-120, -60)}) {
        SCOPED_TRACE(step.x());
        // Cleared per step, so only the paints caused by this one move are counted.
        painted.region = {};
        const QRect was = clientRect(1);
        at += step;
        QTest::mouseMove(port, at);
        // shown() processes events, so this move's paints are already in painted.region when the
        // checks run.
        const QImage afterMove = shown();
        const QRect is = clientRect(1);
        ASSERT_NE(is, was);
        EXPECT_TRUE((QRegion(was) - painted.region).isEmpty());
        EXPECT_TRUE((QRegion(is) - painted.region).isEmpty());
        EXPECT_FALSE(painted.region.contains(clientRect(3).center()));
        EXPECT_EQ(afterMove, full());
    }
    // The filter is removed before the release, so the repaints that follow the device's answers
    // are not collected.
    port->removeEventFilter(&painted);
    QTest::mouseRelease(port, Qt::LeftButton, {}, at);
    ASSERT_TRUE(sent());
    // The answers' repaint comes through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == full(); }, 2000));
}

TEST_F(GridViewTest, InMatrixModeTheCanvasIsAGradientFromTopLeftToBottomRight) {
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 100, 100, 999, 699}, 0);
    // Mode 1 is the matrix view, in which the whole viewport shows the gradient.
    m_model.SetViewMode(1);
    const QImage image = m_view->viewport()->grab().toImage();
    const QColor first = image.pixelColor(0, 0);
    const QColor last = image.pixelColor(image.width() - 1, image.height() - 1);
    // The top-left pixel must be about (120, 150, 223) and the bottom-right one about (180, 245,
    // 255), each within 2.
    EXPECT_NEAR(first.red(), 120, 2);
    EXPECT_NEAR(first.green(), 150, 2);
    EXPECT_NEAR(first.blue(), 223, 2);
    EXPECT_NEAR(last.red(), 180, 2);
    EXPECT_NEAR(last.green(), 245, 2);
    EXPECT_NEAR(last.blue(), 255, 2);
    // No screen or window shows through.
    const QColor middle = image.pixelColor(client(500, 500));
    // A screen or window colour in the middle would break these gradient checks.
    EXPECT_GT(middle.blue(), middle.red());
    EXPECT_GT(middle.green(), 150);
    // Puts the model back into mode 2 at the end.
    m_model.SetViewMode(2);
}

TEST_F(GridViewTest, DroppedScrFilesLoadByTheirLastExtensionOnly) {
    const std::filesystem::path folder = ConfigFolder();
    const QString bak = QString::fromStdString((folder / "plan.scr.bak").string());
    const QString scrx = QString::fromStdString((folder / "wall.scrx").string());
    // Both files get the same content, so only the file name decides whether a load happens.
    ASSERT_TRUE(ReplaceFileBytes(bak.toStdString(), std::string("00FFFFFFFF00") + '\0'));
    ASSERT_TRUE(ReplaceFileBytes(scrx.toStdString(), std::string("00FFFFFFFF00") + '\0'));
    drop(bak);
    // Checked at once, without waiting for the link: a load would have queued frames by now.
    EXPECT_TRUE(Frames(m_sim).empty());
    drop(scrx);
    ASSERT_TRUE(sent());
    // Loading the .scrx file first closes wall A's windows, then reports the load.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SHUT,0A>"}));
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Scene file loaded!"}));
}

TEST_F(GridViewTest, ADroppedPortIsReadFromTheDragsDataAndLandsWhereItWasDropped) {
    QSignalSpy outputs(m_view.get(), &CGridView::outputDropped);
    // Data that names no port is refused and changes nothing.
    for (const char* bad : {"", "5", "2,5", "0,-3", "0,5x", "x,5"}) {
        SCOPED_TRACE(bad);
        dropPort(bad, client(300, 300));
        EXPECT_EQ(m_model.GetWindowCount(0), 0);
    }
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(outputs.count(), 0);

    // An output goes to the screen under the drop point.
    EXPECT_TRUE(dropPort(EncodePortDrag({PortDrag::kOutput, 3}), client(1500, 1000)));
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SOPS,4A,3,1024,768,2047,1535>"}));
    ASSERT_EQ(outputs.count(), 1);
    EXPECT_EQ(outputs.at(0).at(0).toInt(), 3);

    // A source opens a window on the screen under the drop point.
    EXPECT_TRUE(dropPort(EncodePortDrag({PortDrag::kSource, 5}), client(1500, 1000)));
    ASSERT_EQ(m_model.GetWindowCount(0), 1);
    EXPECT_EQ(m_view->Page().GetWindowAt(0, 0)->GetSource(), 5);
    // On the wall, in device pixels: the screen at (1024, 768).
    const tagPortRect rect = m_view->Page().GetWindowAt(0, 0)->GetWndRect();
    EXPECT_GE(rect.left, 1024);
    EXPECT_GE(rect.top, 768);
}

TEST_F(GridViewTest, ASceneUserGetsADisabledCanvasThatChangesNothing) {
    tagUserData sceneUser;
    sceneUser.level = kLevelSceneUser;
    SetCurrentUser(sceneUser);
    m_view->SyncFromModel();
    EXPECT_FALSE(m_view->isEnabled());
    m_view->Page().SetSelectedSource(5);
    // These calls go straight to the view, past the disabled widget, so the methods themselves
    // must refuse a scene user.
    m_view->DropSource(5, client(300, 300));
    m_view->SourceToSelectedWindow(5);
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(GridViewTest, TheCanvasEditsTheModelsOnePageAndSeesOtherChangesAtOnce) {
    // The view's page and the model's page are the same object, compared by address.
    EXPECT_EQ(&m_view->Page(), &m_model.WithPage([](CDrawWndPage& page) -> CDrawWndPage& { return page; }));
    // A load the frame makes is under the pointer straight away; so is a close made elsewhere.
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 999, 799}, 0);
    // Point (500, 500) lies inside the loaded window, so a menu comes back.
    std::unique_ptr<QMenu> menu(m_view->CreateContextMenu(client(500, 500) + m_view->ScrollPosition()));
    EXPECT_TRUE(menu);
    m_model.RemoveAllWindows(0);
    // With the window gone, the same point gets the screen's menu, whose first entry is "Set
    // active area".
    menu.reset(m_view->CreateContextMenu(client(500, 500) + m_view->ScrollPosition()));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(test::ChooseMenuEntry(menu.get(), 0).contains("Set active area")); // the screen's menu

    // A worker's load reaches the picture through the model's notice, without a look of our own.
    const QColor screen = m_view->viewport()->grab().toImage().pixelColor(client(500, 500));
    std::thread worker([&] {
        m_model.LoadWindowList(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 999, 799}, 0);
    });
    worker.join();
    // No SyncFromModel here: only the model's own notice can bring the change to the picture.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_view->viewport()->grab().toImage().pixelColor(client(500, 500)) != screen; }, 2000));
}

TEST_F(GridViewTest, ArrowKeysNudgeTheSelectedWindowAndShiftNeverShrinksBelowTwenty) {
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 100, 100, 119, 399}, 0);
    m_sim.ClearRequests();
    // A plain arrow moves the window by one pixel, as the MOVE frame shows: left 100 becomes 101,
    // right 119 becomes 120.
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    // Shift+Down grows the bottom by one: last row 399 becomes 400.
    QTest::keyClick(m_view.get(), Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Left would leave 19 px from 101 to 119, so no frame is sent.
    QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::ShiftModifier); // 20 wide: refused
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<MOVE,1A,5,0,101,100,120,399>", "<SIZE,1A,5,0,101,100,120,400>"}));
    // The model keeps exclusive corners: 101..121 is 20 wide and 100..401 is 301 tall.
    EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{101, 100, 121, 401}));
}

TEST_F(GridViewTest, TheScreenMenuSetsThroughTheFrameDialogAndResetsTheArea) {
    std::vector<int> ran;
    // The runner records command ids instead of running them. This shows the menu entry goes
    // through the frame's command, not a dialog of its own.
    m_view->SetCommandRunner([&](int id) { ran.push_back(id); });
    std::unique_ptr<QMenu> menu(m_view->CreateContextMenu(client(1500, 1200) + m_view->ScrollPosition()));
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(
        menu.get(), [&] { test::ChooseMenuEntry(menu.get(), kScreenMenuSetActiveArea); },
        Qt::QueuedConnection);
    menu->exec();
    EXPECT_EQ(ran, (std::vector<int>{cmd::kSetActiveArea}));

    WallActiveArea area;
    area.enabled = true;
    area.device = {0, 0, 1024, 768};
    // An enabled area over the first screen, which the reset below clears.
    m_model.SetActiveArea(0, area);
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
    m_sim.ClearRequests();
    m_view->RunCommand(kScreenMenuResetActiveArea);
    ASSERT_TRUE(sent());
    // The notice arrives through the event loop after the frames, so it is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_notifier->Texts().empty(); }, 2000));
    // The SACT with -1, -1 corners turns the area off. Two SHUTs for wall A follow, which empty
    // it.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SACT,1,0,0,-1,-1>", "<SHUT,0A>", "<SHUT,0A>"}));
    EXPECT_FALSE(m_model.IsActiveAreaEnabled(0));
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Set active area finished!"}));

    // A device whose screens follow its layout offers no screen menu.
    GetGlobalManager()->SetDeviceSubType(1);
    EXPECT_EQ(m_view->CreateContextMenu(client(1500, 1200) + m_view->ScrollPosition()), nullptr);
    GetGlobalManager()->SetDeviceSubType(0);
}

TEST_F(GridViewTest, ADoubleClickedOutputGoesToTheSelectedScreenOfTheMainWindowsCanvas) {
    // The fixture's canvas is released before the frame builds its own.
    m_view.reset();
    CMainFrame frame(test::Context(), test::Subsystems());
    WallViewModel& model = frame.GetWallView();
    tagSpliceModel layout;
    layout.nHorzScreens = 2;
    layout.nVertScreens = 1;
    model.BuildWallScreens(
        std::vector<tagScreenInfo>{{1, -1, 0, 0, 1919, 1079, 0}, {2, -1, 1920, 0, 3839, 1079, 0}}, layout, 0);
    // Selects screen 2, which the output is sent to.
    model.WithPage([](CDrawWndPage& page) { page.ToggleScreenSelection(page.FindScreenByNumber(2)); });
    m_sim.ClearRequests();
    tagScreenInfo record;
    record.nScreenNo = -1;
    record.nOutputPort = 7;
    // The frame installs this callback on the port tree view.
    ASSERT_TRUE(GetPortTreeView().outputToScreen);
    // The record names no screen (-1), so the output goes to the selected screen 2, 1920..3839,
    // and the model's second screen takes port 7.
    GetPortTreeView().outputToScreen(record);
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SOPS,2A,7,1920,0,3839,1079>"}));
    EXPECT_EQ(model.GetWallScreens(0)[1].outputPort, 7);
}

class ActiveAreaDialogTest : public GridViewTest {
protected:
    void fill(CDlgActiveAreaSet& dialog, const std::array<QString, 4>& values) {
        for (std::size_t i = 0; i < 4; ++i) {
            auto* edit = dialog.findChild<CNumberEdit*>(QStringLiteral("area%1").arg(i));
            // An ASSERT in a void helper only returns from the helper; the test goes on.
            ASSERT_TRUE(edit);
            edit->setText(values[i]);
        }
    }
    // Clicks Apply and lets the device answer what it sent.
    void apply(CDlgActiveAreaSet& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
        ASSERT_TRUE(sent());
    }
};

TEST_F(ActiveAreaDialogTest, ApplySetsTheAreaClosesTheWallTwiceAndReadsItBack) {
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 499, 399}, 0);
    m_view->SyncFromModel();
    m_sim.ClearRequests();
    CDlgActiveAreaSet dialog(*m_view);
    ASSERT_TRUE(sent());
    // Opening the dialog reads the wall's area once with GACT.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<GACT,1>"}));
    m_sim.ClearRequests();
    fill(dialog, {"0", "0", "1536", "1024"});
    apply(dialog);
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SACT,1,0,0,1535,1023>", "<SHUT,0A>", "<SHUT,0A>", "<GACT,1>"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_model.IsActiveAreaEnabled(0));
    EXPECT_EQ(m_model.GetActiveAreaDevice(0), (tagPortRect{0, 0, 1536, 1024}));
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
}

TEST_F(ActiveAreaDialogTest, ApplyOnAnotherWallNamesThatWallInEveryFrameAndLeavesWallAAlone) {
    // Gives wall 2 the same 2 x 2 screens, so an area can be set on it.
    m_model.BuildWallScreens(test::TwoByTwoScreens(), m_layout, 2);
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 499, 399}, 0);
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 3, 1, 0, 0, 0, 499, 399}, 2);
    m_model.SetCurrentWall(2);
    m_view->SyncFromModel();
    m_sim.ClearRequests();
    CDlgActiveAreaSet dialog(*m_view);
    ASSERT_TRUE(sent());
    m_sim.ClearRequests();
    fill(dialog, {"0", "0", "1536", "1024"});
    apply(dialog);
    // The second SHUT is the page closing its own windows after the dialog's.
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SACT,3,0,0,1535,1023>", "<SHUT,0C>", "<SHUT,0C>", "<GACT,3>"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_model.IsActiveAreaEnabled(2));
    EXPECT_EQ(m_model.GetWindowCount(2), 0);
    // Wall 0 keeps its window and its area stays off.
    EXPECT_EQ(m_model.GetWindowCount(0), 1);
    EXPECT_FALSE(m_model.IsActiveAreaEnabled(0));
}

TEST_F(ActiveAreaDialogTest, BadFieldsSendNothingAndARefusalClosesTheWallButKeepsTheArea) {
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 499, 399}, 0);
    m_view->SyncFromModel();
    CDlgActiveAreaSet dialog(*m_view);
    ASSERT_TRUE(sent());
    m_sim.ClearRequests();
    for (const auto& values :
         {std::array<QString, 4>{"0", "0", "0", "100"}, std::array<QString, 4>{"0", "0", "100", "0"},
          std::array<QString, 4>{"2048", "0", "100", "100"}}) {
        fill(dialog, values);
        apply(dialog);
    }
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>(3, "Coordinate Error!")));
    m_notifier->Clear();

    // The device refuses the next SACT.
    m_sim.InjectFault(SimFault::Refuse, "SACT");
    fill(dialog, {"0", "0", "1000", "700"});
    apply(dialog);
    // Even refused, the SACT is followed by both SHUTs, so the wall ends up empty while the area
    // stays off.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SACT,1,0,0,999,699>", "<SHUT,0A>", "<SHUT,0A>"}));
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Low level backup not supportted in current device"}));
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_EQ(m_view->Page().GetWindowCount(0), 0);
    EXPECT_FALSE(m_model.IsActiveAreaEnabled(0));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A failed SACT changes nothing and sends nothing more.
    m_notifier->Clear();
    loadWindows(m_model, std::vector<std::int32_t>{1, 1, 2, 1, 0, 0, 0, 499, 399}, 0);
    m_view->SyncFromModel();
    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::DeviceError, "SACT");
    // Applies the 1000 x 700 fields left over from before.
    apply(dialog);
    // A device error stops after the SACT: no SHUT is sent and the window stays.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SACT,1,0,0,999,699>"}));
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Error in setting active area"}));
    EXPECT_EQ(m_model.GetWindowCount(0), 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

class WindowPropertyTest : public GridViewTest {
protected:
    void SetUp() override {
        GridViewTest::SetUp();
        // One window with source 5 on wall 0. Its entry shows as " 1 - [5.Source[5]]".
        loadWindows(m_model, std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
        m_view->SyncFromModel();
        m_sim.ClearRequests();
    }
    template <class T> T* child(QWidget& dialog, const char* name) {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        // A missing child is reported by its name and comes back null.
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(QWidget& dialog, const char* name) {
        QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
    }
};

TEST_F(WindowPropertyTest, ApplyResizesWithSizeThenCutsAndRefusesATooSmallWidth) {
    CWndProperty dialog(*m_view);
    EXPECT_EQ(child<CIconListBox>(dialog, "windowList")->item(0)->text(), " 1 - [5.Source[5]]");
    // A width of 19 is refused with a notice and nothing is sent.
    child<QLineEdit>(dialog, "geometry2")->setText("19");
    click(dialog, "applyButton");
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Error!Too small window size!"}));
    EXPECT_TRUE(Frames(m_sim).empty());

    child<QLineEdit>(dialog, "geometry2")->setText("300");
    child<QCheckBox>(dialog, "cutEnable")->setChecked(true);
    const std::array<const char*, 4> cut{"5", "6", "100", "80"};
    for (std::size_t i = 0; i < 4; ++i) {
        child<QLineEdit>(dialog, ("cut" + std::to_string(i)).c_str())->setText(cut[i]);
    }
    click(dialog, "applyButton");
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<SIZE,1A,5,0,0,0,299,399>", "<WICT,1A,5,5,6,100,80>"}));
    EXPECT_EQ(m_model.GetWindows(0)[0].rect, (tagPortRect{0, 0, 300, 400}));

    // Clearing "Enable" sends four zeros at once.
    m_sim.ClearRequests();
    // Unchecking the cut sends four zeros at once, without Apply.
    QTest::mouseClick(child<QCheckBox>(dialog, "cutEnable"), Qt::LeftButton);
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<WICT,1A,5,0,0,0,0>"}));
}

TEST_F(WindowPropertyTest, LockingGreysTheGeometryAndSendsNothing) {
    CWndProperty dialog(*m_view);
    click(dialog, "lockButton");
    // Locking only marks the entry and greys the fields; nothing goes to the device.
    EXPECT_EQ(child<CIconListBox>(dialog, "windowList")->item(0)->text(), " 1 - [5.Source[5]]Locked");
    EXPECT_FALSE(child<QLineEdit>(dialog, "geometry0")->isEnabled());
    EXPECT_EQ(child<QPushButton>(dialog, "lockButton")->text(), "Unlock");
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(WindowPropertyTest, AnEmptyWallShowsOneDisabledEntry) {
    m_view->ReplaceWallWindows({0}, 0);
    CWndProperty dialog(*m_view);
    // An empty wall still lists one entry, named "Empty", and Apply is off.
    EXPECT_EQ(child<CIconListBox>(dialog, "windowList")->count(), 1);
    EXPECT_EQ(child<QLineEdit>(dialog, "nameEdit")->text(), "Empty");
    EXPECT_FALSE(child<QPushButton>(dialog, "applyButton")->isEnabled());
}

TEST_F(GridViewTest, TheSnapDialogShows26ForAMissingKeyWhileSnappingUses100AndApplyWritesOneKey) {
    CDlgWndSnapSet dialog;
    auto* distance = dialog.findChild<QLineEdit*>(QStringLiteral("snapDistance"));
    ASSERT_TRUE(distance);
    // With no stored key the dialog shows 26, while ReadSnapDistances falls back to 100.
    EXPECT_EQ(distance->text(), "26");
    EXPECT_EQ(ReadSnapDistances().toWindows, 100);
    // Snap type 1 is the grid-line type: Apply writes only that distance and leaves the other two
    // at 100.
    dialog.findChild<QComboBox*>(QStringLiteral("snapType"))->setCurrentIndex(1);
    distance->setText("40");
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
    const SnapDistances d = ReadSnapDistances();
    EXPECT_EQ(d.toGridLines, 40);
    EXPECT_EQ(d.toWindows, 100);
    EXPECT_EQ(d.toBoth, 100);
}

TEST_F(GridViewTest, TheMainWindowShowsTheCanvasAndItsCommandsReachTheDevice) {
    m_view.reset();
    CMainFrame frame(test::Context(), test::Subsystems());
    auto* canvas = qobject_cast<CGridView*>(frame.GetViewArea()->GetCanvasWidget());
    ASSERT_TRUE(canvas);
    loadWindows(frame.GetWallView(), std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
    canvas->SyncFromModel();
    m_sim.ClearRequests();
    // The clear-windows command sends one SHUT for wall A and empties the model.
    EXPECT_TRUE(frame.Commands().Trigger(cmd::kClearWindows));
    ASSERT_TRUE(sent());
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<SHUT,0A>"}));
    EXPECT_EQ(frame.GetWallView().GetWindowCount(0), 0);
    // Without windows the window commands are off; the grid lines toggle and are stored.
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.Commands().Action(cmd::kCloseWindow)->isEnabled());
    const bool grid = canvas->IsShowGridLines();
    // The grid-line command flips the canvas setting and its checked state together.
    EXPECT_TRUE(frame.Commands().Trigger(cmd::kGridLine));
    EXPECT_EQ(canvas->IsShowGridLines(), !grid);
    EXPECT_EQ(frame.Commands().Action(cmd::kGridLine)->isChecked(), !grid);
}

TEST_F(GridViewTest, ThePropertyDialogOpensFromTheRibbonAndFromTheWindowMenu) {
    m_view.reset();
    CMainFrame frame(test::Context(), test::Subsystems());
    auto* canvas = qobject_cast<CGridView*>(frame.GetViewArea()->GetCanvasWidget());
    ASSERT_TRUE(canvas);
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.Commands().Action(cmd::kWindowProperties)->isEnabled()); // no window yet
    loadWindows(frame.GetWallView(),
                std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399, 1, 2, 6, 2, 0, 1024, 0, 1523, 399},
                0);
    canvas->SyncFromModel();
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.Commands().Action(cmd::kWindowProperties)->isEnabled());

    QStringList shown; // the selected entry of each dialog that opened
    // Records each dialog's selected entry, then rejects it, so the dialog closes.
    test::WhenVisible<CWndProperty> dialogs([&](CWndProperty* dialog) {
        shown << dialog->findChild<CIconListBox*>("windowList")->currentItem()->text();
        dialog->reject();
    });
    // Opened from the ribbon, the dialog selects window 2.
    EXPECT_TRUE(frame.Commands().Trigger(cmd::kWindowProperties));
    // The window menu of the first window selects it, then its "Property" opens the same dialog.
    const tagPortRect first = canvas->Page().GetWindowAt(0, 0)->GetViewRect();
    // GetViewRect is already in content coordinates, which CreateContextMenu takes, so no scroll
    // offset is added.
    std::unique_ptr<QMenu> menu(canvas->CreateContextMenu(
        QPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2 + 4)));
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(
        menu.get(), [&] { test::ChooseMenuEntry(menu.get(), cmd::kWindowProperties); }, Qt::QueuedConnection);
    menu->exec();
    // Waits until both dialogs have opened. The one from the window menu selects window 1.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return dialogs.Count() == 2; }));
    EXPECT_EQ(shown, (QStringList{" 2 - [6.Source[6]]", " 1 - [5.Source[5]]"}));
}

} // namespace
} // namespace quorlen
