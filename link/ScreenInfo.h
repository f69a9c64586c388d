#pragma once
// One screen of a wall: which output drives it and where it sits on the wall. The field order is the
// order of its 28-byte stored form.
#include <cstdint>

namespace quorlen {

struct tagScreenInfo {
    std::int32_t nScreenNo = 0;   // 1 to columns × rows
    std::int32_t nOutputPort = 0; // output address; −1 none
    std::int32_t left = 0;        // wall pixels, right and bottom inclusive
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t nRotation = 0; // degrees, as the device reports it

    bool operator==(const tagScreenInfo&) const = default;
};

} // namespace quorlen
