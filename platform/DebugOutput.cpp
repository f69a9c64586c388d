/*
 * Caches in one atomic whether traces are on, and writes each trace to stderr under a mutex,
 * flushed at once.
 */
#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace quorlen {

namespace {

// -1 until the environment was read.
std::atomic<int> g_wanted{-1};
std::mutex g_writeMutex;

} // namespace

bool DebugOutputWanted() {
    int wanted = g_wanted.load();
    if (wanted < 0) {
        const char* value = std::getenv("QUORLEN_DEBUG_OUTPUT");
        wanted = value != nullptr && *value != '\0' ? 1 : 0;
        int unknown = -1;
        // Replaces only -1, so a value a test set first beats the environment; the reload returns
        // whichever value won.
        g_wanted.compare_exchange_strong(unknown, wanted);
        wanted = g_wanted.load();
    }
    return wanted == 1;
}

void DebugOutput(std::string_view text) {
    if (!DebugOutputWanted() || text.empty()) {
        return;
    }
    // Lines of several threads never interleave.
    std::lock_guard lock(g_writeMutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void SetDebugOutputWanted(bool wanted) {
    g_wanted.store(wanted ? 1 : 0);
}

} // namespace quorlen
