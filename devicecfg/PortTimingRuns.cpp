#include "devicecfg/PortTimingRuns.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/Clock.h"

namespace quorlen {

TimingValues WireTiming(const tagTiming& timing) {
    TimingValues values = ToTimingValues(timing);
    values[1] = timing.hActive + timing.hBlank;
    values[6] = timing.vActive + timing.vBlank;
    return values;
}

InputApplyRun ApplyInputTiming(CCommunicateManager& link, Clock& clock, std::chrono::milliseconds pause,
                               const tagTiming& timing, const InputLimits& limits,
                               std::span<const InputTimingTarget> targets) {
    InputApplyRun run;
    const TimingValues values = WireTiming(timing);
    for (const InputTimingTarget& target : targets) {
        run.stop = CheckInputLimits(target.boardType, timing, limits);
        if (run.stop != InputLimitBreak::kNone) {
            return run;
        }
        const int result = link.CmdWINT(target.address, kPrefixInput, 0, values);
        run.results.push_back(result == -1 ? RowResult::kFailed : RowResult::kSucceeded);
        clock.SleepFor(pause);
    }
    return run;
}

std::vector<RowResult> ApplyOutputTiming(CCommunicateManager& link, Clock& clock,
                                         std::chrono::milliseconds pause, const tagTiming& timing,
                                         std::span<const std::uint32_t> addresses) {
    std::vector<RowResult> results;
    const TimingValues values = WireTiming(timing);
    for (const std::uint32_t address : addresses) {
        int type = 0;
        link.CmdGCTP(address, kPrefixOutput, type);
        const int result = link.CmdWOUT(address, kPrefixOutput, values);
        results.push_back(result == -1 ? RowResult::kFailed : RowResult::kSucceeded);
        clock.SleepFor(pause);
    }
    return results;
}

} // namespace quorlen
