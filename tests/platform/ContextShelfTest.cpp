// The parts a context keeps for the code above it: one object per type however many threads ask first,
// released newest first at shutdown, a released part fails loudly, and a start after a stop makes the
// released ones again.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/ContextPart.h"

namespace quorlen {
namespace {

std::vector<std::string>* g_ended = nullptr;

struct Counted {
    static inline std::atomic<int> made{0};
    Counted() {
        ++made;
        std::this_thread::yield(); // widen the window in which a second maker could slip in
    }
    int value = 0;
};

struct First {
    ~First() { g_ended->push_back("first"); }
    int value = 0;
};
struct Second {
    ~Second() { g_ended->push_back("second"); }
};
// Asks for another part while the shelf makes it: the shelf's lock lets the same thread in.
struct Asks {
    Asks() : first(ContextBinding<ContextShelf>::Get().Part<First>().get()) {}
    First* first;
};

TEST(ContextShelfTest, ConcurrentFirstCallsMakeOnePart) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 20; ++round) {
        Counted::made = 0;
        ContextShelf shelf;
        std::latch start(kThreads);
        std::vector<Counted*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = shelf.Part<Counted>().get();
            });
        }
        for (auto& t : threads) {
            t.join();
        }
        for (Counted* p : seen) {
            ASSERT_EQ(p, seen[0]) << "round " << round;
        }
        ASSERT_EQ(Counted::made, 1) << "round " << round;
    }
}

TEST(ContextShelfTest, ReleaseEndsNewestFirstAndAStartAfterAStopMakesThePartsAgain) {
    std::vector<std::string> ended;
    g_ended = &ended;
    {
        ContextShelf shelf;
        shelf.Part<First>()->value = 7;
        shelf.Part<Second>();
        EXPECT_EQ(shelf.Part<First>()->value, 7) << "the same part every time";

        shelf.ReleaseAll();
        EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
        EXPECT_FALSE(shelf.Part<First>().Alive()) << "a released part is not made again by asking";

        shelf.MakeMissing();
        ASSERT_TRUE(shelf.Part<First>().Alive());
        EXPECT_EQ(shelf.Part<First>()->value, 0) << "made again, empty";
        ended.clear();
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"})) << "the shelf's end releases the rest";
    g_ended = nullptr;
}

TEST(ContextShelfTest, APartMayAskForAnotherWhileItIsMade) {
    std::vector<std::string> ended;
    g_ended = &ended;
    {
        ContextShelf shelf;
        ContextBinding<ContextShelf>::Scope scope(shelf);
        EXPECT_EQ(shelf.Part<Asks>()->first, shelf.Part<First>().get());
        shelf.ReleaseAll();
        EXPECT_EQ(ended, std::vector<std::string>{"first"});
    }
    g_ended = nullptr;
}

TEST(ContextShelfDeathTest, AReleasedPartFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<std::string> ended;
    g_ended = &ended;
    ContextShelf shelf;
    shelf.Part<First>();
    shelf.ReleaseAll();
    EXPECT_DEATH(shelf.Part<First>()->value = 1, "asked for while no context holds it");
    g_ended = nullptr;
}

} // namespace
} // namespace quorlen
