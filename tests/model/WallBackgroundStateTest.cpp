// The per-wall base-map state: what a load reads from the device, what it keeps, and which walls may
// open the base-map dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimOverlays.h"
#include "model/LoadTargets.h"
#include "model/WallBackgroundState.h"

namespace quorlen {
namespace {

// Each test starts connected to a simulator that answers the function query from m_supported and
// holds the per-wall base-map values {1, 0, 2, 0, 0, 7}. The overlay handlers are installed before
// the GFNS handler is added and before Connect, so every later load meets the same answers.
class WallBackgroundStateTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        InstallOverlayHandlers(m_sim, m_overlays);
        // The reply echoes the asked function code and adds ",1" or ",0". m_supported is read at
        // each request, so a test can flip it between loads without installing the handler again.
        m_sim.On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
            return simans::Answer(r, r.args.at(0) + (m_supported ? ",1" : ",0"));
        });
        // Walls 0, 2 and 5 hold non-zero values. These are the walls the tests expect AllowsDialog
        // to open, so a zero value is what closes the dialog.
        m_overlays.Edit([](SimOverlays& d) { d.background = {1, 0, 2, 0, 0, 7}; });
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
    }

    std::vector<std::string> Frames() const { return test::SimFrames(m_sim); }

    DeviceSimulator m_sim;
    SimOverlayState m_overlays;
    bool m_supported = true;
};

TEST_F(WallBackgroundStateTest, LoadAsksTheFunctionThenEveryWallAndKeepsTheValues) {
    // The start-up load's default overlay target fills the context's state.
    test::Context().Targets().Overlays()->LoadBackgroundState(*GetCommunicateManager());
    // The function code 771 is asked once, then GBGN goes to walls 1 to 6. The wire numbers walls
    // from 1, while GetWallBackground and AllowsDialog take indices 0 to 5.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,771>", "<GBGN,1>", "<GBGN,2>", "<GBGN,3>",
                                                  "<GBGN,4>", "<GBGN,5>", "<GBGN,6>"}));
    const CWallBackgroundState& state = *GetWallBackgroundState();
    EXPECT_EQ(&state, &test::Context().WallBackground());
    EXPECT_TRUE(state.IsLoaded());
    const std::vector<std::int32_t> expected = {1, 0, 2, 0, 0, 7};
    for (int wall = 0; wall < 6; ++wall) {
        EXPECT_EQ(state.GetWallBackground(wall), expected[static_cast<std::size_t>(wall)]) << wall;
    }
    // Indices outside 0..5 read as 0 rather than failing.
    for (const int outside : {6, 7, -1}) {
        EXPECT_EQ(state.GetWallBackground(outside), 0) << outside;
    }
    const std::vector<bool> allows = {true, false, true, false, false, true};
    for (int wall = 0; wall < 6; ++wall) {
        EXPECT_EQ(state.AllowsDialog(wall), allows[static_cast<std::size_t>(wall)]) << wall;
    }
}

TEST_F(WallBackgroundStateTest, FailedWallReadLeavesZeroForThatWallOnly) {
    // The two refusals are expected to land on the first two wall reads, indices 0 and 1. Index 1
    // holds 0 anyway, so index 0 alone shows the failed read, while indices 2 and 5 keep 2 and 7.
    m_sim.InjectFault(SimFault::Refuse, "GBGN");
    m_sim.InjectFault(SimFault::Refuse, "GBGN");
    CWallBackgroundState state;
    state.LoadFromDevice(*GetCommunicateManager());
    EXPECT_TRUE(state.IsLoaded());
    EXPECT_EQ(state.GetWallBackground(0), 0);
    EXPECT_EQ(state.GetWallBackground(1), 0);
    EXPECT_EQ(state.GetWallBackground(2), 2);
    EXPECT_EQ(state.GetWallBackground(5), 7);
}

TEST_F(WallBackgroundStateTest, WithoutTheFunctionNoWallIsAskedAndEarlierValuesAreGone) {
    CWallBackgroundState state;
    state.LoadFromDevice(*GetCommunicateManager());
    // A supported load first fills non-zero values, so each pass below shows that a reload without
    // the function wipes them.
    ASSERT_TRUE(state.AllowsDialog(0));
    m_sim.ClearRequests();

    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "GFNS refused" : "function not supported");
        m_supported = false;
        // In the refused pass, support is switched back on, so only the injected GFNS fault makes
        // the query fail.
        if (refused) {
            m_supported = true;
            m_sim.InjectFault(SimFault::Refuse, "GFNS");
        }
        state.LoadFromDevice(*GetCommunicateManager());
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,771>"}));
        m_sim.ClearRequests();
        // The flag stays as a supported load set it; the values are what enable the dialog.
        EXPECT_TRUE(state.IsLoaded());
        for (int wall = 0; wall < 6; ++wall) {
            EXPECT_EQ(state.GetWallBackground(wall), 0);
            EXPECT_FALSE(state.AllowsDialog(wall));
        }
    }

    // A state that has never seen a supported load stays unloaded, unlike the reused state above.
    m_supported = false;
    CWallBackgroundState fresh;
    fresh.LoadFromDevice(*GetCommunicateManager());
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_FALSE(fresh.AllowsDialog(0));
}

} // namespace
} // namespace quorlen
