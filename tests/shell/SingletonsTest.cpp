#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/LogManager.h"
#include "platform/Clock.h"
#include "platform/SingletonSlot.h"
#include "platform/Waits.h"
#include "shell/AppContext.h"
#include "shell/Singletons.h"
#include "support/AtOnce.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

struct Counted {
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> destroyed{0};
    Counted() {
        ++constructed;
        std::this_thread::yield(); // widen the window in which a second creator could slip in
    }
    ~Counted() { ++destroyed; }
    int value = 0;
};

class SingletonSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counted::constructed = 0;
        Counted::destroyed = 0;
    }
};

TEST_F(SingletonSlotTest, ConcurrentFirstCallsCreateOneObject) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 50; ++round) {
        SingletonSlot<Counted> slot;
        const std::vector<Counted*> seen =
            test::CallFromThreadsAtOnce(kThreads, [&slot] { return slot.Get(); });
        ASSERT_NE(seen[0], nullptr);
        for (Counted* p : seen) {
            ASSERT_EQ(p, seen[0]) << "round " << round;
        }
        ASSERT_EQ(Counted::constructed, round + 1) << "round " << round;
        slot.Destroy();
    }
    EXPECT_EQ(Counted::destroyed, 50);
}

TEST_F(SingletonSlotTest, DestroyLetsTheNextGetMakeAFreshObject) {
    SingletonSlot<Counted> slot;
    bool created = false;
    slot.Get(&created)->value = 5;
    EXPECT_TRUE(created);
    EXPECT_EQ(slot.Get(&created)->value, 5);
    EXPECT_FALSE(created);

    slot.Destroy();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(slot.Get(&created)->value, 0);
    EXPECT_TRUE(created);
    EXPECT_EQ(Counted::constructed, 2);

    slot.Destroy();
    slot.Destroy(); // nothing left to delete
    EXPECT_EQ(Counted::destroyed, 2);
}

// Tools that last until exit end like function-local statics did: each after everything made later, so a
// tool whose destructor still uses another one made during its construction finds it alive.
struct Shouts {
    explicit Shouts(const char* name) : m_name(name) {}
    ~Shouts() { std::fprintf(stderr, "%s ended\n", m_name); }
    const char* m_name;
};
struct Inner : Shouts {
    Inner() : Shouts("inner") {}
};
constinit SingletonSlot<Inner, SlotEnd::AtExit> g_inner;
struct Outer : Shouts {
    Outer() : Shouts("outer") { g_inner.Get(); }
};
constinit SingletonSlot<Outer, SlotEnd::AtExit> g_outer;
struct Later : Shouts {
    Later() : Shouts("later") {}
};
constinit SingletonSlot<Later, SlotEnd::AtExit> g_later;

TEST(SingletonSlotDeathTest, AtExitSlotsEndInReverseOrderOfCreation) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_outer.Get();
            g_later.Get();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "later ended\nouter ended\ninner ended");
}

// The getters kept for code not handed its parts return the parts of the context that lives now; one made
// inside another (an application within a test's own context) shadows it until it ends.
TEST(ContextGetterTest, GettersReturnTheInnermostContextsParts) {
    AppContext& outer = test::Context();
    outer.Global().SetDeviceSubType(1);
    const auto parts = [](AppContext& context) {
        ModelParts& model = context.Model();
        return std::vector<const void*>{
            &context.Global(),       model.link.get(),           model.inputs.get(),
            model.outputs.get(),     model.matrixInputs.get(),   model.matrixOutputs.get(),
            model.blendInputs.get(), model.blendOutputs.get(),   model.syncPorts.get(),
            model.ctrlCard.get(),    model.wallSyncStatus.get(), model.runner.get(),
            model.Log().get()};
    };
    const auto fromGetters = [] {
        return std::vector<const void*>{
            GetGlobalManager(),     GetCommunicateManager(), GetInputManager(),
            GetOutputManager(),     GetMatrixInputManager(), GetMatrixOutputManager(),
            GetBlendInputManager(), GetBlendOutputManager(), Get3dSyncPortManager(),
            GetCtrlCard(),          GetWallSyncStatus(),     GetInitialManager(),
            GetLogManager()};
    };
    std::vector<const void*> distinct = parts(outer);
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "each part is its own object";
    EXPECT_EQ(fromGetters(), parts(outer));
    {
        AppContext inner;
        EXPECT_EQ(fromGetters(), parts(inner));
        EXPECT_EQ(GetGlobalManager()->GetDeviceSubType(), 0) << "a new context starts empty";
    }
    EXPECT_EQ(fromGetters(), parts(outer));
    EXPECT_EQ(GetGlobalManager()->GetDeviceSubType(), 1);
}

TEST(ContextGetterTest, AContextRunsOnTheClockAndWaitsOfWhoeverMadeItAndTakesItsOwnChangesAlong) {
    const auto manual = std::make_shared<ManualClock>();
    SetClock(manual);
    Waits shortWaits;
    shortWaits.exchange = std::chrono::milliseconds(40);
    SetWaits(shortWaits);
    {
        AppContext inner;
        EXPECT_EQ(GetClock(), manual);
        EXPECT_EQ(GetWaits().exchange, std::chrono::milliseconds(40));
        Waits longWaits;
        longWaits.exchange = std::chrono::milliseconds(9000);
        SetWaits(longWaits);
        SetClock(nullptr);
    }
    EXPECT_EQ(GetClock(), manual);
    EXPECT_EQ(GetWaits().exchange, std::chrono::milliseconds(40));
    // The test's own context takes these along too: the next test starts from the process's.
}

// A getter whose part the shutdown released fails loudly instead of making a new, empty object that
// nobody would end.
TEST(ContextGetterDeathTest, AReleasedPartIsNotMadeAgainByItsGetter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::pair<const char*, std::function<void()>>> getters = {
        {"global manager", [] { GetGlobalManager(); }}, {"link", [] { GetCommunicateManager(); }},
        {"wall inputs", [] { GetInputManager(); }},     {"matrix outputs", [] { GetMatrixOutputManager(); }},
        {"card inventory", [] { GetCtrlCard(); }},      {"wall sync status", [] { GetWallSyncStatus(); }},
        {"communication log", [] { GetLogManager(); }},
    };
    AppContext& context = test::Context();
    context.Model().runner.Release(); // its DestroyManagers releases the managers
    context.ReleaseGlobalManager();
    for (const auto& [name, get] : getters) {
        EXPECT_DEATH(get(), "after shutdown") << name;
    }
    EXPECT_DEATH(GetInitialManager(), "after shutdown");
}

} // namespace
} // namespace quorlen
