#pragma once
// The switch page's input menu without its widgets: what the device says about the input when the menu
// opens, the entries that follow from it, and what each entry does. The outcome tells the bar what to
// show and what to run next; the bar does it.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/ModelNotice.h"
#include "shell/InputPortMenu.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class COutputManager;

struct SourceMenuFacts {
    // From the matrix input list.
    int listType = 255;
    int displayType = -1;
    int subPortCode = -1;
    int addressLevel = 3; // 0 n, 1 n.m, 2 n.m.k
    // From the device; -1 where a query failed.
    int mode = -1;     // GPM3
    int cardType = -1; // GCTP
    // Board lists only: the mode asked again, and GPTN's board codes.
    int boardMode = -1;
    std::vector<std::int32_t> boardCodes;
    // A plain port's double-input state; nothing when it offers none.
    std::optional<bool> doubleInputOpen;
};

// What the matrix input list knows of the input the menu opens on, taken where the list is edited.
struct SourceMenuRow {
    std::int32_t address = -1;
    int listType = 255;
    int displayType = -1;
    int subPortCode = -1;
    int addressLevel = 3;
};
// Nothing for a position outside the list: such an input has no menu.
std::optional<SourceMenuRow> SourceMenuRowOf(const CInputManager& inputs, int position);

// Asks the device about the input of `row`, on the thread that may wait for it.
SourceMenuFacts ReadSourceMenuFacts(CCommunicateManager& link, const SourceMenuRow& row);

std::vector<PortMenuEntry> PlanSourceMenu(const SourceMenuFacts& facts);

struct SourceMenuOutcome {
    std::optional<Notice> notice;
    std::optional<Notice> modelNotice;
    bool routingChanged = false;   // repaint the head bar's columns and the grid
    bool refreshSources = false;   // run the source refresh task
    bool rename = false;           // start the in-place rename
    bool signalProperties = false; // open the signal-property dialog for the input
};

// Carries out entry `id` for the input at `position`: `inputs` is the matrix input list and `outputs`
// the matrix output list.
SourceMenuOutcome RunSourceMenuCommand(CCommunicateManager& link, CInputManager& inputs,
                                       COutputManager& outputs, int position, int id);
// Whether entry `id` only talks to the device, and so may run on the link's worker: the rename and the
// signal properties open an editor, the EDID update asks the operator for its file first.
bool SourceMenuCommandRunsOnTheLink(int id);

} // namespace quorlen
