#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "devsim/SimChassis.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"
#include "support/context/TestContext.h"
#include "wall/WallViewModel.h"

namespace quorlen {
namespace {

// The wall view state as the start-up load fills it from a whole simulated chassis.
class WallViewLoadTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        GetInitialManager()->SetTargets(m_targets);
        m_targets->SetWallView(m_model);
        Connect(m_chassis.Sim());
    }
    void TearDown() override {
        test::RestartManagers();
        test::Renew(test::Context().Model().outputs);
        test::Renew(test::Context().Model().inputs);
        ModelTest::TearDown();
    }

    SimChassis m_chassis;
    std::shared_ptr<WallViewModel> m_model = std::make_shared<WallViewModel>();
    std::shared_ptr<LoadTargets> m_targets = std::make_shared<LoadTargets>();
};

TEST_F(WallViewLoadTest, LayoutsScreensActiveAreasAndWindowsLandInTheWallView) {
    m_chassis.Walls().With([](SimWallState& s) {
        s.activeAreas[0] = {0, 0, 0, 0};
        s.activeAreas[2] = {100, 50, 1099, 649};
        s.activeAreas[3] = {0, 0, 1999, 1099};
    });
    SimWindow window;
    window.id = 3;
    window.source = "2";
    window.level = 1;
    window.left = 10;
    window.top = 20;
    window.right = 1909;
    window.bottom = 1059;
    m_chassis.Windows().SetWindows('D', {window});
    // Wall C's window reaches outside its active area: connecting takes it as the device shows it.
    SimWindow outside = window;
    outside.id = 1;
    m_chassis.Windows().SetWindows('C', {outside});

    // The output list comes first, as in the start-up load: screens name its outputs.
    ASSERT_NE(GetInputManager()->LoadFromDevice(*m_targets), 0);
    GetInitialManager()->LoadWallLayouts();
    ASSERT_EQ(m_targets->ReadAllWallWindows(), 1);
    for (const std::string& frame : Frames(m_chassis.Sim())) {
        EXPECT_EQ(frame.find("SHUT"), std::string::npos) << frame;
    }
    EXPECT_EQ(m_model->GetWindows(2).size(), 1u);
    EXPECT_EQ(m_chassis.Windows().Windows('C').size(), 1u);

    std::map<std::int32_t, int> owner;
    for (int wall = 0; wall < WallViewModel::kWallCount; ++wall) {
        SCOPED_TRACE(wall);
        const SimWallSpec& described = m_chassis.Description().walls[static_cast<std::size_t>(wall)];
        const std::vector<WallScreen> screens = m_model->GetWallScreens(wall);
        ASSERT_EQ(screens.size(), static_cast<std::size_t>(described.rows * described.columns));
        const SimScreen device = m_chassis.Walls().With([wall](SimWallState& s) {
            return s.screens.at({wall, 1});
        });
        EXPECT_EQ(screens[0].screenNo, 1);
        EXPECT_EQ(screens[0].outputPort, device.output);
        // Each screen's output is marked as used, owned by the last wall loaded that shows it.
        for (const WallScreen& screen : screens) {
            owner[screen.outputPort] = wall;
        }
        EXPECT_EQ(screens[0].rect,
                  (tagPortRect{device.left, device.top, device.right + 1, device.bottom + 1}));
        EXPECT_EQ(m_model->GetWallLayout(wall).nHorzScreens, described.columns);
    }
    ASSERT_FALSE(owner.empty());
    for (const auto& [output, wall] : owner) {
        const int index = GetOutputManager()->GetIndexByAddress(output);
        EXPECT_EQ(GetOutputManager()->GetScreenAssigned(index), 1) << output;
        EXPECT_EQ(GetOutputManager()->GetWallIndex(index), wall) << output;
    }
    EXPECT_TRUE(m_model->IsActiveAreaEnabled(2));
    EXPECT_EQ(m_model->GetActiveAreaDevice(2), (tagPortRect{100, 50, 1100, 650}));
    EXPECT_FALSE(m_model->IsActiveAreaEnabled(0));

    const std::vector<WallWindow> windows = m_model->GetWindows(3);
    ASSERT_EQ(windows.size(), 1u);
    // The page behind the model holds the same window and has counted its layers.
    EXPECT_EQ(m_model->WithPage([](CDrawWndPage& page) { return page.GetWindowCount(3); }), 1);
    EXPECT_EQ(windows[0].windowId, 3);
    EXPECT_EQ(windows[0].rect, (tagPortRect{10, 20, 1910, 1060}));
}

} // namespace
} // namespace quorlen
