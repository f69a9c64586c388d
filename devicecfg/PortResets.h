#pragma once
// Resets of chosen cards and ports with RSTF: the five lists the operator picks from (system control
// cards, input cards, output cards, input ports, output ports) and the request for each row.
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "devicecfg/PortTargets.h"

namespace quorlen {

class CCommunicateManager;
class CCtrlCard;

enum class ResetTab { kSystemCard, kInputCard, kOutputCard, kInputPort, kOutputPort };
constexpr int kResetTabCount = 5;

// Where the port rows come from: the wall lists, or the matrix lists while the matrix page is shown.
struct ResetSources {
    const CCtrlCard* cards = nullptr;
    const CInputManager* inputs = nullptr;
    const CInputManager* outputs = nullptr;
};

// The tab's caption ("PortReSetDlg" strTab1 to strTab5).
std::string ResetTabName(ResetTab tab);

// The rows of a tab in inventory or list order. A card row reads the tab's name followed by the card's
// info value and is addressed by that value: no prefix for a system control card, "nP" for an input
// card, "nQ" for an output card. A port row is addressed by its input or output label.
std::vector<PortTarget> ResetTargets(ResetTab tab, const ResetSources& sources);

// RSTF to each target in order; a failed one does not stop the rest.
std::vector<RowResult> ResetEach(CCommunicateManager& link, std::span<const PortTarget> targets,
                                 const std::function<bool()>& stopped = {});

} // namespace quorlen
