/*
 * Sends timings, resets and crops to device ports one address at a time over CCommunicateManager.
 * Before each send it checks JobControl for a cancel, and after each send it pauses through
 * JobControl. WireTiming turns the stored timing into the wire's value list once per run, and both
 * timing runs send nothing when it yields nothing. Each run collects one RowResult per port
 * actually sent to, in order, according to whether the link call's result counted as failed.
 */
#include "devicecfg/PortTimingRuns.h"

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

std::optional<TimingValues> WireTiming(const tagTiming& timing) {
    // Widened to 64 bits so that active plus blank cannot overflow before FitsField sees it; for
    // example 1920 + 280 gives a horizontal total of 2200.
    const std::int64_t hTotal = std::int64_t{timing.hActive} + timing.hBlank;
    const std::int64_t vTotal = std::int64_t{timing.vActive} + timing.vBlank;
    if (!FitsField(hTotal) || !FitsField(vTotal)) {
        return std::nullopt;
    }
    TimingValues values = ToTimingValues(timing);
    // Slots 1 and 6 take the horizontal and vertical totals, replacing whatever ToTimingValues put
    // there.
    values[1] = static_cast<std::int32_t>(hTotal);
    values[6] = static_cast<std::int32_t>(vTotal);
    return values;
}

namespace {

// Sends to each item in order with the pause after each, until the job is cancelled.
template <class T, class Send>
std::vector<RowResult> eachPort(JobControl& control, std::chrono::milliseconds pause,
                                std::span<const T> items, Send send) {
    std::vector<RowResult> results;
    for (const T& item : items) {
        if (control.Cancelled()) {
            break;
        }
        // Every item gets its pause, the last one too, and a cancel during a pause is seen only at
        // the top of the next pass.
        results.push_back(IsFailedResult(send(item)) ? RowResult::kFailed : RowResult::kSucceeded);
        control.Pause(pause);
    }
    return results;
}

} // namespace

InputApplyRun ApplyInputTiming(CCommunicateManager& link, JobControl& control,
                               std::chrono::milliseconds pause, const tagTiming& timing,
                               const InputLimits& limits, std::span<const InputTimingTarget> targets) {
    InputApplyRun run;
    const std::optional<TimingValues> values = WireTiming(timing);
    if (!values) {
        run.stop = InputLimitBreak::kTotalOutOfRange;
        return run;
    }
    for (const InputTimingTarget& target : targets) {
        if (control.Cancelled()) {
            run.cancelled = true;
            return run;
        }
        // Limits are checked per target because they depend on its board type; a break returns at
        // once, leaving results shorter than targets with cancelled still false.
        run.stop = CheckInputLimits(target.boardType, timing, limits);
        if (run.stop != InputLimitBreak::kNone) {
            return run;
        }
        const int result = link.CmdWINT(target.address, kPrefixInput, 0, *values);
        run.results.push_back(IsFailedResult(result) ? RowResult::kFailed : RowResult::kSucceeded);
        control.Pause(pause);
    }
    return run;
}

std::optional<std::vector<RowResult>> ApplyOutputTiming(CCommunicateManager& link, JobControl& control,
                                                        std::chrono::milliseconds pause,
                                                        const tagTiming& timing,
                                                        std::span<const std::uint32_t> addresses) {
    const std::optional<TimingValues> values = WireTiming(timing);
    if (!values) {
        return std::nullopt;
    }
    // The lambda reads the wire values through the optional, which lives until the synchronous
    // eachPort call returns.
    return eachPort(control, pause, addresses, [&](std::uint32_t address) {
        int type = 0;
        link.CmdGCTP(address, kPrefixOutput, type);
        return link.CmdWOUT(address, kPrefixOutput, *values);
    });
}

std::vector<RowResult> ResetPorts(CCommunicateManager& link, JobControl& control,
                                  std::chrono::milliseconds pause, int prefixType,
                                  std::span<const std::uint32_t> addresses) {
    return eachPort(control, pause, addresses,
                    [&](std::uint32_t address) { return link.CmdRSTF(address, prefixType); });
}

std::vector<RowResult> ApplyInputCuts(CCommunicateManager& link, JobControl& control,
                                      std::chrono::milliseconds pause, std::span<const InputCut> cuts) {
    return eachPort(control, pause, cuts,
                    [&](const InputCut& c) { return link.CmdWCUT(c.address, kPrefixInput, c.cut); });
}

} // namespace quorlen
