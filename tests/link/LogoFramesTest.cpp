// The raw input-logo frames: the input's address as the prefix, sub-ports with their point form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/LogoFrames.h"

namespace quorlen {
namespace {

TEST(LogoFrames, SizeAndBackFramesCarryTheInputAndTheirValues) {
    struct Case {
        std::string frame;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {LogoSizeFrame(3, 128, 64, 100, 20, 0), "<3X,SLGT,128,64,100,20,0>"},
        {LogoSizeFrame(3, 112, 32, 100, 20, 16777215), "<3X,SLGT,112,32,100,20,16777215>"},
        {LogoSizeFrame(0x00020003, 128, 64, 128, 64, -1), "<3.2X,SLGT,128,64,128,64,-1>"},
        {LogoBackFrame(4, true), "<4X,SLGR,0>"},
        {LogoBackFrame(4, false), "<4X,SLGR,-1>"},
        {LogoBackFrame(0x00020004, true), "<4.2X,SLGR,0>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.frame, c.expected);
    }
}

} // namespace
} // namespace quorlen
