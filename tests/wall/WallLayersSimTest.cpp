#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <vector>

#include "devsim/SimChassis.h"
#include "link/SimLinkSupport.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "wall/DrawWndPage.h"
#include "wall/WindowCallsThread.h"

namespace quorlen {
namespace {

// The page on wall 0 of a whole simulated chassis that counts layers as the device does; the test thread is
// the GUI thread of its commands.
class WallLayersSimTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Connect(m_chassis.Sim());
        m_calls.Install();
        std::vector<CDrawScreenObj> screens;
        std::map<int, std::vector<std::int32_t>> cards;
        tagSpliceModel layout;
        layout.nTotalWidth = 0;
        layout.nTotalHeight = 0;
        for (const auto& [key, s] : m_chassis.Walls().Get().screens) {
            if (key.first != 0) {
                continue;
            }
            screens.push_back(
                {key.second, s.output, {s.left, s.top, s.right + 1, s.bottom + 1}, {}, 0, false});
            layout.nTotalWidth = std::max(layout.nTotalWidth, s.right + 1);
            layout.nTotalHeight = std::max(layout.nTotalHeight, s.bottom + 1);
            cards[(s.output - 1) / 4] = {};
        }
        ASSERT_FALSE(screens.empty());
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        m_page.SetLayout(layout);
        m_page.SetViewRect({0, 0, layout.nTotalWidth, layout.nTotalHeight});
        m_page.SetScreens(0, screens);
        std::vector<tagOutputCardLayers> table;
        for (const auto& [card, unused] : cards) {
            table.push_back({card, {4 * card + 1, 4 * card + 2, 4 * card + 3, 4 * card + 4}, 0});
        }
        m_page.SetOutputCardTable(table);
        m_chassis.EditLayerRules([](SimLayerRules& rules) { rules.refuse = true; });
        for (char letter = 'A'; letter <= 'F'; ++letter) {
            m_chassis.Windows().SetWindows(letter, {}); // the model starts from an empty device
        }
        m_first = m_page.GetScreenAt(0, 0)->wall;
    }

    void TearDown() override {
        m_calls.Remove();
        ModelTest::TearDown();
    }

    std::map<int, int> modelLayers() const {
        std::map<int, int> out;
        for (const tagOutputCardLayers& card : m_page.GetOutputCardTable()) {
            if (card.nLayers != 0) {
                out[card.nCard] = card.nLayers;
            }
        }
        return out;
    }

    SimChassis m_chassis;
    test::WindowCallsThread m_calls;
    // The source facts as the program has them: from the wall input list (address alone while it is
    // empty).
    CDrawWndPage m_page{
        std::make_shared<WallWindowLink>(),
        std::make_shared<InputListSourceInfo>([]() -> const CInputManager* { return GetInputManager(); })};
    tagPortRect m_first;
};

TEST_F(WallLayersSimTest, TheModelNeverOpensAWindowTheDeviceWouldRefuse) {
    m_page.SetSelectedSource(1);
    const int x = (m_first.left + m_first.right) / 2;
    const int y = (m_first.top + m_first.bottom) / 2;
    int opened = 0;
    for (int i = 0; i < 12; ++i) {
        opened += m_page.OpenSourceAt(x + i, y + i).done ? 1 : 0;
    }
    ASSERT_TRUE(m_calls.Settle());
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, 12); // the budget stopped the model before the device had to
    EXPECT_LE(m_chassis.PeakCardLayers(), 8);
    EXPECT_EQ(m_chassis.CardLayers(), modelLayers());
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "OPEN").size(), static_cast<std::size_t>(opened));
}

TEST_F(WallLayersSimTest, TheSimulatorRefusesAWindowPastTheLimit) {
    auto table = m_page.GetOutputCardTable();
    for (tagOutputCardLayers& card : table) {
        card.nLayers = -100; // a model that lost count
    }
    m_page.SetOutputCardTable(table);
    m_page.SetSelectedSource(1);
    const int x = (m_first.left + m_first.right) / 2;
    const int y = (m_first.top + m_first.bottom) / 2;
    for (int i = 0; i < 10; ++i) {
        m_page.OpenSourceAt(x, y);
    }
    ASSERT_TRUE(m_calls.Settle());
    EXPECT_LE(m_chassis.PeakCardLayers(), 8);
    const auto replies = m_chassis.Sim().Requests();
    EXPECT_EQ(
        std::count_if(replies.begin(), replies.end(), [](const SimRequest& r) { return r.code == "OPEN"; }),
        10);
    for (const auto& [card, layers] : m_chassis.CardLayers()) {
        EXPECT_EQ(layers, 8) << card;
    }
}

TEST_F(WallLayersSimTest, ADp4k60InputCostsFourLayersAndTheCardRefusesWhatWouldPassEight) {
    // Input 1 reports itself as DP 4K60; the device counts four layers for it, as the program must.
    m_chassis.Inputs().With([](SimInputState& s) { s.ports["1X"].type = 25; });
    // The port load reads the device: off the GUI thread, as the program's load.
    ASSERT_EQ(std::async(std::launch::async, [] { return GetInputManager()->LoadInputPorts(); }).get(), 1);
    ASSERT_EQ(GetInputManager()->GetBoardCode(GetInputManager()->FindByAddress(1)), 25);
    m_chassis.EditLayerRules([](SimLayerRules& rules) { rules.costBySource["1"] = 4; });
    const int x = (m_first.left + m_first.right) / 2;
    const int y = (m_first.top + m_first.bottom) / 2;
    const struct {
        std::int32_t source;
        bool opens;
        int layers; // on the first screen's card afterwards
    } steps[] = {{1, true, 4}, {2, true, 5},  {2, true, 6},
                 {2, true, 7}, {1, false, 7}, // a fifth window of four layers would make eleven
                 {2, true, 8}, {2, false, 8}};
    const int card = (m_page.GetScreenAt(0, 0)->outputPort - 1) / 4;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "source " << step.source << " to " << step.layers);
        m_page.SetSelectedSource(step.source);
        EXPECT_EQ(m_page.OpenSourceAt(x, y).done, step.opens);
        ASSERT_TRUE(m_calls.Settle());
        EXPECT_EQ(modelLayers()[card], step.layers);
        EXPECT_EQ(m_chassis.CardLayers(), modelLayers());
    }
    EXPECT_LE(m_chassis.PeakCardLayers(), 8);
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "OPEN").size(), 5u);
    GetInputManager()->RemoveAllPorts();
}

} // namespace
} // namespace quorlen
