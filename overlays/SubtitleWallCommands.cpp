/*
 * Turns a wall's subtitle commands into single link calls, and builds a wall's display key.
 */
#include "overlays/SubtitleWallCommands.h"

namespace quorlen {

std::string SubtitleWallKey(int wall) {
    // For example, wall 2 gives "1C".
    return std::string("1") + static_cast<char>('A' + wall);
}

bool SendSubtitleShowSize(CCommunicateManager& link, int wall, int width, int height) {
    return link.CmdSTLS(wall, width, height);
}

bool SendSubtitleSave(CCommunicateManager& link, int wall) {
    return link.CmdSVTL(wall);
}

bool SendSubtitleRefresh(CCommunicateManager& link, int wall) {
    return link.CmdSYTL(wall);
}

} // namespace quorlen
