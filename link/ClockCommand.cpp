/*
 * Sends the clock commands of one output through the owning link. Gets use the typed query path
 * with a fixed count of integer values. Sets use the typed set path, with each integer argument
 * passed as decimal text. Three local helpers carry the shared shapes: one keeps the value after
 * the echoed id, one keeps the two values after it, and one forwards set arguments and returns the
 * set path's answer. SupportsClock consults the link's function-support table for this channel
 * instead of sending a command.
 */
#include "link/ClockCommand.h"

#include <vector>

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"

namespace quorlen {

namespace {

// The function number that SupportsClock looks up in the support table.
constexpr const char* kClockFunction = "772";

// Each integer becomes its decimal text, in order: {3, -10, 20} gives "3", "-10", "20". An empty
// list gives no arguments.
std::vector<std::string> numbers(std::initializer_list<std::int32_t> values) {
    std::vector<std::string> args;
    for (const std::int32_t v : values) {
        args.push_back(std::to_string(v));
    }
    return args;
}

// The first reply value echoes the clock id or entry number; the device's word on it is not checked.
std::optional<std::int32_t> second(CCommunicateManager& link, const std::string& channel, const char* code,
                                   std::initializer_list<std::int32_t> args) {
    // For GCKI on clock 2 with the reply "2,5", the result is 5. A reply holding any other number
    // of values, or a non-integer field, gives nothing.
    const auto values = link.TypedQueries().QueryCommand<std::int32_t, 2>(channel, code, numbers(args));
    if (!values) {
        return std::nullopt;
    }
    return (*values)[1];
}

std::optional<CClockCommand::Pair> secondAndThird(CCommunicateManager& link, const std::string& channel,
                                                  const char* code, int clockId) {
    // A GCKP reply of "1,100,200" for clock 1 gives the pair (100, 200); the leading echo is again
    // ignored.
    const auto values = link.TypedQueries().QueryCommand<std::int32_t, 3>(channel, code, numbers({clockId}));
    if (!values) {
        return std::nullopt;
    }
    return CClockCommand::Pair{(*values)[1], (*values)[2]};
}

bool set(CCommunicateManager& link, const std::string& channel, const char* code,
         std::initializer_list<std::int32_t> args) {
    // The set path takes its arguments in the order values, code, channel, which is the reverse of
    // the query path's order.
    return link.TypedSets().ExecuteSetCommand(numbers(args), code, channel);
}

} // namespace

std::optional<std::int32_t> CClockCommand::GetClockCount(const std::string& channel) const {
    // GCKN takes no argument and has no echo, so the single value is the count itself.
    const auto values = m_link.TypedQueries().QueryCommand<std::int32_t, 1>(channel, "GCKN", {});
    if (!values) {
        return std::nullopt;
    }
    return (*values)[0];
}

std::optional<std::int32_t> CClockCommand::GetTimeZoneEntry(const std::string& channel, int entry) const {
    // The entry number takes the place of the clock id, so the reply is the entry followed by the
    // zone id.
    return second(m_link, channel, "GCKU", {entry});
}

std::optional<std::int32_t> CClockCommand::GetTimeZone(const std::string& channel, int clockId) const {
    return second(m_link, channel, "GCKI", {clockId});
}

std::optional<std::int32_t> CClockCommand::GetDisplayMode(const std::string& channel, int clockId) const {
    return second(m_link, channel, "GCKE", {clockId});
}

std::optional<CClockCommand::Pair> CClockCommand::GetImagePosition(const std::string& channel,
                                                                   int clockId) const {
    return secondAndThird(m_link, channel, "GCKP", clockId);
}

std::optional<std::int32_t> CClockCommand::GetImageBackTransparency(const std::string& channel,
                                                                    int clockId) const {
    return second(m_link, channel, "GCKR", {clockId});
}

std::optional<std::int32_t> CClockCommand::GetImageTransparency(const std::string& channel,
                                                                int clockId) const {
    return second(m_link, channel, "GCKB", {clockId});
}

std::optional<CClockCommand::Pair> CClockCommand::GetTextPosition(const std::string& channel,
                                                                  int clockId) const {
    return secondAndThird(m_link, channel, "GTXP", clockId);
}

std::optional<std::int32_t> CClockCommand::GetTextFormat(const std::string& channel, int clockId) const {
    return second(m_link, channel, "GTXF", {clockId});
}

std::optional<CClockCommand::Pair> CClockCommand::GetTextColors(const std::string& channel,
                                                                int clockId) const {
    return secondAndThird(m_link, channel, "GTXC", clockId);
}

std::optional<std::int32_t> CClockCommand::GetTextBackTransparency(const std::string& channel,
                                                                   int clockId) const {
    return second(m_link, channel, "GTXR", {clockId});
}

std::optional<std::int32_t> CClockCommand::GetTextTransparency(const std::string& channel,
                                                               int clockId) const {
    return second(m_link, channel, "GTXB", {clockId});
}

// SVCK is a set with an empty argument list.
bool CClockCommand::SaveClockSettings(const std::string& channel) const {
    return set(m_link, channel, "SVCK", {});
}

// `position` uses the same 1-based list numbering that GetTimeZone returns, so a value read can be
// written back unchanged.
bool CClockCommand::SetTimeZone(const std::string& channel, int clockId, int position) const {
    return set(m_link, channel, "SCKI", {clockId, position});
}

bool CClockCommand::SetDisplayMode(const std::string& channel, int clockId, int mode) const {
    return set(m_link, channel, "SCKE", {clockId, mode});
}

// The sent order is clock id, x, y, matching the pair that GetImagePosition returns.
bool CClockCommand::SetImagePosition(const std::string& channel, int clockId, int x, int y) const {
    return set(m_link, channel, "SCKP", {clockId, x, y});
}

bool CClockCommand::SetImageBackTransparency(const std::string& channel, int clockId, int value) const {
    return set(m_link, channel, "SCKR", {clockId, value});
}

bool CClockCommand::SetImageTransparency(const std::string& channel, int clockId, int value) const {
    return set(m_link, channel, "SCKB", {clockId, value});
}

bool CClockCommand::SetTextPosition(const std::string& channel, int clockId, int x, int y) const {
    return set(m_link, channel, "STXP", {clockId, x, y});
}

bool CClockCommand::SetTextFormat(const std::string& channel, int clockId, int format) const {
    return set(m_link, channel, "STXF", {clockId, format});
}

// Colours are sent as signed decimal of 0xRRGGBB, so white 0xFFFFFF goes out as "16777215", ahead
// of the font colour.
bool CClockCommand::SetTextColors(const std::string& channel, int clockId, std::int32_t background,
                                  std::int32_t font) const {
    return set(m_link, channel, "STXC", {clockId, background, font});
}

bool CClockCommand::SetTextBackTransparency(const std::string& channel, int clockId, int value) const {
    return set(m_link, channel, "STXR", {clockId, value});
}

bool CClockCommand::SetTextTransparency(const std::string& channel, int clockId, int value) const {
    return set(m_link, channel, "STXB", {clockId, value});
}

bool CClockCommand::SupportsClock(const std::string& channel) const {
    return m_link.FunctionSupport().IsSupported(kClockFunction, channel);
}

// The address is printed as a signed 32-bit number, so address 0x00010203 gives "66051Y".
std::string CClockCommand::Channel(std::int32_t address) {
    return std::to_string(address) + "Y";
}

} // namespace quorlen
