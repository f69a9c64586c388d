// Timing values as the device reports them (the 12-value list of RINT/ROUT) or the timing store keeps
// them (a 76-byte record): derived blanks, the editor's recompute and checks, and the list sent in
// WINT/WOUT. Values at the type's ends must not overflow anywhere, and a sent total is always the real sum.
// The input: 12 little-endian values, then the editor's mode and three summary values, then a record.
#include <array>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "devicecfg/PortTiming.h"
#include "devicecfg/PortTimingRuns.h"
#include "model/Timing.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "TimingValues";

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::int32_t Next() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = m_at < m_size ? m_data[m_at] : 0;
            value |= byte << (8 * i);
            ++m_at;
        }
        return static_cast<std::int32_t>(value);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void CheckSent(const tagTiming& timing) {
    const auto values = WireTiming(timing);
    const std::int64_t hTotal = std::int64_t{timing.hActive} + timing.hBlank;
    const std::int64_t vTotal = std::int64_t{timing.vActive} + timing.vBlank;
    FUZZ_EXPECT(kTarget, values.has_value() == (FitsField(hTotal) && FitsField(vTotal)));
    if (values) {
        FUZZ_EXPECT(kTarget, (*values)[1] == hTotal && (*values)[6] == vTotal);
    }
}

void Edit(const tagTiming& timing, std::int32_t mode, const std::array<std::int32_t, 3>& summary) {
    TimingEdit edit(timing, static_cast<TimingEditMode>(static_cast<std::uint32_t>(mode) % 3));
    edit.summaryWidth = summary[0];
    edit.summaryLines = summary[1];
    edit.summaryRefresh = summary[2];
    edit.OnSummaryWidth();
    edit.OnSummaryLines();
    edit.OnSummaryRefresh();
    edit.OnHTotal();
    edit.OnVTotal();
    (void)edit.DefaultSetting();
    (void)edit.Confirm();
    (void)IsValidTiming(edit.timing);
    CheckSent(edit.timing);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    Reader in(data, size);
    TimingValues values{};
    for (std::int32_t& value : values) {
        value = in.Next();
    }
    const tagTiming fromDevice = FromTimingValues(values);
    FUZZ_EXPECT(kTarget, ToTimingValues(fromDevice) == values);
    FUZZ_EXPECT(kTarget,
                fromDevice.hBlank == ClampToField(std::int64_t{fromDevice.hTotal} - fromDevice.hActive));
    (void)IsValidTiming(fromDevice);
    (void)IsSameTiming(fromDevice, FromTimingValues(ToTimingValues(fromDevice)));
    (void)TruncatedPixelClock(fromDevice.hTotal, fromDevice.vTotal, fromDevice.refresh);
    (void)RoundedPixelClock(fromDevice.hTotal, fromDevice.vTotal, fromDevice.refresh);
    CheckSent(fromDevice);

    const std::int32_t mode = in.Next();
    const std::array<std::int32_t, 3> summary{in.Next(), in.Next(), in.Next()};
    Edit(fromDevice, mode, summary);

    // The same values as a stored record, whose blanks are kept as they are.
    TimingRecord record{};
    for (std::size_t i = 0; i < kTimingFieldCount; ++i) {
        const auto value = static_cast<std::uint32_t>(in.Next());
        for (std::size_t b = 0; b < 4; ++b) {
            record[4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    const tagTiming stored = DecodeTiming(record);
    FUZZ_EXPECT(kTarget, EncodeTiming(stored) == record);
    Edit(stored, mode, summary);
    CheckSent(stored);
    return 0;
}
