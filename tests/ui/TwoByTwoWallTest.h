#pragma once
// The wall the canvas tests stand on: wall A of 2 x 2 screens of 1024 x 768 (outputs 1 to 4) without gaps,
// built into the fixture's wall model against a simulated chassis, with the administrator signed in.
// `Base` is the kind of UI test: DeviceUiTest, or AsyncAnswerTest for a device that answers late or not
// at all. A fixture sets the layout's other fields, then builds the wall.
// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/SpliceModel.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"

namespace quorlen::test {

inline std::vector<tagScreenInfo> TwoByTwoScreens() {
    return {{1, 1, 0, 0, 1023, 767, 0},
            {2, 2, 1024, 0, 2047, 767, 0},
            {3, 3, 0, 768, 1023, 1535, 0},
            {4, 4, 1024, 768, 2047, 1535, 0}};
}

template <class Base> class TwoByTwoWallTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        this->Connect(m_sim);
        SignInAs(kLevelAdministrator);
        m_layout.nHorzScreens = 2;
        m_layout.nVertScreens = 2;
    }
    void TearDown() override {
        m_view.reset();
        SetCurrentUser(tagUserData{});
        Base::TearDown();
    }

    // Wall A as the four screens, with m_layout.
    void BuildWall() { m_model.BuildWallScreens(TwoByTwoScreens(), m_layout, 0); }
    // The canvas over the wall at half size, shown and in step with the model.
    void ShowCanvasAtHalfSize() {
        m_model.SetZoom(0.5);
        m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
        m_view->resize(1200, 1000);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->SyncFromModel();
    }
    // The canvas over the wall, not shown, in step with the model.
    void MakeCanvas() {
        m_view = std::make_unique<CGridView>(m_model, nullptr, CanvasPartsOf(test::Context()));
        m_view->resize(800, 600);
        m_view->SyncFromModel();
    }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
    WallViewModel m_model;
    tagSpliceModel m_layout;
    std::unique_ptr<CGridView> m_view;
};

} // namespace quorlen::test
