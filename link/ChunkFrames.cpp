#include "link/ChunkFrames.h"

#include <algorithm>

namespace quorlen {

std::string ChunkFrame(std::string_view head, std::span<const unsigned char> block, std::size_t offset) {
    const std::size_t n = std::min(kChunkBytes, block.size() - std::min(offset, block.size()));
    std::string frame(head);
    frame += std::to_string(offset + 1);
    frame += ",\"";
    frame += std::to_string(n);
    frame += '"';
    frame.append(reinterpret_cast<const char*>(block.data() + offset), n);
    frame += '>';
    return frame;
}

std::vector<std::string> ChunkFrames(std::string_view head, std::span<const unsigned char> block) {
    std::vector<std::string> frames;
    frames.reserve((block.size() + kChunkBytes - 1) / kChunkBytes);
    for (std::size_t offset = 0; offset < block.size(); offset += kChunkBytes) {
        frames.push_back(ChunkFrame(head, block, offset));
    }
    return frames;
}

} // namespace quorlen
