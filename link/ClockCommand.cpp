#include "link/ClockCommand.h"

#include <vector>

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommandSupportFunction.h"
#include "platform/ContextPart.h"

namespace quorlen {

namespace {

constexpr const char* kClockFunction = "772";

std::vector<std::string> numbers(std::initializer_list<std::int32_t> values) {
    std::vector<std::string> args;
    for (const std::int32_t v : values) {
        args.push_back(std::to_string(v));
    }
    return args;
}

// The first reply value echoes the clock id or entry number; the device's word on it is not checked.
std::optional<std::int32_t> second(const std::string& channel, const char* code,
                                   std::initializer_list<std::int32_t> args) {
    const auto values = GetCommandHandleToUI()->QueryCommand<std::int32_t, 2>(channel, code, numbers(args));
    if (!values) {
        return std::nullopt;
    }
    return (*values)[1];
}

std::optional<CClockCommand::Pair> secondAndThird(const std::string& channel, const char* code, int clockId) {
    const auto values =
        GetCommandHandleToUI()->QueryCommand<std::int32_t, 3>(channel, code, numbers({clockId}));
    if (!values) {
        return std::nullopt;
    }
    return CClockCommand::Pair{(*values)[1], (*values)[2]};
}

bool set(const std::string& channel, const char* code, std::initializer_list<std::int32_t> args) {
    return GetCommandOnlySet()->ExecuteSetCommand(numbers(args), code, channel);
}

} // namespace

std::optional<std::int32_t> CClockCommand::GetClockCount(const std::string& channel) const {
    const auto values = GetCommandHandleToUI()->QueryCommand<std::int32_t, 1>(channel, "GCKN", {});
    if (!values) {
        return std::nullopt;
    }
    return (*values)[0];
}

std::optional<std::int32_t> CClockCommand::GetTimeZoneEntry(const std::string& channel, int entry) const {
    return second(channel, "GCKU", {entry});
}

std::optional<std::int32_t> CClockCommand::GetTimeZone(const std::string& channel, int clockId) const {
    return second(channel, "GCKI", {clockId});
}

std::optional<std::int32_t> CClockCommand::GetDisplayMode(const std::string& channel, int clockId) const {
    return second(channel, "GCKE", {clockId});
}

std::optional<CClockCommand::Pair> CClockCommand::GetImagePosition(const std::string& channel,
                                                                   int clockId) const {
    return secondAndThird(channel, "GCKP", clockId);
}

std::optional<std::int32_t> CClockCommand::GetImageBackTransparency(const std::string& channel,
                                                                    int clockId) const {
    return second(channel, "GCKR", {clockId});
}

std::optional<std::int32_t> CClockCommand::GetImageTransparency(const std::string& channel,
                                                                int clockId) const {
    return second(channel, "GCKB", {clockId});
}

std::optional<CClockCommand::Pair> CClockCommand::GetTextPosition(const std::string& channel,
                                                                  int clockId) const {
    return secondAndThird(channel, "GTXP", clockId);
}

std::optional<std::int32_t> CClockCommand::GetTextFormat(const std::string& channel, int clockId) const {
    return second(channel, "GTXF", {clockId});
}

std::optional<CClockCommand::Pair> CClockCommand::GetTextColors(const std::string& channel,
                                                                int clockId) const {
    return secondAndThird(channel, "GTXC", clockId);
}

std::optional<std::int32_t> CClockCommand::GetTextBackTransparency(const std::string& channel,
                                                                   int clockId) const {
    return second(channel, "GTXR", {clockId});
}

std::optional<std::int32_t> CClockCommand::GetTextTransparency(const std::string& channel,
                                                               int clockId) const {
    return second(channel, "GTXB", {clockId});
}

bool CClockCommand::SaveClockSettings(const std::string& channel) const {
    return set(channel, "SVCK", {});
}

bool CClockCommand::SetTimeZone(const std::string& channel, int clockId, int position) const {
    return set(channel, "SCKI", {clockId, position});
}

bool CClockCommand::SetDisplayMode(const std::string& channel, int clockId, int mode) const {
    return set(channel, "SCKE", {clockId, mode});
}

bool CClockCommand::SetImagePosition(const std::string& channel, int clockId, int x, int y) const {
    return set(channel, "SCKP", {clockId, x, y});
}

bool CClockCommand::SetImageBackTransparency(const std::string& channel, int clockId, int value) const {
    return set(channel, "SCKR", {clockId, value});
}

bool CClockCommand::SetImageTransparency(const std::string& channel, int clockId, int value) const {
    return set(channel, "SCKB", {clockId, value});
}

bool CClockCommand::SetTextPosition(const std::string& channel, int clockId, int x, int y) const {
    return set(channel, "STXP", {clockId, x, y});
}

bool CClockCommand::SetTextFormat(const std::string& channel, int clockId, int format) const {
    return set(channel, "STXF", {clockId, format});
}

bool CClockCommand::SetTextColors(const std::string& channel, int clockId, std::int32_t background,
                                  std::int32_t font) const {
    return set(channel, "STXC", {clockId, background, font});
}

bool CClockCommand::SetTextBackTransparency(const std::string& channel, int clockId, int value) const {
    return set(channel, "STXR", {clockId, value});
}

bool CClockCommand::SetTextTransparency(const std::string& channel, int clockId, int value) const {
    return set(channel, "STXB", {clockId, value});
}

bool CClockCommand::SupportsClock(const std::string& channel) const {
    return GetCommandSupportFunction()->IsSupported(kClockFunction, channel);
}

std::string CClockCommand::Channel(std::int32_t address) {
    return std::to_string(address) + "Y";
}

CClockCommand* GetClockCommand() {
    return ContextBinding<ContextShelf>::Get().Part<CClockCommand>().get();
}

} // namespace quorlen
