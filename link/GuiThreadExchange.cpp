#include "link/GuiThreadExchange.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

// The exchanges the window still starts on its own thread. Each needs a reason; "not yet converted"
// means its path is still to move onto the link's calls.
constexpr GuiExchangeException kExceptions[] = {
    // Dialogs that read the device as they open (the clock dialog asks each output port's functions).
    {"GFNS", "not yet converted: a port's functions, read for every port as a dialog opens"},
};

std::atomic<int> g_onGuiThread{0};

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
    if (excepted) {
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

} // namespace quorlen
