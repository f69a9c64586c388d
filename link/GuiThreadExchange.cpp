#include "link/GuiThreadExchange.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

// The exchanges the window may still start on its own thread, each with its reason; none is left. An
// entry names the code and why its path cannot go through the link's calls.
constexpr std::array<GuiExchangeException, 0> kExceptions{};

std::atomic<int> g_onGuiThread{0};

// The breaches a test's count scope records instead of stopping; only the GUI thread records.
std::mutex g_countMutex;
bool g_counting = false;
std::vector<std::string> g_counted;

bool RecordedByScope(std::string_view code) {
    std::lock_guard lock(g_countMutex);
    if (g_counting) {
        g_counted.emplace_back(code);
    }
    return g_counting;
}

} // namespace

std::string_view FrameCode(std::string_view frame) {
    const std::size_t open = frame.find('<');
    if (open == std::string_view::npos) {
        return {};
    }
    frame.remove_prefix(open + 1);
    // An address prefix ("1Y", "5802") comes first in some frames; the code begins with a letter.
    while (!frame.empty()) {
        const std::size_t end = frame.find_first_of(",>");
        const std::string_view field = frame.substr(0, end);
        if (!field.empty() && field.front() >= 'A' && field.front() <= 'Z') {
            return field;
        }
        if (end == std::string_view::npos || frame[end] == '>') {
            break;
        }
        frame.remove_prefix(end + 1);
    }
    return {};
}

void CheckNotOnGuiThread(std::string_view code) {
    if (!OnGuiThread()) {
        return;
    }
    ++g_onGuiThread;
    const bool excepted = std::any_of(std::begin(kExceptions), std::end(kExceptions),
                                      [&](const GuiExchangeException& e) { return e.code == code; });
    if (excepted || RecordedByScope(code)) {
        return;
    }
#ifdef QUORLEN_GUI_EXCHANGE_CHECK
    const std::string name(code);
    std::fprintf(stderr, "device exchange %s started on the GUI thread\n", name.c_str());
    std::abort();
#endif
}

int ExchangesOnGuiThread() {
    return g_onGuiThread.load();
}

bool GuiExchangeBreachStops() {
#ifdef QUORLEN_GUI_EXCHANGE_CHECK
    return true;
#else
    return false;
#endif
}

std::span<const GuiExchangeException> GuiExchangeExceptions() {
    return kExceptions;
}

GuiExchangeCountScope::GuiExchangeCountScope() {
    std::lock_guard lock(g_countMutex);
    g_counting = true;
    g_counted.clear();
}

GuiExchangeCountScope::~GuiExchangeCountScope() {
    std::lock_guard lock(g_countMutex);
    g_counting = false;
    g_counted.clear();
}

std::vector<std::string> GuiExchangeCountScope::Take() {
    std::lock_guard lock(g_countMutex);
    return std::exchange(g_counted, {});
}

} // namespace quorlen
