#pragma once
// The runs of the port dialogs, port after port with a short pause between them: the timing (inputs with
// WINT after the limit checks, outputs with WOUT), the resets (RSTF) and the input crops (WCUT). They run as
// a background job: a cancel (Escape on its popup) stops a run before its next port. The dialogs colour
// their rows from the results.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "devicecfg/PortTargets.h"
#include "devicecfg/PortTiming.h"
#include "link/InputPortValues.h"
#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;
class JobControl;

// The device's 12-value list of a timing, totals as active plus blank; nothing when a total does not fit
// the wire's 32-bit field (a damaged stored timing), so that no wrapped total is sent.
std::optional<TimingValues> WireTiming(const tagTiming& timing);

// Said when a timing's totals cannot be sent.
inline const Notice kTimingOutOfRange =
    Notice::FromPack("InputConfigDlg", "strTotalRange",
                     "The timing's totals are beyond the device's range; it was not sent.", MsgIcon::Error);

struct InputTimingTarget {
    std::uint32_t address = 0;
    std::int32_t boardType = 0;
};

struct InputApplyRun {
    // One per target sent, in order; fewer than the targets when a limit stopped the run.
    std::vector<RowResult> results;
    // The limit the next target broke, or kNone when every target was sent; kTotalOutOfRange before the
    // first target when the timing cannot be sent at all.
    InputLimitBreak stop = InputLimitBreak::kNone;
    // The run was cancelled before the next target.
    bool cancelled = false;
};

InputApplyRun ApplyInputTiming(CCommunicateManager& link, JobControl& control,
                               std::chrono::milliseconds pause, const tagTiming& timing,
                               const InputLimits& limits, std::span<const InputTimingTarget> targets);

// GCTP (its answer unused), then WOUT, to each output address in order; nothing sent and nothing returned
// when the timing's totals do not fit the wire. Fewer results than addresses when the run was cancelled.
std::optional<std::vector<RowResult>> ApplyOutputTiming(CCommunicateManager& link, JobControl& control,
                                                        std::chrono::milliseconds pause,
                                                        const tagTiming& timing,
                                                        std::span<const std::uint32_t> addresses);

// RSTF to each port address in order, with the ports' prefix; fewer results when cancelled.
std::vector<RowResult> ResetPorts(CCommunicateManager& link, JobControl& control,
                                  std::chrono::milliseconds pause, int prefixType,
                                  std::span<const std::uint32_t> addresses);

struct InputCut {
    std::uint32_t address = 0;
    PortRect cut;
};

// WCUT of each crop to its input in order (an empty crop cancels the cutting); fewer results when
// cancelled.
std::vector<RowResult> ApplyInputCuts(CCommunicateManager& link, JobControl& control,
                                      std::chrono::milliseconds pause, std::span<const InputCut> cuts);

} // namespace quorlen
