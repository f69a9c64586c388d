// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "mainwindow/WallViewSeams.h"
#include "model/LoadTargets.h"
#include "platform/Clock.h"
#include "platform/ModelLockCheck.h"
#include "scenes/SceneLoop.h"
#include "shell/CurrentUser.h"
#include "support/Gate.h"
#include "wall/WallViewModel.h"
#include "wall/ui/DlgActiveAreaSet.h"
#include "wall/ui/GridView.h"
#include "wall/ui/ScreenWallSetDlg.h"
#include "wall/ui/SpliceSettingDlg.h"
#include "wall/ui/WndProperty.h"
#include "widgets/IconListBox.h"
#include "widgets/NumberEdit.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

constexpr int kTourScene = 3;

// The canvas on a 2 x 2 wall at half size while a scene tour recalls wall A from the simulator. The
// process clock stands still, so a silent device keeps the tour's read waiting until the test moves it.
class WallLockUiTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        Connect(m_sim);
        tagUserData admin;
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);
        m_previousClock = SetClock(m_clock);
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        layout.nTotalWidth = 2048;
        layout.nTotalHeight = 1536;
        m_model->BuildWallScreens(std::vector<tagScreenInfo>{{1, 1, 0, 0, 1023, 767, 0},
                                                             {2, 2, 1024, 0, 2047, 767, 0},
                                                             {3, 3, 0, 768, 1023, 1535, 0},
                                                             {4, 4, 1024, 768, 2047, 1535, 0}},
                                  layout, 0);
        m_model->SetZoom(0.5);
        m_model->SetOutputCardTable({{0, {1, 2, 3, 4}, 0}});
        m_view = std::make_unique<CGridView>(*m_model, nullptr, CanvasPartsOf(test::Context()));
        // The tour reaches the canvas as the window hands it over.
        m_seams = std::make_shared<WallViewSeams>(m_model, m_view.get());
        m_loop.SetWallTarget(m_seams);
        m_view->resize(1200, 1000);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->SyncFromModel();
        m_sim.ClearRequests();
    }
    void TearDown() override {
        m_loop.EndThreads();
        m_seams->Detach();
        m_view.reset();
        SetClock(m_previousClock);
        SetCurrentUser(tagUserData{});
        DeviceUiTest::TearDown();
    }

    // A stored scene of wall A with `count` windows side by side, each with a cut.
    void storeTourScene(int count) {
        SimScene scene;
        for (int i = 0; i < count; ++i) {
            SimWindow w;
            w.id = i + 1;
            w.source = "5";
            w.level = i + 1;
            w.left = i * 300;
            w.right = i * 300 + 299;
            w.bottom = 299;
            w.cut = {i, 0, 50, 50};
            scene.windows.push_back(w);
        }
        m_chassis.Scenes().SetScene('A', kTourScene, scene);
    }
    // Twice in the list, so every pass past the five seconds recalls it again.
    void startTour() {
        m_loop.AddItem(kTourScene, 5000, 0);
        m_loop.AddItem(kTourScene, 5000, 0);
        m_loop.Start(false, 0);
    }
    std::size_t received(const std::string& code) const { return test::SimFrames(m_sim, code).size(); }
    // Keeps the events going until `done` holds; false after five seconds.
    static bool waitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            QTest::qWait(5);
        }
        return done();
    }
    // Every call on the link's calls has had its answer.
    static bool settled() {
        return QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000);
    }
    // Paints the canvas now; it returns only once the painter got the page.
    void paintNow() {
        const QPixmap picture = m_view->viewport()->grab();
        EXPECT_FALSE(picture.isNull());
    }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    std::shared_ptr<WallViewModel> m_model = std::make_shared<WallViewModel>();
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<Clock> m_previousClock;
    std::unique_ptr<CGridView> m_view;
    std::shared_ptr<WallViewSeams> m_seams;
    CSceneLoop m_loop;
};

TEST_F(WallLockUiTest, TheCanvasPaintsWhileATourStepReadsEachWindowSlowly) {
    constexpr int kWindows = 6;
    storeTourScene(kWindows);
    m_sim.SetReplyDelay("RICT", 50ms);
    // The second read's answer waits until the canvas has painted, however fast the step runs.
    auto painted = std::make_shared<test::Gate>();
    auto reads = std::make_shared<std::atomic<int>>(0);
    m_sim.On("RICT", [rict = m_sim.HandlerOf("RICT"), painted, reads](const SimRequest& r) {
        if (++*reads == 2) {
            painted->Wait(20s);
        }
        return rict(r);
    });
    startTour();
    ASSERT_TRUE(waitUntil([&] { return received("RICT") >= 2; }));
    paintNow();
    // The step was still reading when the painter was done.
    EXPECT_LT(received("RICT"), static_cast<std::size_t>(kWindows));
    painted->Open();
    m_view->DropSource(5, QPoint(700, 500)); // an edit of the canvas gets the page too, its OPEN in turn
    ASSERT_TRUE(waitUntil([&] { return received("OPEN") == 1u; }));
    ASSERT_TRUE(waitUntil([&] { return m_model->GetWindowCount(0) == kWindows; }));
    // The recalled scene replaced the wall, as the device now shows it, with the cuts read.
    EXPECT_EQ(received("SHUT"), 0u);
    m_model->WithPage([](const CDrawWndPage& page) {
        EXPECT_EQ(page.GetWindowAt(2, 0)->GetCut(), (std::array<int, 4>{2, 0, 50, 50}));
    });
    EXPECT_EQ(ExchangesUnderModelLock(), 0);
}

