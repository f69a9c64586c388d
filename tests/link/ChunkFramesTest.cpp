// Counted-chunk framing of byte blocks: positions from 1, quoted lengths, bytes passed unchanged; the
// base-map frames built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/BaseMapFrames.h"
#include "link/ChunkFrames.h"
#include "link/CommandConventions.h"

namespace quorlen {
namespace {

// Byte i is i*7+1 truncated to 8 bits: byte 0 is 1, byte 36 is 253, byte 37 is 4. Neighbouring
// bytes always differ, so a frame cut at the wrong offset shows in the comparison.
std::vector<unsigned char> Block(std::size_t size) {
    std::vector<unsigned char> block(size);
    for (std::size_t i = 0; i < size; ++i) {
        block[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    return block;
}

// 1000 bytes are split into 384-byte chunks of 384, 384 and 232 bytes. Each head carries the
// chunk's offset counted from 1 (0 becomes 1, 384 becomes 385, 768 becomes 769) and its length in
// double quotes; the raw bytes and '>' follow.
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
    // An empty block gives no frames. 385 bytes give a one-byte second frame at 385. 4608 bytes
    // are exactly 12 chunks, so the last frame starts at 11*384+1 = 4225, is full, and is not
    // followed by an empty 13th frame.
    for (const Case& c : {Case{0, 0, ""}, Case{1, 1, "<H,1,\"1\""}, Case{384, 1, "<H,1,\"384\""},
                          Case{385, 2, "<H,385,\"1\""}, Case{4608, 12, "<H,4225,\"384\""}}) {
        const auto frames = ChunkFrames("<H,", Block(c.size));
        ASSERT_EQ(frames.size(), c.frames) << c.size;
        if (!frames.empty()) {
            // rfind(head, 0) == 0 checks that the frame starts with the head.
            EXPECT_EQ(frames.back().rfind(c.lastHead, 0), 0u) << c.size;
        }
    }
}

TEST(ChunkFrames, FrameCharactersInsideTheBytesTravelUnchanged) {
    const std::vector<unsigned char> block = {'<', '>', '"', ',', 0, 0xFF};
    const auto frames = ChunkFrames("<WLGD,", block);
    ASSERT_EQ(frames.size(), 1u);
    // The length 18 is given explicitly so the embedded NUL is kept: an 11-character head, 6 data
    // bytes and '>'.
    EXPECT_EQ(frames[0], std::string("<WLGD,1,\"6\"<>\",\0\xFF>", 18));
}

// The base-map key is the number followed by a letter for the wall index: 0 gives A and 5 gives F.
TEST(ChunkFrames, CommandFirstHeadsNameTheCodeAndTheKey) {
    EXPECT_EQ(ChunkHead("WTLD", "2A"), "<WTLD,2A,");
    EXPECT_EQ(BaseMapChunkHead(1, 0), "<WBGD,1A,");
    EXPECT_EQ(BaseMapChunkHead(2, 5), "<WBGD,2F,");
}

// The header (SBGT) and end (SBGZ) frames carry the key and then the four rectangle values
// unchanged, even negative or zero ones. In these cases walls 0 to 5 give frames, while -1, 6 and
// kMatrixWall give empty text.
TEST(BaseMapFrames, HeaderAndEndCarryTheKeyAndTheRectangle) {
    struct Case {
        int number;
        int wall;
        BaseMapRect rect;
        std::string header;
        std::string end;
    };
    const std::vector<Case> cases = {
        {1, 0, {0, 0, 1920, 1080}, "<SBGT,1A,0,0,1920,1080>", "<SBGZ,1A,0,0,1920,1080>"},
        {1, 2, {1920, 1080, 7, 5}, "<SBGT,1C,1920,1080,7,5>", "<SBGZ,1C,1920,1080,7,5>"},
        {2, 5, {-3, 4, 0, 0}, "<SBGT,2F,-3,4,0,0>", "<SBGZ,2F,-3,4,0,0>"},
        // Walls without base maps: the matrix's letter is no key either.
        {1, -1, {0, 0, 1, 1}, "", ""},
        {1, 6, {0, 0, 1, 1}, "", ""},
        {1, kMatrixWall, {0, 0, 1, 1}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(BaseMapHeaderFrame(c.number, c.wall, c.rect), c.header);
        EXPECT_EQ(BaseMapEndFrame(c.number, c.wall, c.rect), c.end);
        // The chunk head is empty exactly when the header is.
        EXPECT_EQ(BaseMapChunkHead(c.number, c.wall).empty(), c.header.empty());
    }
}

// Data frames carry kBaseMapChunkBytes (1470) bytes each, with offsets counted from 1: 1473 bytes
// give a full frame at 1 and a 3-byte frame at 1471.
TEST(BaseMapFrames, DataFramesCarry1470BytesAndTheRestInTheLast) {
    struct Case {
        std::size_t bytes;
        int wall;
        std::vector<std::string> heads; // each frame's text up to its data
    };
    const std::vector<Case> cases = {
        {3, 0, {"<WBGD,1A,1,\"3\""}},                              // one pixel
        {1470, 0, {"<WBGD,1A,1,\"1470\""}},                        // 490 pixels: no short frame after it
        {1473, 2, {"<WBGD,1C,1,\"1470\"", "<WBGD,1C,1471,\"3\""}}, // 491 pixels
        {2940, 1, {"<WBGD,1B,1,\"1470\"", "<WBGD,1B,1471,\"1470\""}},
        {0, 0, {}},
        {3, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto pixels = Block(c.bytes);
        const auto frames = BaseMapDataFrames(1, c.wall, pixels);
        ASSERT_EQ(frames.size(), c.heads.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Each frame's share is the smaller of the chunk size and the bytes still left; for
            // 1473 that is 1470, then 3.
            const std::size_t n = std::min(kBaseMapChunkBytes, c.bytes - offset);
            EXPECT_EQ(frames[i], c.heads[i] +
                                     std::string(pixels.begin() + static_cast<long>(offset),
                                                 pixels.begin() + static_cast<long>(offset + n)) +
                                     ">")
                << i;
            offset += n;
        }
    }
}

} // namespace
} // namespace quorlen
