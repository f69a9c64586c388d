#pragma once
// The input port menu without its widgets: what the device says about the port when the menu opens,
// the entries that follows from it, and the device commands the entries send. The results say what
// to tell the operator; the menu shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class MainFrameTarget;
class WallViewTarget;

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

// What the input list knows of the row the menu opens on, taken where the list is edited.
struct InputMenuRow {
    std::int32_t address = -1;
    int subPortCode = -1;
    int addressLevel = 3;
    int switchCapability = -1;
    int switchMode = -1;
};
InputMenuRow InputMenuRowOf(const CInputManager& inputs, int row);

// Asks the device through `link` about the input of `row`, on the thread that may wait for it; the card type
// is asked of `selectedSource`.
InputMenuFacts ReadInputMenuFacts(CCommunicateManager& link, const InputMenuRow& row,
                                  std::int32_t selectedSource);

// One entry; a submenu has id 0 and its entries. `current` marks the submenu's current entry.
struct PortMenuEntry {
    int id = 0;
    std::string text;
    bool current = false;
    bool enabled = true;
    bool separator = false;
    std::vector<PortMenuEntry> submenu;

    bool operator==(const PortMenuEntry&) const = default;
};

std::vector<PortMenuEntry> PlanInputMenu(const InputMenuFacts& facts);

// The forced modes, the 4K60 channels and the board switches: the ids ApplyForcedMode carries out.
bool IsForcedModeCommand(int id);
// The forced modes, the 4K60 channels and the board switches (WPM3). Nothing for another id.
std::optional<Notice> ApplyForcedMode(CCommunicateManager& link, CInputManager& inputs, int row, int id);
// Auto (0) or forced input (1) switching (WBKP).
Notice ApplySwitchMode(CCommunicateManager& link, CInputManager& inputs, int row, int mode);
// SPMD, then both input lists are read again whatever the device answered; the wall list's load tells
// the main window's `panes` and the wall `view`.
void ApplySecondSubport(CCommunicateManager& link, CInputManager& wallInputs, CInputManager& matrixInputs,
                        std::int32_t address, bool open, MainFrameTarget& panes, WallViewTarget& view);
// SPTX (open: 1, close: 0; then 2). The notice to show on success, after which the caller reads the
// input ports again; nothing when the device refused.
std::optional<Notice> ApplyDoubleInput(CCommunicateManager& link, std::int32_t address, bool open);

// ---- Pieces the switch page's input menu shares with this one ----

// The signal-property dialog a signal type has (PAL and NTSC kinds count as CVBS); -1 none.
inline constexpr int kPropertyVga = 0;
inline constexpr int kPropertyCvbs = 1;
inline constexpr int kPropertyYpbpr = 2;
int SignalPropertyKind(int signalType);
// SDI, CVBS and the PAL/NTSC kinds have no EDID of their own.
bool TakesEdid(int signalType);

// The forced-mode submenu of a video card (DVI, HDMI, VGA, YPbPr, CVBS) or of a 4K card (4K HDMI, 4K
// HDBaseT), captions from the language-pack `section`, the entry of `forcedMode` current. Nothing for
// another card type.
std::optional<PortMenuEntry> PlanForcedModeMenu(const char* section, int cardType, int forcedMode);
// The board submenu of a board list: the first eight of GPTN's codes that the board table holds, the
// one of `currentMode` current.
PortMenuEntry PlanBoardModeMenu(const std::vector<std::int32_t>& codes, int currentMode);
// The double-input entry that switches it the other way, and the second sub-port's entry by the row's
// sub-port code.
PortMenuEntry PlanDoubleInputEntry(bool open);
PortMenuEntry PlanSecondSubportEntry(int subPortCode);
// WPM3 for a forced mode; on success the row keeps the type the device then reports. Nothing for an id
// that is not a forced mode, else whether the device accepted it.
std::optional<bool> WriteForcedModeChoice(CCommunicateManager& link, CInputManager& inputs, int row, int id);
// WPM3 for a board of the board table; on success the row takes the board's type, display type and
// name. Nothing for an id that is not a board, else whether the device accepted it.
std::optional<bool> WriteBoardModeChoice(CCommunicateManager& link, CInputManager& inputs, int row, int id);
// SPTX; true when the device acknowledged it.
bool SwitchDoubleInput(CCommunicateManager& link, std::int32_t address, bool open);
// SPMD; what the device answers is not looked at, the callers read the ports again in any case.
void SwitchSecondSubport(CCommunicateManager& link, std::int32_t address, bool open);

} // namespace quorlen