TEST_F(WallLockUiTest, ASilentDeviceDuringATourLeavesTheWindowResponsive) {
    storeTourScene(2);
    m_sim.InjectFault(SimFault::Silence, "RICT");
    m_sim.InjectFault(SimFault::Silence, "RICT");
    startTour();
    ASSERT_TRUE(waitUntil([&] { return received("RICT") >= 1; }));
    // The read waits for an answer that does not come; the window paints and zooms meanwhile, and the
    // page can be read and changed (a device command would wait its turn on the link itself).
    paintNow();
    m_view->SetZoom(0.4);
    paintNow();
    EXPECT_DOUBLE_EQ(m_model->GetZoomFactor(), 0.4);
    m_view->LockWallWindows(0, true);
    EXPECT_EQ(m_model->GetWindowCount(0), 0);
    EXPECT_EQ(received("RICT"), 1u);
    // Once the read times out the step lands, the cuts left empty.
    ASSERT_TRUE(waitUntil([&] {
        m_clock->Advance(GetWaits().exchange + 1ms);
        return m_model->GetWindowCount(0) == 2;
    }));
}

TEST_F(WallLockUiTest, ARefusedDropLeavesNoWindowAndARefusedMoveRestoresIt) {
    m_chassis.Windows().SetAdmission(
        [](const SimWindowState::WindowMap&, const SimWindowState::WindowMap& after) {
            for (const auto& [wall, windows] : after) {
                for (const SimWindow& w : windows) {
                    if (w.source == "7") {
                        return false;
                    }
                }
            }
            return true;
        });
    m_view->DropSource(7, QPoint(300, 300));
    ASSERT_TRUE(settled());
    EXPECT_EQ(test::SimFrames(m_sim, "OPEN").size(), 1u);
    EXPECT_EQ(m_model->GetWindowCount(0), 0);
    EXPECT_EQ(m_model->GetOutputCardTable()[0].nLayers, 0);

    m_view->DropSource(5, QPoint(300, 300));
    ASSERT_EQ(m_model->GetWindowCount(0), 1);
    ASSERT_TRUE(settled());
    const tagPortRect opened = m_model->GetWindows(0)[0].rect;
    // Moved right by 400 canvas pixels; the device refuses and the window is back.
    const tagPortRect canvas = m_view->GetCanvasRect();
    const QPoint body = QPoint(canvas.left + opened.left / 2 + 30, canvas.top + opened.top / 2 + 40) -
                        m_view->ScrollPosition();
    m_chassis.FailNth("MOVE", 1);
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, body);
    m_clock->Advance(100ms);
    QTest::mouseMove(m_view->viewport(), body + QPoint(400, 0));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, body + QPoint(400, 0));
    ASSERT_TRUE(settled());
    EXPECT_EQ(test::SimFrames(m_sim, "MOVE").size(), 1u);
    EXPECT_EQ(m_model->GetWindows(0)[0].rect, opened);
}

TEST_F(WallLockUiTest, ATourRunningWhileTheActiveAreaDialogAppliesStaysSound) {
    storeTourScene(3);
    startTour();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        CDlgActiveAreaSet dialog(*m_view);
        ASSERT_TRUE(settled()); // the device's area is in
        const std::array<QString, 4> values{"0", "0", round % 2 ? "2048" : "1500", "1536"};
        for (std::size_t i = 0; i < 4; ++i) {
            auto* edit = dialog.findChild<CNumberEdit*>(QStringLiteral("area%1").arg(i));
            ASSERT_TRUE(edit);
            edit->setText(values[i]);
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
        // The tour's steps go on while Apply's exchanges are answered.
        ASSERT_TRUE(waitUntil([&] { return !dialog.Applying(); }));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        m_view->PushScreens(0);
        paintNow();
        // The next pass of the tour recalls the scene again.
        m_clock->Advance(6s);
        QTest::qWait(5);
    }
    m_loop.EndThreads();
    EXPECT_EQ(ExchangesUnderModelLock(), 0);
}

class WallLockDialogsUiTest : public WallLockUiTest {};

// The property dialog, the screen-wall settings and the layout dialog read and change the page while
// tour steps replace its windows.
TEST_F(WallLockDialogsUiTest, ATourRunningWhileThePropertyAndLayoutDialogsWorkStaysSound) {
    storeTourScene(3);
    startTour();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        {
            CWndProperty dialog(*m_view);
            auto* list = dialog.findChild<CIconListBox*>(QStringLiteral("windowList"));
            ASSERT_TRUE(list);
            for (int row = 0; row < list->count(); ++row) {
                list->setCurrentRow(row);
                m_clock->Advance(3s);
                QTest::qWait(2);
            }
            dialog.findChild<QLineEdit*>(QStringLiteral("geometry2"))->setText("250");
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
            dialog.findChild<QCheckBox*>(QStringLiteral("cutEnable"))->setChecked(true);
            QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("cutEnable")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("lockButton")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("activateButton")),
                              Qt::LeftButton);
        }
        m_view->OpenScreenWallSettings();
        CScreenWallSetDlg* screens = m_view->GetScreenWallSettings();
        ASSERT_TRUE(screens);
        screens->OnApply();
        screens->close();
        {
            tagSpliceModel record = m_model->GetWallLayout(0);
            CSpliceSettingDlg layout(test::Context().Model(), &record, *m_view, nullptr);
        }
        paintNow();
        m_clock->Advance(6s);
        QTest::qWait(5);
    }
    m_loop.EndThreads();
    EXPECT_EQ(ExchangesUnderModelLock(), 0);
}

} // namespace
} // namespace quorlen
