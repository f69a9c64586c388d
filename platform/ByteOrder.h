#pragma once
// Little-endian 32-bit fields of the program's binary records, written and read byte by byte.
#include <cstddef>
#include <cstdint>

namespace quorlen {

inline void PutLeInt32(std::uint8_t* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t b = 0; b < 4; ++b) {
        at[b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
}

inline std::int32_t GetLeInt32(const std::uint8_t* at) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        bits |= static_cast<std::uint32_t>(at[b]) << (8 * b);
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace quorlen
