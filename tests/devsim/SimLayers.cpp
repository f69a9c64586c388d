/*
 * Counts layers per output card. Each window on walls 'A' to 'F' adds its source's cost, or the
 * default cost, once to every distinct card whose screens it overlaps.
 */
#include "SimLayers.h"

#include <set>

namespace quorlen {

namespace {

constexpr int kOutputsPerCard = 4;

// Inclusive corners on both sides; sharing only an edge is no overlap.
bool overlaps(const SimScreen& s, const SimWindow& w) {
    // Comparing against right + 1 and bottom + 1 makes those edges inclusive on both rectangles.
    return w.left < s.right + 1 && s.left < w.right + 1 && w.top < s.bottom + 1 && s.top < w.bottom + 1;
}

} // namespace

std::map<int, int> CountCardLayers(const SimWallState& walls,
                                   const std::map<char, std::vector<SimWindow>>& windows,
                                   const SimLayerRules& rules) {
    std::map<int, int> layers;
    for (const auto& [letter, list] : windows) {
        if (letter < 'A' || letter > 'F') {
            continue;
        }
        const int wall = letter - 'A';
        for (const SimWindow& w : list) {
            std::set<int> cards;
            for (const auto& [key, screen] : walls.screens) {
                if (key.first == wall && screen.output > 0 && overlaps(screen, w)) {
                    // Output 5 maps to card (5 - 1) / 4 = 1. The set keeps two screens on one card
                    // from counting the window twice, and outputs of 0 or below are skipped.
                    cards.insert((screen.output - 1) / kOutputsPerCard);
                }
            }
            const auto cost = rules.costBySource.find(w.source);
            for (int card : cards) {
                layers[card] += cost == rules.costBySource.end() ? rules.defaultCost : cost->second;
            }
        }
    }
    return layers;
}

} // namespace quorlen
