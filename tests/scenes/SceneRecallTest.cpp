// Recalling a stored scene from the window: the device is asked on the recall's worker behind the busy
// popup and the view takes the windows it reports; a failure leaves the view alone and says whether the
// link went down on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "link/CommunicateManager.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneRecall.h"
#include "support/Gate.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

class SceneRecallTest : public test::SceneStoreTest {
protected:
    void SetUp() override {
        SceneStoreTest::SetUp();
        Connect(m_sim);
        m_store = std::make_unique<CBaseSceneManager>();
        m_store->SetWallTarget(m_view);
        StoreOnDevice('C', 4, "Four", 2);
    }

    // Starts a recall and returns once its popup has ended; Outcome() then waits for the rest.
    bool Start(int id, int wall) {
        return m_recall.Run(*m_store, *GetCommunicateManager(), id, wall, "Calling the scene",
                            [this](const SceneRecallOutcome& outcome) {
                                std::lock_guard lock(m_mutex);
                                m_outcome = outcome;
                            });
    }
    std::optional<SceneRecallOutcome> Outcome() {
        m_recall.Wait();
        std::lock_guard lock(m_mutex);
        return m_outcome;
    }

    std::mutex m_mutex;
    std::optional<SceneRecallOutcome> m_outcome;
    std::unique_ptr<CBaseSceneManager> m_store;
    // Ends before the store it recalls through.
    SceneRecall m_recall;
};

TEST_F(SceneRecallTest, TheOutcomeSaysWhetherTheDeviceRecalledAndWhetherTheLinkWentDown) {
    struct Case {
        const char* name;
        std::optional<SimFault> fault;
        bool recalled;
        bool linkLost;
    };
    const Case cases[] = {
        {"answered", std::nullopt, true, false},
        {"refused", SimFault::Refuse, false, false},
        {"silent", SimFault::Silence, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->windowLists.clear();
        m_sim.ClearRequests();
        if (c.fault) {
            m_sim.InjectFault(*c.fault, "CALL");
        }
        ASSERT_TRUE(Start(4, 2));
        const std::optional<SceneRecallOutcome> outcome = Outcome();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->sceneId, 4);
        EXPECT_EQ(outcome->recalled, c.recalled);
        EXPECT_EQ(outcome->linkLost, c.linkLost);
        EXPECT_FALSE(outcome->cancelled);
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<GFNS,256>", "<CALL,4C>"}));
        EXPECT_EQ(m_view->ListedWalls(), c.recalled ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(m_popup->ShownTexts(), std::vector<std::string>{"Calling the scene"});
        EXPECT_FALSE(m_popup->IsBusyDialogVisible());
        m_popup = std::make_shared<RecordingBusyPopup>();
        SetBusyPopup(m_popup);
    }
}

// Escape ends the popup while the device has not answered; the recall it was sent still lands, so the view
// shows what the device shows. A second recall meanwhile is refused.
TEST_F(SceneRecallTest, EscapeEndsTheWaitAndTheAnswerStillLands) {
    test::Gate answer;
    m_sim.On("CALL", [call = m_sim.HandlerOf("CALL"), &answer](const SimRequest& r) {
        answer.Wait(20s);
        return call(r);
    });
    auto escape = std::async(std::launch::async, [this] {
        EXPECT_TRUE(m_popup->WaitUntilUp(20s));
        EXPECT_TRUE(m_sim.WaitForRequests(2, 20s)); // GFNS, then the CALL held above
        EXPECT_TRUE(m_popup->PressEscape());
    });
    ASSERT_TRUE(Start(4, 2));
    escape.get();
    EXPECT_TRUE(m_recall.IsRunning());
    EXPECT_FALSE(Start(4, 2));
    answer.Open();
    const std::optional<SceneRecallOutcome> outcome = Outcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->recalled);
    EXPECT_EQ(m_view->ListedWalls(), std::vector<int>{2});
}

} // namespace
} // namespace quorlen
