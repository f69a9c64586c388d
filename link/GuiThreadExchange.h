#pragma once
// No device exchange starts on the GUI thread: the whole window would wait for the device. Window code
// sends through the link's calls (LinkCalls.h), whose worker exchanges off the GUI thread. The senders
// check as an exchange starts; in the test build (QUORLEN_GUI_EXCHANGE_CHECK) a breach stops the program
// with the command's code, unless the code is one of the exceptions, listed with their reasons in
// GuiThreadExchange.cpp. Elsewhere breaches are only counted.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

struct GuiExchangeException {
    std::string_view code;
    std::string_view reason;
};

// Called as an exchange of `code` starts (for a ready-made frame, its first bytes).
void CheckNotOnGuiThread(std::string_view code);
// The command code of a ready-made frame: its first field that begins with a letter (an address prefix
// may come before it); empty when there is none.
std::string_view FrameCode(std::string_view frame);
// Exchanges started on the GUI thread so far, exceptions included (counted in every build).
int ExchangesOnGuiThread();
bool GuiExchangeBreachStops();
std::span<const GuiExchangeException> GuiExchangeExceptions();

// For tests that walk many paths in one process: while one lives, a breach on the GUI thread is recorded
// here instead of stopping the program, so that one breach fails one case. Create and end it on the GUI
// thread; scopes do not nest.
class GuiExchangeCountScope {
public:
    GuiExchangeCountScope();
    ~GuiExchangeCountScope();
    GuiExchangeCountScope(const GuiExchangeCountScope&) = delete;
    GuiExchangeCountScope& operator=(const GuiExchangeCountScope&) = delete;

    // The codes of the breaches recorded since the scope began (or since the last Take), in order; the
    // record is emptied.
    std::vector<std::string> Take();
};

} // namespace quorlen
