// The data a dragged port carries: written by the trees and the preview cells, read by the canvas.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/PortDrag.h"

namespace quorlen {
namespace {

TEST(PortDrag, WrittenDataReadsBackAndAnythingElseNamesNoPort) {
    for (const PortDrag port : {PortDrag{PortDrag::kSource, 0}, PortDrag{PortDrag::kSource, 0x030001},
                                PortDrag{PortDrag::kOutput, 7}}) {
        const std::optional<PortDrag> back = DecodePortDrag(EncodePortDrag(port));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->kind, port.kind);
        EXPECT_EQ(back->address, port.address);
    }
    EXPECT_EQ(EncodePortDrag({PortDrag::kOutput, 12}), "1,12");
    for (const char* bad :
         {"", ",", "0", "0,", ",5", "2,5", "-1,5", "0,-1", "0,5x", " 0,5", "0,99999999999", "0,5,6"}) {
        EXPECT_FALSE(DecodePortDrag(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace quorlen
