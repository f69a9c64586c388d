#include "overlays/ClockSettings.h"

#include "link/ClockCommand.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

constexpr int kTimeZoneEntries = 8;

} // namespace

std::vector<ClockOutput> ListClockOutputs() {
    std::vector<ClockOutput> outputs;
    // One copy of the list: a reload during the support queries cannot mix two lists.
    for (const tagBasePort& port : GetOutputManager()->GetPorts()) {
        if (GetClockCommand()->SupportsClock(CClockCommand::Channel(port.address))) {
            outputs.push_back({port.name, port.address});
        }
    }
    return outputs;
}

ClockSettings ReadClockSettings(const std::string& channel, int clockId) {
    const CClockCommand* cmd = GetClockCommand();
    ClockSettings s;
    s.clockCount = cmd->GetClockCount(channel).value_or(0);
    for (int entry = 0; entry < kTimeZoneEntries; ++entry) {
        if (const auto id = cmd->GetTimeZoneEntry(channel, entry)) {
            s.zoneIds.push_back(*id);
        }
    }
    if (s.clockCount > 0) {
        s.zonePosition = cmd->GetTimeZone(channel, clockId);
        s.displayMode = cmd->GetDisplayMode(channel, clockId);
    }
    // Every query goes out even after one failed; a part is shown only when all of its own answered.
    const auto imagePosition = cmd->GetImagePosition(channel, clockId);
    const auto imageBack = cmd->GetImageBackTransparency(channel, clockId);
    const auto imageTransparency = cmd->GetImageTransparency(channel, clockId);
    if (imagePosition && imageBack && imageTransparency) {
        s.image =
            ClockImageSettings{imagePosition->first, imagePosition->second, *imageBack, *imageTransparency};
    }
    const auto textPosition = cmd->GetTextPosition(channel, clockId);
    const auto format = cmd->GetTextFormat(channel, clockId);
    const auto colours = cmd->GetTextColors(channel, clockId);
    const auto textBack = cmd->GetTextBackTransparency(channel, clockId);
    const auto textTransparency = cmd->GetTextTransparency(channel, clockId);
    if (textPosition && format && colours && textBack && textTransparency) {
        s.text = ClockTextSettings{textPosition->first, textPosition->second, *format,
                                   colours->first,      colours->second,      *textBack,
                                   *textTransparency};
    }
    return s;
}

std::vector<std::int32_t> SaveAllClockSettings() {
    std::vector<std::int32_t> failed;
    for (const tagBasePort& port : GetOutputManager()->GetPorts()) {
        const std::string channel = CClockCommand::Channel(port.address);
        if (GetClockCommand()->SupportsClock(channel) && !GetClockCommand()->SaveClockSettings(channel)) {
            failed.push_back(port.address);
        }
    }
    return failed;
}

} // namespace quorlen
