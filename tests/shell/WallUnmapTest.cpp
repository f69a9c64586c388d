// Unmapping a wall's outputs against the simulator, under both answers to a refusal.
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
            m_outputs.SetScreenAssigned(address - 1, 1);
            m_outputs.SetWallIndex(address - 1, 0);
        }
        m_sim.ClearRequests();
    }

    DeviceSimulator m_sim;
    CInputManager m_outputs;
    const std::vector<FrameScreen> m_screens{
        {1, 3, {0, 0, 1920, 1080}}, {2, 4, {1920, 0, 3840, 1080}}, {3, 5, {0, 1080, 1920, 2160}}};
};

TEST_F(WallUnmapTest, ARefusedScreenKeepsOrLosesItsOutputAsThePolicySays) {
    const struct {
        const char* name;
        std::optional<std::int32_t> output;
        UnmapRefusal onRefusal;
        std::vector<std::string> sent;
        std::vector<int> released;             // view positions
        std::vector<std::int32_t> stillMapped; // output addresses
    } cases[] = {
        {"every screen, keep",
         std::nullopt,
         UnmapRefusal::KeepOutput,
         {"<SOPS,1A,0,0,0,1919,1079>", "<SOPS,2A,0,1920,0,3839,1079>", "<SOPS,3A,0,0,1080,1919,2159>"},
         {0, 2},
         {4}},
        {"every screen, anyway",
         std::nullopt,
         UnmapRefusal::UnmapAnyway,
         {"<SOPS,1A,0,0,0,1919,1079>", "<SOPS,2A,0,1920,0,3839,1079>", "<SOPS,3A,0,0,1080,1919,2159>"},
         {0, 1, 2},
         {}},
        {"the refused output, keep",
         4,
         UnmapRefusal::KeepOutput,
         {"<SOPS,2A,0,1920,0,3839,1079>"},
         {},
         {3, 4, 5}},
        {"the refused output, anyway",
         4,
         UnmapRefusal::UnmapAnyway,
         {"<SOPS,2A,0,1920,0,3839,1079>"},
         {1},
         {3, 5}},
        {"another output", 5, UnmapRefusal::KeepOutput, {"<SOPS,3A,0,0,1080,1919,2159>"}, {2}, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapOutputs();
        std::vector<int> released;
        int sends = 0;
        UnmapRequest request;
        request.screens = m_screens;
        request.output = c.output;
        request.onRefusal = c.onRefusal;
        request.screenReleased = [&](int index) { released.push_back(index); };
        request.afterEach = [&] { ++sends; };
        const std::vector<std::int32_t> refused =
            UnmapWallOutputs(*GetCommunicateManager(), m_outputs, request);

        EXPECT_EQ(Frames(m_sim), c.sent);
        EXPECT_EQ(sends, static_cast<int>(c.sent.size()));
        EXPECT_EQ(refused, c.output == std::nullopt || c.output == 4 ? std::vector<std::int32_t>{2}
                                                                     : std::vector<std::int32_t>{});
        EXPECT_EQ(released, c.released);
        std::vector<std::int32_t> mapped;
        for (const std::int32_t address : {3, 4, 5}) {
            const int index = m_outputs.IndexFromAddress(address);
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
