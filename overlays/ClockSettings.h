#pragma once
// What the clock dialog reads from and saves on the device, without any window: the outputs that offer
// clocks, one clock's settings, and the save of every output.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

class CClockCommand;
class COutputManager;

struct ClockOutput {
    std::string name;
    std::int32_t address = 0;
};

struct ClockImageSettings {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t backTransparency = 0;
    std::int32_t transparency = 0;
};

struct ClockTextSettings {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t format = 0;
    std::int32_t background = 0; // 0xRRGGBB
    std::int32_t font = 0;
    std::int32_t backTransparency = 0;
    std::int32_t textTransparency = 0;
};

// One clock of one output. A part is present only when every one of its queries answered.
struct ClockSettings {
    int clockCount = 0;                       // no answer counts as none
    std::vector<std::int32_t> zoneIds;        // the answered time-zone entries, in entry order
    std::optional<std::int32_t> zonePosition; // 1-based in zoneIds; asked only when there are clocks
    std::optional<std::int32_t> displayMode;
    std::optional<ClockImageSettings> image;
    std::optional<ClockTextSettings> text;
};

// `stop` (when given) is asked before each query; once it holds, the queries left are not sent and count
// as unanswered (a cancelled job, a quit).
using ClockReadStop = std::function<bool()>;

// The wall outputs that answer the clock support query, in list order.
std::vector<ClockOutput> ListClockOutputs(const CClockCommand& clocks, const COutputManager& outputs,
                                          const ClockReadStop& stop = {});

ClockSettings ReadClockSettings(const CClockCommand& clocks, const std::string& channel, int clockId,
                                const ClockReadStop& stop = {});

// Saves the clock settings of every wall output that offers clocks; the addresses of the outputs whose
// save the device did not acknowledge, in list order. Once `stop` holds, the outputs left are not asked.
std::vector<std::int32_t> SaveAllClockSettings(const CClockCommand& clocks, const COutputManager& outputs,
                                               const ClockReadStop& stop = {});

} // namespace quorlen
