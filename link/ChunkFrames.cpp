/*
 * Splits a byte block into counted text frames. ChunkFrames steps through the block in chunkBytes
 * strides and calls ChunkFrame at each offset, so every frame carries the caller's head, a 1-based
 * position, a quoted length and the raw bytes.
 */
#include "link/ChunkFrames.h"

#include <algorithm>

namespace quorlen {

std::string ChunkHead(std::string_view code, std::string_view key) {
    std::string head = "<";
    head += code;
    head += ',';
    head += key;
    head += ',';
    return head;
}

std::string ChunkFrame(std::string_view head, std::span<const unsigned char> block, std::size_t offset,
                       std::size_t chunkBytes) {
    // The inner min clamps the offset, so an offset past the end gives a zero-length chunk instead
    // of an underflowing count. For example, 1000 bytes at offset 768 with 384-byte chunks give n
    // = 232.
    const std::size_t n = std::min(chunkBytes, block.size() - std::min(offset, block.size()));
    std::string frame(head);
    frame += std::to_string(offset + 1);
    frame += ",\"";
    frame += std::to_string(n);
    frame += '"';
    frame.append(reinterpret_cast<const char*>(block.data() + offset), n);
    frame += '>';
    return frame;
}

std::vector<std::string> ChunkFrames(std::string_view head, std::span<const unsigned char> block,
                                     std::size_t chunkBytes) {
    std::vector<std::string> frames;
    // A zero chunk size would never advance the loop, so it yields no frames.
    if (chunkBytes == 0) {
        return frames;
    }
    // Ceiling division: 1000 bytes in 384-byte chunks reserve three frames.
    frames.reserve((block.size() + chunkBytes - 1) / chunkBytes);
    for (std::size_t offset = 0; offset < block.size(); offset += chunkBytes) {
        frames.push_back(ChunkFrame(head, block, offset, chunkBytes));
    }
    return frames;
}

} // namespace quorlen
