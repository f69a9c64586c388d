// Counted-chunk framing of byte blocks: positions from 1, quoted lengths, bytes passed unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/ChunkFrames.h"

namespace quorlen {
namespace {

std::vector<unsigned char> Block(std::size_t size) {
    std::vector<unsigned char> block(size);
    for (std::size_t i = 0; i < size; ++i) {
        block[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    return block;
}

TEST(ChunkFrames, AThousandBytesGoOutAtOne385And769WithTheirQuotedLengths) {
    const auto block = Block(1000);
    const auto frames = ChunkFrames("<WTLD,2A,", block);
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<std::string> heads = {"<WTLD,2A,1,\"384\"", "<WTLD,2A,385,\"384\"",
                                            "<WTLD,2A,769,\"232\""};
    const std::vector<std::size_t> offsets = {0, 384, 768};
    const std::vector<std::size_t> lengths = {384, 384, 232};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string expected = heads[i] +
                                     std::string(block.begin() + static_cast<long>(offsets[i]),
                                                 block.begin() + static_cast<long>(offsets[i] + lengths[i])) +
                                     ">";
        EXPECT_EQ(frames[i], expected) << "frame " << i;
    }
}

TEST(ChunkFrames, FrameCountsFollowTheBlockSizeWithoutAnEmptyLastFrame) {
    struct Case {
        std::size_t size;
        std::size_t frames;
        std::string lastHead;
    };
    for (const Case& c : {Case{0, 0, ""}, Case{1, 1, "<H,1,\"1\""}, Case{384, 1, "<H,1,\"384\""},
                          Case{385, 2, "<H,385,\"1\""}, Case{4608, 12, "<H,4225,\"384\""}}) {
        const auto frames = ChunkFrames("<H,", Block(c.size));
        ASSERT_EQ(frames.size(), c.frames) << c.size;
        if (!frames.empty()) {
            EXPECT_EQ(frames.back().rfind(c.lastHead, 0), 0u) << c.size;
        }
    }
}

TEST(ChunkFrames, FrameCharactersInsideTheBytesTravelUnchanged) {
    const std::vector<unsigned char> block = {'<', '>', '"', ',', 0, 0xFF};
    const auto frames = ChunkFrames("<WLGD,", block);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], std::string("<WLGD,1,\"6\"<>\",\0\xFF>", 18));
}

} // namespace
} // namespace quorlen
