#pragma once
// Layers per output card as the device counts them: every window takes its source's cost on each card
// that drives a screen it covers (touching edges cover nothing), once per card. Card c (from 0) drives
// the wall outputs 4c + 1 to 4c + 4.
#include <map>
#include <string>
#include <vector>

#include "SimWalls.h"
#include "SimWindows.h"

namespace quorlen {

struct SimLayerRules {
    int limit = 8;
    // When set, a window change that takes a card past the limit is refused; otherwise it is only
    // counted, and the peak shows it.
    bool refuse = false;
    // Cost by source as the device received it ("5", "5.1"); others cost defaultCost.
    std::map<std::string, int> costBySource;
    int defaultCost = 1;
};

// Card number -> layers in use, for the windows of walls 'A' to 'F'.
std::map<int, int> CountCardLayers(const SimWallState& walls,
                                   const std::map<char, std::vector<SimWindow>>& windows,
                                   const SimLayerRules& rules);

} // namespace quorlen
