#pragma once
// What the test-pattern dialog asks a port to show.
#include <cstdint>

namespace quorlen {

enum TestPatternMode : std::int32_t {
    kTestBackground = 0,
    kTestGrid = 2,
    kTestCancelBackground = 3,
    kTestCancelGrid = 4,
};

struct TestPatternRecord {
    std::int32_t mode = kTestBackground;
    std::uint32_t colour = 0; // 0x00BBGGRR
    // Grid only: where the first line starts, how wide the lines are and how far apart.
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t lineWidth = 0;
    std::int32_t hInterval = 0;
    std::int32_t vInterval = 0;
};

} // namespace quorlen
