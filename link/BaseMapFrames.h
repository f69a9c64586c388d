#pragma once
// Frames of a base-map picture upload: a header naming where the picture goes on the wall, counted data
// chunks of its red, green and blue bytes (1470 a frame), and an end frame repeating the header's fields.
// Base map `number` of wall `wall` travels as the key "1A"; walls outside 0 to 5 have no key, and their
// frames are empty.
//
//   BaseMapHeaderFrame(1, 0, {0, 0, 1920, 1080})   // "<SBGT,1A,0,0,1920,1080>"
//   ChunkFrame(BaseMapChunkHead(1, 0), pixels, 0, kBaseMapChunkBytes)   // "<WBGD,1A,1,\"1470\"…>"
//   BaseMapEndFrame(1, 0, {0, 0, 1920, 1080})      // "<SBGZ,1A,0,0,1920,1080>"
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorlen {

inline constexpr std::size_t kBaseMapChunkBytes = 1470;

// Where a picture goes on the wall and how much of it is sent, in pixels.
struct BaseMapRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "1A"; empty for a wall outside 0 to 5.
std::string BaseMapKey(int number, int wall);

std::string BaseMapHeaderFrame(int number, int wall, const BaseMapRect& rect);
std::string BaseMapEndFrame(int number, int wall, const BaseMapRect& rect);
// "<WBGD,1A,": the head every data frame of the picture starts with.
std::string BaseMapChunkHead(int number, int wall);
// Every data frame of a pixel stream, in order.
std::vector<std::string> BaseMapDataFrames(int number, int wall, std::span<const unsigned char> pixels);

} // namespace quorlen
