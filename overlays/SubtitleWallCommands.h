#pragma once
// The three subtitle commands the device takes as whole frames: show size (STLS), save (SVTL) and refresh
// (SYTL) of a wall's subtitle display, sent by the link (CmdSTLS, CmdSVTL, CmdSYTL). Each counts as done
// when the reply holds ",RTOK"; no reply is a failure. Walls outside 0 to 5 send nothing.
#include <string>

#include "link/CommunicateManager.h"

namespace quorlen {

// "1" and the wall letter: the key of a wall's subtitle display as a whole.
std::string SubtitleWallKey(int wall);

bool SendSubtitleShowSize(CCommunicateManager& link, int wall, int width, int height);
bool SendSubtitleSave(CCommunicateManager& link, int wall);
bool SendSubtitleRefresh(CCommunicateManager& link, int wall);

} // namespace quorlen
