// Unmapping a wall's outputs against the simulator, which refuses one screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devsim/SimAnswers.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "shell/WallUnmap.h"

namespace quorlen {
namespace {

// The simulator answers each SOPS with RTOK unless its first argument is 2A, which it refuses;
// eight ports are added with address equal to key plus 1.
class WallUnmapTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The device refuses screen 2 of the first wall ("2A").
        m_sim.On("SOPS", [](const SimRequest& r) {
            return !r.args.empty() && r.args[0] == "2A" ? simans::Refuse(r) : simans::Answer(r, "RTOK");
        });
        Connect(m_sim);
        for (int i = 0; i < 8; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            m_outputs.AddPort(p);
        }
    }

    // Outputs 3, 4 and 5 drive screens 1, 2 and 3 of the first wall.
    void MapOutputs() {
        for (const std::int32_t address : {3, 4, 5}) {
            // The index is address minus 1 because SetUp gave port i address i + 1; clearing
            // requests afterwards leaves only the unmap traffic for the checks.
            m_outputs.SetScreenAssigned(address - 1, 1);
            m_outputs.SetWallIndex(address - 1, 0);
        }
        m_sim.ClearRequests();
    }

    DeviceSimulator m_sim;
    CInputManager m_outputs;
    // Each screen is number, output address and pixel rectangle; the expected frames send the far
    // corner minus one, so 1920,1080 goes out as 1919,1079.
    const std::vector<FrameScreen> m_screens{
        {1, 3, {0, 0, 1920, 1080}}, {2, 4, {1920, 0, 3840, 1080}}, {3, 5, {0, 1080, 1920, 2160}}};
};

// Every screen lets go of its output before its SOPS leaves, the refused one included; the refused screens
// are still named.
TEST_F(WallUnmapTest, EachScreenLetsGoOfItsOutputWhateverTheDeviceAnswers) {
    // With no output every screen is unmapped; naming output 4 or 5 touches only its screen.
    // Screen 2 is refused yet its output is still released.
    const struct {
        const char* name;
        std::optional<std::int32_t> output;
        std::vector<std::string> sent;
        std::vector<int> released;             // view positions
        std::vector<std::int32_t> stillMapped; // output addresses
        std::vector<std::int32_t> refused;     // screen numbers
    } cases[] = {
        {"every screen",
         std::nullopt,
         {"<SOPS,1A,0,0,0,1919,1079>", "<SOPS,2A,0,1920,0,3839,1079>", "<SOPS,3A,0,0,1080,1919,2159>"},
         {0, 1, 2},
         {},
         {2}},
        {"the refused output", 4, {"<SOPS,2A,0,1920,0,3839,1079>"}, {1}, {3, 5}, {2}},
        {"another output", 5, {"<SOPS,3A,0,0,1080,1919,2159>"}, {2}, {3, 4}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapOutputs();
        std::vector<int> released;
        std::vector<std::size_t> sentBeforeRelease;
        int sends = 0;
        UnmapRequest request;
        request.screens = m_screens;
        request.output = c.output;
        request.screenReleased = [&](int index) {
            released.push_back(index);
            sentBeforeRelease.push_back(m_sim.Requests().size());
        };
        request.afterEach = [&] { ++sends; };
        const std::vector<std::int32_t> refused =
            UnmapWallOutputs(*GetCommunicateManager(), m_outputs, request);

        EXPECT_EQ(Frames(m_sim), c.sent);
        EXPECT_EQ(sends, static_cast<int>(c.sent.size()));
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(released, c.released);
        // For the i-th release exactly i requests had been sent, so each screen lets go before its
        // own SOPS goes out.
        for (std::size_t i = 0; i < sentBeforeRelease.size(); ++i) {
            EXPECT_EQ(sentBeforeRelease[i], i) << "screen " << i << " let go after its SOPS";
        }
        std::vector<std::int32_t> mapped;
        for (const std::int32_t address : {3, 4, 5}) {
            const int index = m_outputs.IndexFromAddress(address);
            // An output that is still mapped keeps wall 0; a released one has its wall index reset
            // to -1.
            if (m_outputs.GetScreenAssigned(index) != 0) {
                EXPECT_EQ(m_outputs.GetWallIndex(index), 0);
                mapped.push_back(address);
            } else {
                EXPECT_EQ(m_outputs.GetWallIndex(index), -1);
            }
        }
        EXPECT_EQ(mapped, c.stillMapped);
    }
}

} // namespace
} // namespace quorlen
