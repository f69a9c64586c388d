#include "platform/SingletonSlot.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorlen::detail {

namespace {

struct Ending {
    void (*end)(void*);
    void* object;
};

struct Endings {
    std::mutex mutex;
    std::vector<Ending> pending;
};

std::atomic<bool> g_shuttingDown{false};

// Never deleted: it is still read while the process exits.
Endings& endings() {
    static Endings* list = new Endings;
    return *list;
}

// std::atexit runs its functions in reverse order of registration and each registration pushed one
// ending, so every call takes the latest.
void endLatest() {
    Ending ending{};
    {
        Endings& list = endings();
        std::lock_guard lock(list.mutex);
        if (list.pending.empty()) {
            return;
        }
        ending = list.pending.back();
        list.pending.pop_back();
    }
    ending.end(ending.object);
}

} // namespace

bool ShuttingDown() {
    return g_shuttingDown.load();
}

void FailAfterShutdown(const char* type) {
    std::fprintf(stderr, "quorlen: %s asked for after shutdown released it\n", type);
    std::fflush(stderr);
    std::abort();
}

void EndAtExit(void (*end)(void*), void* object) {
    {
        Endings& list = endings();
        std::lock_guard lock(list.mutex);
        list.pending.push_back({end, object});
    }
    std::atexit(endLatest);
}

} // namespace quorlen::detail

namespace quorlen {

void MarkShutdown(bool shuttingDown) {
    detail::g_shuttingDown.store(shuttingDown);
}

} // namespace quorlen
