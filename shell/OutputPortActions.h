#pragma once
// What the output tree does with an output beyond its menu's dialogs: the check before an output is
// dropped onto the wall, and taking an output off the screens of the current wall. Both return what to
// tell the operator; the tree shows it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "shell/PortTreeView.h"

namespace quorlen {

class CCommunicateManager;

class CInputManager;

// The card's group of four outputs an address belongs to, numbered from 1: (first, last).
std::pair<std::int32_t, std::int32_t> OutputCardGroup(std::int32_t address);

// Nothing when the output may be mapped; else the refusal's text. An output card drives one timing, so
// no card mate may already serve a wall whose output resolution differs from the current wall's.
std::optional<std::string> CheckOutputDrop(std::int32_t output, const PortTreeView& view,
                                           const CInputManager& outputs);

enum class UnmapOutcome {
    Unmapped,    // every screen of the current wall it drove was released (none may have been)
    WindowsOpen, // the current wall holds windows
    NotAssigned, // the output drives no screen: nothing to say
    OtherWall,   // the output drives screens of another wall
};

// Releases every screen of the current wall driven by `output`: the model forgets the mapping, then
// SOPS tells the device (its answer is not checked). `afterEach` runs after every released screen.
UnmapOutcome DeleteOutputMappings(CCommunicateManager& link, std::int32_t output, const PortTreeView& view,
                                  CInputManager& outputs, const std::function<void()>& afterEach);
// The text to show for an outcome, empty for none.
std::string UnmapOutcomeText(UnmapOutcome outcome);

} // namespace quorlen
