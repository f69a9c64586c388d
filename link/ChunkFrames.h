#pragma once
// Framing of a byte block that travels in counted chunks (subtitle bitmaps, input logos, base maps): each
// frame is the caller's head up to and including the comma before the position, the 1-based position of
// the chunk's first byte, a comma, the chunk's length in decimal between double quotes, the chunk's
// bytes unchanged (they may hold '<', '>' or any byte) and a closing '>'.
//
//   ChunkFrames("<WTLD,2A,", block)   // "<WTLD,2A,1,\"384\"…>", "<WTLD,2A,385,\"384\"…>", …
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

// Payload bytes per frame (base maps travel in larger chunks).
inline constexpr std::size_t kChunkBytes = 384;

// "<CODE,KEY,": the head of a chunk frame whose command comes first and whose key names the target
// ("<WTLD,2A,", "<WBGD,1A,").
std::string ChunkHead(std::string_view code, std::string_view key);

// The frame carrying the chunk that starts at `offset` (0-based) of `block`.
std::string ChunkFrame(std::string_view head, std::span<const unsigned char> block, std::size_t offset,
                       std::size_t chunkBytes = kChunkBytes);
// Every frame of `block`, in order; none for an empty block.
std::vector<std::string> ChunkFrames(std::string_view head, std::span<const unsigned char> block,
                                     std::size_t chunkBytes = kChunkBytes);

} // namespace quorlen
