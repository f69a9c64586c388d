/*
 * Builds the text frames of a base-map upload. The header and end frames share one rectangle
 * formatter and differ only in their command code, while the data frames reuse the generic chunk
 * framer with 1470-byte chunks. Every builder first derives the key from number and wall, so an
 * unkeyed wall yields an empty string or no frames at all.
 */
#include "link/BaseMapFrames.h"

#include "link/ChunkFrames.h"
#include "link/CommandConventions.h"

namespace quorlen {

namespace {

// The key is checked first so that no frame is built with an empty key field; number 1, wall 0 and
// rect {0, 0, 1920, 1080} give "<SBGT,1A,0,0,1920,1080>".
std::string RectFrame(const char* code, int number, int wall, const BaseMapRect& rect) {
    const std::string key = BaseMapKey(number, wall);
    if (key.empty()) {
        return {};
    }
    return std::string("<") + code + "," + key + "," + std::to_string(rect.x) + "," + std::to_string(rect.y) +
           "," + std::to_string(rect.width) + "," + std::to_string(rect.height) + ">";
}

} // namespace

std::string BaseMapKey(int number, int wall) {
    // The matrix has a letter of its own but no base map.
    return wall >= 0 && wall <= 5 ? FormatWallId(number, wall) : std::string();
}

std::string BaseMapHeaderFrame(int number, int wall, const BaseMapRect& rect) {
    return RectFrame("SBGT", number, wall, rect);
}

std::string BaseMapEndFrame(int number, int wall, const BaseMapRect& rect) {
    return RectFrame("SBGZ", number, wall, rect);
}

std::string BaseMapChunkHead(int number, int wall) {
    const std::string key = BaseMapKey(number, wall);
    return key.empty() ? std::string() : ChunkHead("WBGD", key);
}

std::vector<std::string> BaseMapDataFrames(int number, int wall, std::span<const unsigned char> pixels) {
    const std::string head = BaseMapChunkHead(number, wall);
    if (head.empty()) {
        return {};
    }
    // An empty pixel span gives no frames; 3000 bytes give three frames of 1470, 1470 and 60
    // bytes.
    return ChunkFrames(head, pixels, kBaseMapChunkBytes);
}

} // namespace quorlen
