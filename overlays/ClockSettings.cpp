/*
 * Reads clock support and clock settings from the device through CClockCommand, and saves them,
 * one output channel at a time, with no window involved. Each function walks the outputs or
 * queries in order and checks the optional stop callback before every request. A stop therefore
 * ends the work early and leaves the later parts unanswered rather than failed.
 */
#include "overlays/ClockSettings.h"

#include "link/ClockCommand.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

constexpr int kTimeZoneEntries = 8;

} // namespace

std::vector<ClockOutput> ListClockOutputs(const CClockCommand& clocks, const COutputManager& outputs,
                                          const ClockReadStop& stop) {
    std::vector<ClockOutput> listed;
    // One copy of the list: a reload during the support queries cannot mix two lists.
    for (const tagBasePort& port : outputs.GetPorts()) {
        if (stop && stop()) {
            break;
        }
        // Channel turns the port address into the string that every clock query takes; outputs
        // without clock support are skipped.
        if (clocks.SupportsClock(CClockCommand::Channel(port.address))) {
            listed.push_back({port.name, port.address});
        }
    }
    return listed;
}

ClockSettings ReadClockSettings(const CClockCommand& clocks, const std::string& channel, int clockId,
                                const ClockReadStop& stop) {
    const CClockCommand* cmd = &clocks;
    // A query's answer; once stopped, none and nothing sent.
    const auto ask = [&stop](auto query) -> decltype(query()) {
        if (stop && stop()) {
            return std::nullopt;
        }
        return query();
    };
    ClockSettings s;
    // ask returns the query's own optional type, so a stop yields an empty answer of that type; an
    // unanswered count counts as no clocks.
    s.clockCount = ask([&] { return cmd->GetClockCount(channel); }).value_or(0);
    // An unanswered entry is skipped, so zoneIds can hold fewer than eight ids and the later ids
    // move up a position.
    for (int entry = 0; entry < kTimeZoneEntries; ++entry) {
        if (const auto id = ask([&] { return cmd->GetTimeZoneEntry(channel, entry); })) {
            s.zoneIds.push_back(*id);
        }
    }
    // With no clocks, or no answer for the count, zonePosition and displayMode stay empty and are
    // never asked.
    if (s.clockCount > 0) {
        s.zonePosition = ask([&] { return cmd->GetTimeZone(channel, clockId); });
        s.displayMode = ask([&] { return cmd->GetDisplayMode(channel, clockId); });
    }
    // Every query goes out even after one failed (until stopped); a part is shown only when all of its
    // own answered.
    const auto imagePosition = ask([&] { return cmd->GetImagePosition(channel, clockId); });
    const auto imageBack = ask([&] { return cmd->GetImageBackTransparency(channel, clockId); });
    const auto imageTransparency = ask([&] { return cmd->GetImageTransparency(channel, clockId); });
    // One missing answer leaves the whole image part empty; the text part below follows the same
    // rule with five queries.
    if (imagePosition && imageBack && imageTransparency) {
        s.image =
            ClockImageSettings{imagePosition->first, imagePosition->second, *imageBack, *imageTransparency};
    }
    const auto textPosition = ask([&] { return cmd->GetTextPosition(channel, clockId); });
    const auto format = ask([&] { return cmd->GetTextFormat(channel, clockId); });
    const auto colours = ask([&] { return cmd->GetTextColors(channel, clockId); });
    const auto textBack = ask([&] { return cmd->GetTextBackTransparency(channel, clockId); });
    const auto textTransparency = ask([&] { return cmd->GetTextTransparency(channel, clockId); });
    if (textPosition && format && colours && textBack && textTransparency) {
        s.text = ClockTextSettings{textPosition->first, textPosition->second, *format,
                                   colours->first,      colours->second,      *textBack,
                                   *textTransparency};
    }
    return s;
}

std::vector<std::int32_t> SaveAllClockSettings(const CClockCommand& clocks, const COutputManager& outputs,
                                               const ClockReadStop& stop) {
    std::vector<std::int32_t> failed;
    for (const tagBasePort& port : outputs.GetPorts()) {
        if (stop && stop()) {
            break;
        }
        const std::string channel = CClockCommand::Channel(port.address);
        // An output without clock support is neither saved nor listed as failed; a stop breaks
        // before the next output, so outputs not reached are missing from the list as well.
        if (clocks.SupportsClock(channel) && !clocks.SaveClockSettings(channel)) {
            failed.push_back(port.address);
        }
    }
    return failed;
}

} // namespace quorlen
