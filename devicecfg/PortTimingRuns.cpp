#include "devicecfg/PortTimingRuns.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/Clock.h"

namespace quorlen {

std::optional<TimingValues> WireTiming(const tagTiming& timing) {
    const std::int64_t hTotal = std::int64_t{timing.hActive} + timing.hBlank;
    const std::int64_t vTotal = std::int64_t{timing.vActive} + timing.vBlank;
    if (!FitsField(hTotal) || !FitsField(vTotal)) {
        return std::nullopt;
    }
    TimingValues values = ToTimingValues(timing);
    values[1] = static_cast<std::int32_t>(hTotal);
    values[6] = static_cast<std::int32_t>(vTotal);
    return values;
}

InputApplyRun ApplyInputTiming(CCommunicateManager& link, Clock& clock, std::chrono::milliseconds pause,
                               const tagTiming& timing, const InputLimits& limits,
                               std::span<const InputTimingTarget> targets) {
    InputApplyRun run;
    const std::optional<TimingValues> values = WireTiming(timing);
    if (!values) {
        run.stop = InputLimitBreak::kTotalOutOfRange;
        return run;
    }
    for (const InputTimingTarget& target : targets) {
        run.stop = CheckInputLimits(target.boardType, timing, limits);
        if (run.stop != InputLimitBreak::kNone) {
            return run;
        }
        const int result = link.CmdWINT(target.address, kPrefixInput, 0, *values);
        run.results.push_back(result == -1 ? RowResult::kFailed : RowResult::kSucceeded);
        clock.SleepFor(pause);
    }
    return run;
}

std::optional<std::vector<RowResult>> ApplyOutputTiming(CCommunicateManager& link, Clock& clock,
                                                        std::chrono::milliseconds pause,
                                                        const tagTiming& timing,
                                                        std::span<const std::uint32_t> addresses) {
    const std::optional<TimingValues> values = WireTiming(timing);
    if (!values) {
        return std::nullopt;
    }
    std::vector<RowResult> results;
    for (const std::uint32_t address : addresses) {
        int type = 0;
        link.CmdGCTP(address, kPrefixOutput, type);
        const int result = link.CmdWOUT(address, kPrefixOutput, *values);
        results.push_back(result == -1 ? RowResult::kFailed : RowResult::kSucceeded);
        clock.SleepFor(pause);
    }
    return results;
}

} // namespace quorlen
