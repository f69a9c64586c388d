#include "overlays/SubtitleWallCommands.h"

#include <string_view>

namespace quorlen {

namespace {

bool SendRawFrame(CCommunicateManager& link, int wall, const std::string& body) {
    if (wall < 0 || wall > 5) {
        return false;
    }
    const std::string frame = "<" + body + ">";
    const auto reply =
        link.SendRaw(reinterpret_cast<const unsigned char*>(frame.data()), static_cast<int>(frame.size()));
    return std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()).find(",RTOK") !=
           std::string_view::npos;
}

} // namespace

std::string SubtitleWallKey(int wall) {
    return std::string("1") + static_cast<char>('A' + wall);
}

bool SendSubtitleShowSize(CCommunicateManager& link, int wall, int width, int height) {
    return SendRawFrame(link, wall,
                        "STLS," + SubtitleWallKey(wall) + "," + std::to_string(width) + "," +
                            std::to_string(height));
}

bool SendSubtitleSave(CCommunicateManager& link, int wall) {
    return SendRawFrame(link, wall, "SVTL," + SubtitleWallKey(wall));
}

bool SendSubtitleRefresh(CCommunicateManager& link, int wall) {
    return SendRawFrame(link, wall, "SYTL," + SubtitleWallKey(wall));
}

} // namespace quorlen
