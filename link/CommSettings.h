#pragma once
// Serial line settings as a settings text, "baud=9600 parity=N data=8 stop=1".
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

struct CommSettings {
    enum class Parity { None, Odd, Even };
    enum class StopBits { One, OnePointFive, Two };

    unsigned baudRate = 0;
    Parity parity = Parity::None;
    unsigned dataBits = 8;
    StopBits stopBits = StopBits::One;
};

// "baud=%d parity=%c data=%d stop=%d".
std::string FormatCommSettings(int baudRate, char parity, int dataBits, int stopBits);

// Keys and parity letters in any case; every one of the four keys once. Nothing for a text with another
// key, a value out of range (data 5 to 8, stop 1, 1.5 or 2, parity N, O or E) or a missing key.
std::optional<CommSettings> BuildCommSettings(std::string_view text);

} // namespace quorlen
