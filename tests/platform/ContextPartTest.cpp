// A context's part: one object however many threads read it first, a released part fails loudly instead
// of making a new object, only a replacement makes it again, and a getter reads the innermost bound part.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ContextPart.h"
#include "support/AtOnce.h"

namespace quorlen {
namespace {

struct Counted {
    static inline std::atomic<int> made{0};
    Counted() {
        ++made;
        std::this_thread::yield(); // widen the window in which a second maker could slip in
    }
    int value = 0;
};

TEST(ContextPartTest, ConcurrentFirstReadsMakeOneObject) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 20; ++round) {
        Counted::made = 0;
        ContextPart<Counted> part{MadeOnFirstRead{}};
        EXPECT_FALSE(part.Alive()) << "nothing is made before the first read";
        const std::vector<Counted*> seen =
            test::CallFromThreadsAtOnce(kThreads, [&part] { return part.get(); });
        for (Counted* p : seen) {
            ASSERT_EQ(p, seen[0]) << "round " << round;
        }
        ASSERT_EQ(Counted::made, 1) << "round " << round;
    }
}

TEST(ContextPartTest, AReplacementAfterAReleaseMakesThePartAgain) {
    for (const bool onFirstRead : {false, true}) {
        SCOPED_TRACE(onFirstRead ? "made on first read" : "made with its owner");
        auto part = onFirstRead ? std::make_unique<ContextPart<Counted>>(MadeOnFirstRead{})
                                : std::make_unique<ContextPart<Counted>>(std::make_unique<Counted>());
        (*part)->value = 7;
        EXPECT_EQ((*part)->value, 7) << "the same object every time";
        part->Release();
        EXPECT_FALSE(part->Alive());
        part->Replace(std::make_unique<Counted>());
        ASSERT_TRUE(part->Alive());
        EXPECT_EQ((*part)->value, 0) << "made again, empty";
    }
}

TEST(ContextPartTest, AGetterReadsTheInnermostBoundPart) {
    ContextPart<Counted> outer(std::make_unique<Counted>());
    ContextPart<Counted> inner(std::make_unique<Counted>());
    EXPECT_FALSE(ContextBinding<ContextPart<Counted>>::Bound());
    {
        ContextBinding<ContextPart<Counted>>::Scope outerScope(outer);
        {
            ContextBinding<ContextPart<Counted>>::Scope innerScope(inner);
            EXPECT_EQ(ContextBinding<ContextPart<Counted>>::Get().get(), inner.get());
        }
        EXPECT_EQ(ContextBinding<ContextPart<Counted>>::Get().get(), outer.get());
    }
    EXPECT_FALSE(ContextBinding<ContextPart<Counted>>::Bound());
}

TEST(ContextPartDeathTest, AReleasedPartFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ContextPart<Counted> owned(std::make_unique<Counted>());
    owned.Release();
    EXPECT_DEATH(owned->value = 1, "asked for while no context holds it");

    ContextPart<Counted> read{MadeOnFirstRead{}};
    read->value = 1;
    read.Release();
    EXPECT_DEATH(read->value = 2, "asked for while no context holds it") << "not made again by a read";

    // Released at shutdown before anyone read it: a late reader is not handed a new object either.
    ContextPart<Counted> neverRead{MadeOnFirstRead{}};
    neverRead.Release();
    EXPECT_DEATH(neverRead->value = 3, "asked for while no context holds it");
}

TEST(ContextPartDeathTest, AnObjectHandedNoPartFailsLoudlyWhenItNeedsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ContextPart<Counted> part(std::make_unique<Counted>());
    EXPECT_EQ(&HandedPart(&part, "the counter"), part.get());
    EXPECT_DEATH(HandedPart<Counted>(nullptr, "the counter of a copy"),
                 "the counter of a copy asked for while no context holds it");
}

TEST(ContextPartDeathTest, AnUnboundGetterFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ContextBinding<ContextPart<Counted>>::Get(), "asked for while no context holds it");
}

} // namespace
} // namespace quorlen
