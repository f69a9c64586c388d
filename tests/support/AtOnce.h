#pragma once
// Starts `threads` threads together, each calling `call` once, and returns what each got in thread order:
// for checking that first calls racing each other agree on one object.
#include <cstddef>
#include <latch>
#include <thread>
#include <vector>

namespace quorlen::test {

template <class Call> auto CallFromThreadsAtOnce(int threads, Call call) {
    std::latch start(threads);
    std::vector<decltype(call())> seen(static_cast<std::size_t>(threads));
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        running.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[static_cast<std::size_t>(i)] = call();
        });
    }
    for (auto& t : running) {
        t.join();
    }
    return seen;
}

} // namespace quorlen::test
