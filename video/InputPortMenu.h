#pragma once
// The input port menu without its widgets: what the device says about the port when the menu opens,
// the entries that follows from it, and the device commands the entries send. The results say what
// to tell the operator; the menu shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UiNotifier.h"

namespace quorlen {

class CInputManager;

// Read when the menu opens; -1 where a query failed.
struct InputMenuFacts {
    int forcedMode = -1;  // GPM3
    int signalType = -1;  // RPM3
    int cardType = -1;    // GCTP
    int subPortCode = -1; // of the row
    int boardId = -1;     // RDID
    int addressLevel = 3; // 0 n, 1 n.m, 2 n.m.k
    int switchCapability = -1;
    int switchMode = -1;
    // GPM3 asked again for the channel submenus of 4K60 boards.
    int channelMode = -1;
    // GPTN's board codes (card type 0xFE).
    std::vector<std::int32_t> boardCodes;
    // GPTX's double-input state; nothing when the port offers none.
    std::optional<bool> doubleInputOpen;
};

// Asks the device about the input at `row` of `inputs`; the card type is asked of `selectedSource`.
InputMenuFacts ReadInputMenuFacts(const CInputManager& inputs, int row, std::int32_t selectedSource);

// One entry; a submenu has id 0 and its entries. `current` marks the submenu's current entry.
struct PortMenuEntry {
    int id = 0;
    std::string text;
    bool current = false;
    bool enabled = true;
    std::vector<PortMenuEntry> submenu;

    bool operator==(const PortMenuEntry&) const = default;
};

std::vector<PortMenuEntry> PlanInputMenu(const InputMenuFacts& facts);

// What an action asks the menu to show.
struct PortNotice {
    std::string text;
    std::string caption;
    MsgIcon icon = MsgIcon::Information;

    bool operator==(const PortNotice&) const = default;
};

// The forced modes, the 4K60 channels and the board switches: the ids ApplyForcedMode carries out.
bool IsForcedModeCommand(int id);
// The forced modes, the 4K60 channels and the board switches (WPM3). Nothing for another id.
std::optional<PortNotice> ApplyForcedMode(CInputManager& inputs, int row, int id);
// Auto (0) or forced input (1) switching (WBKP).
PortNotice ApplySwitchMode(CInputManager& inputs, int row, int mode);
// SPMD, then both input lists are read again whatever the device answered.
void ApplySecondSubport(CInputManager& wallInputs, CInputManager& matrixInputs, std::int32_t address,
                        bool open);
// SPTX (open: 1, close: 0; then 2). The notice to show on success, after which the caller reads the
// input ports again; nothing when the device refused.
std::optional<PortNotice> ApplyDoubleInput(std::int32_t address, bool open);

} // namespace quorlen
