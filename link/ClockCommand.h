#pragma once
// The clock commands of one output: each operation is one request-reply exchange, addressed with the
// output's channel ("%dY"). Gets give nothing unless the device sent exactly the expected integers;
// sets are true only on "RTOK". Nothing is shown to the operator here.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace quorlen {

class CCommunicateManager;

class CClockCommand {
public:
    // Asks through `link`, which owns this object.
    explicit CClockCommand(CCommunicateManager& link) : m_link(link) {}
    CClockCommand(const CClockCommand&) = delete;
    CClockCommand& operator=(const CClockCommand&) = delete;

    using Pair = std::pair<std::int32_t, std::int32_t>;

    std::optional<std::int32_t> GetClockCount(const std::string& channel) const;
    // Entry 0 to 7 of the output's time-zone list: the zone's id.
    std::optional<std::int32_t> GetTimeZoneEntry(const std::string& channel, int entry) const;
    // The 1-based position in the list built from the answered entries.
    std::optional<std::int32_t> GetTimeZone(const std::string& channel, int clockId) const;
    std::optional<std::int32_t> GetDisplayMode(const std::string& channel, int clockId) const;
    std::optional<Pair> GetImagePosition(const std::string& channel, int clockId) const;
    std::optional<std::int32_t> GetImageBackTransparency(const std::string& channel, int clockId) const;
    std::optional<std::int32_t> GetImageTransparency(const std::string& channel, int clockId) const;
    std::optional<Pair> GetTextPosition(const std::string& channel, int clockId) const;
    std::optional<std::int32_t> GetTextFormat(const std::string& channel, int clockId) const;
    // (background colour, font colour), each 0xRRGGBB.
    std::optional<Pair> GetTextColors(const std::string& channel, int clockId) const;
    std::optional<std::int32_t> GetTextBackTransparency(const std::string& channel, int clockId) const;
    std::optional<std::int32_t> GetTextTransparency(const std::string& channel, int clockId) const;

    bool SaveClockSettings(const std::string& channel) const;
    bool SetTimeZone(const std::string& channel, int clockId, int position) const;
    bool SetDisplayMode(const std::string& channel, int clockId, int mode) const;
    bool SetImagePosition(const std::string& channel, int clockId, int x, int y) const;
    bool SetImageBackTransparency(const std::string& channel, int clockId, int value) const;
    bool SetImageTransparency(const std::string& channel, int clockId, int value) const;
    bool SetTextPosition(const std::string& channel, int clockId, int x, int y) const;
    bool SetTextFormat(const std::string& channel, int clockId, int format) const;
    bool SetTextColors(const std::string& channel, int clockId, std::int32_t background,
                       std::int32_t font) const;
    bool SetTextBackTransparency(const std::string& channel, int clockId, int value) const;
    bool SetTextTransparency(const std::string& channel, int clockId, int value) const;

    // The output offers clocks (function 772).
    bool SupportsClock(const std::string& channel) const;

    // The channel of an output: its whole device address as one signed number, then "Y".
    static std::string Channel(std::int32_t address);

private:
    CCommunicateManager& m_link;
};

} // namespace quorlen
