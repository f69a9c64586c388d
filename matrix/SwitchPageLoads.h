#pragma once
// What the switch page reads from the device and the port-name file, without any widget: the blocked
// crosspoints, the ports' audio values and video attributes, the output tree's entries, the output names
// of the band, and the routing a scene call's switch list sets.
//
// The reads run on the task runner's worker. The port lists take their own lock per operation; the
// blocked map and the tree entries are built whole and handed to the page, which swaps them in on its
// own thread, so a paint never sees them half written.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class COutputManager;

// For each matrix input position, the output device addresses it may not be switched to.
using BlockedCrosspoints = std::map<int, std::vector<std::int32_t>>;

// "3" or "3.2": an input as GCHM names it in its argument.
std::string BlockedQueryLabel(std::int32_t address);
// "3X" or "3.2X"; "3Y".
std::string MatrixInputLabel(std::int32_t address);
std::string MatrixOutputLabel(std::int32_t address);

// GCHM for one input: the output addresses after the reply's first three values; empty when the query
// failed or answered with four values or fewer.
std::vector<std::int32_t> QueryBlockedOutputs(CCommunicateManager& link, const std::string& label);
// GCHM for every input of the list, each input with an entry.
BlockedCrosspoints LoadBlockedCrosspoints(CCommunicateManager& link, const CInputManager& inputs);
bool IsCrosspointBlocked(const BlockedCrosspoints& blocked, int inputPosition, std::int32_t outputAddress);

// Whether the device offers the port's volume (function 833).
bool SupportsVolume(CCommunicateManager& link, const std::string& label);

// Audio value (the volume, or -1 without one) and video attribute (the function 832 answer) of the
// first `count` ports of the list; ports whose address is -1 are skipped. Outputs are named "%dY",
// inputs "%dX" / "%d.%dX".
void LoadPortVolumes(CCommunicateManager& link, CInputManager& ports, int count, bool outputs);
// The audio value the page shows (-1 none) and the video attribute, read back.
int GetPortVolume(const CInputManager& ports, int position);
int GetPortVideoAttribute(const CInputManager& ports, int position);
void SetPortVolume(CInputManager& ports, int position, int volume);

// The operator's name of an output in "PortName.ini" (section "MatrixOutPortName", key the address);
// empty when none.
std::string StoredMatrixOutputName(std::int32_t address);
void StoreMatrixOutputName(std::int32_t address, const std::string& name);
// The name the band shows: the stored name, else the list's name.
std::string MatrixOutputBandName(const COutputManager& outputs, int position);

struct OutputTreeEntry {
    std::string text;
    std::int32_t address = 0;
};
// "name(type)" and, with a stored name, "(stored)" after it; one per output in list order.
std::vector<OutputTreeEntry> BuildOutputTreeEntries(const COutputManager& outputs);

// A scene call's switch list: a count n, then for the outputs with addresses 1 to n the address of the
// input each shows. Outputs without that address are skipped; an input address no input has routes
// nothing. A count beyond the values given is cut to them.
void ApplySwitchListToRouting(std::span<const std::int32_t> values, const CInputManager& inputs,
                              COutputManager& outputs);

// The text "[ IN :%d, OUT :%d ]" of the visible ports.
std::string SwitchPortCountText(const CInputManager& inputs, const CInputManager& outputs);

} // namespace quorlen
