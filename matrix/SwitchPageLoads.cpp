/*
 * Reads what the switch page shows from the device link and the port-name file, and writes routing
 * from a scene call's switch list. The blocked-crosspoint and tree builders return whole
 * containers for the caller to hand over. The volume load writes into the port list one port at a
 * time and checks again, just before writing, that the port at that position still has the address
 * it read. Output names come from the file first and fall back to the list's own names.
 */
#include "matrix/SwitchPageLoads.h"

#include <algorithm>

#include "base/SysConfManager.h"
#include "link/AudioFunction.h"
#include "link/CommandHandleToUI.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"
#include "link/PortLabel.h"
#include "model/BasePort.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

constexpr int kBlockedReplySkip = 3;
constexpr const char* kVolumeFunction = "833";
constexpr const char* kOutputNameSection = "MatrixOutPortName";

} // namespace

std::string BlockedQueryLabel(std::int32_t address) {
    return FormatPortLabel(static_cast<std::uint32_t>(address));
}

std::string MatrixInputLabel(std::int32_t address) {
    return FormatPortLabelX(static_cast<std::uint32_t>(address));
}

std::string MatrixOutputLabel(std::int32_t address) {
    return std::to_string(address) + "Y";
}

std::vector<std::int32_t> QueryBlockedOutputs(CCommunicateManager& link, const std::string& label) {
    const auto values = link.TypedQueries().CmdGCHM(label);
    // For example, a reply of six values yields the three addresses at indices 3 to 5. A reply of
    // exactly four values yields nothing, even though it holds one value past the skipped three.
    if (!values || values->size() <= 4) {
        return {};
    }
    return {values->begin() + kBlockedReplySkip, values->end()};
}

BlockedCrosspoints LoadBlockedCrosspoints(CCommunicateManager& link, const CInputManager& inputs) {
    BlockedCrosspoints blocked;
    const std::vector<tagBasePort> ports = inputs.GetPorts();
    // The map is keyed by position in the input list, not by address, so it must be rebuilt when
    // that list is reordered.
    for (std::size_t p = 0; p < ports.size(); ++p) {
        blocked[static_cast<int>(p)] = QueryBlockedOutputs(link, BlockedQueryLabel(ports[p].address));
    }
    return blocked;
}

// An input position with no entry counts as not blocked at all.
bool IsCrosspointBlocked(const BlockedCrosspoints& blocked, int inputPosition, std::int32_t outputAddress) {
    const auto it = blocked.find(inputPosition);
    return it != blocked.end() &&
           std::find(it->second.begin(), it->second.end(), outputAddress) != it->second.end();
}

bool SupportsVolume(CCommunicateManager& link, const std::string& label) {
    return link.FunctionSupport().IsSupported(kVolumeFunction, label);
}

// The record keeps the volume in its audio-support field and the function 832 answer in its audio-value
// field, as the matrix status load writes them.
void LoadPortVolumes(CCommunicateManager& link, CInputManager& ports, int count, bool outputs) {
    for (int p = 0; p < count; ++p) {
        const std::int32_t address = ports.GetPortAddress(p);
        if (address == -1) {
            continue;
        }
        const std::string label = outputs ? MatrixOutputLabel(address) : MatrixInputLabel(address);
        int volume = -1;
        // The volume stays -1 unless the port supports audio and also the volume function. A
        // failed read also leaves -1.
        if (link.Audio().SupportsAudio(label) && SupportsVolume(link, label)) {
            volume = link.Audio().ReadPortVolume(label).value_or(-1);
        }
        // The video attribute is queried for every port, whether or not it has audio.
        const int attribute = CInputManager::QueryPortAudioValue(link, label);
        // A list rebuilt meanwhile is left alone.
        if (ports.GetPortAddress(p) == address) {
            ports.SetAudioSupport(p, volume);
            ports.SetPortAudioValue(p, attribute);
        }
    }
}

// A position outside the list gives -1, the same value as a port without a volume.
int GetPortVolume(const CInputManager& ports, int position) {
    if (position < 0 || position >= ports.GetPortCount()) {
        return -1;
    }
    return ports.GetPort(position).audioSupport;
}

int GetPortVideoAttribute(const CInputManager& ports, int position) {
    if (position < 0 || position >= ports.GetPortCount()) {
        return -1;
    }
    return ports.GetPortAudioValue(position);
}

void SetPortVolume(CInputManager& ports, int position, int volume) {
    ports.SetAudioSupport(position, volume);
}

std::string StoredMatrixOutputName(std::int32_t address) {
    // Each call opens the port-name file again. Reading many names this way opens it once per
    // name.
    const CSysConfManager file(CInputManager::PortNameFile());
    return file.GetString(kOutputNameSection, std::to_string(address), "");
}

void StoreMatrixOutputName(std::int32_t address, const std::string& name) {
    CSysConfManager file(CInputManager::PortNameFile());
    file.SetString(kOutputNameSection, std::to_string(address), name);
}

std::string MatrixOutputBandName(const COutputManager& outputs, int position) {
    const std::int32_t address = outputs.GetPortAddress(position);
    if (address == -1) {
        return {};
    }
    std::string name = StoredMatrixOutputName(address);
    // An empty stored name counts as none, so the list's name, or an empty string, is shown.
    if (name.empty()) {
        name = outputs.GetPortName(position).value_or("");
    }
    return name;
}

std::vector<OutputTreeEntry> BuildOutputTreeEntries(const COutputManager& outputs) {
    // One file object serves the whole list, instead of one per output.
    CSysConfManager file(CInputManager::PortNameFile());
    file.TakeSnapshot();
    std::vector<OutputTreeEntry> entries;
    for (const tagBasePort& port : outputs.GetPorts()) {
        std::string text = port.name + "(" + GetPortTypeName(port.displayType) + ")";
        const std::string stored = file.GetString(kOutputNameSection, std::to_string(port.address), "");
        if (!stored.empty()) {
            text += "(" + stored + ")";
        }
        entries.push_back({std::move(text), port.address});
    }
    return entries;
}

void ApplySwitchListToRouting(std::span<const std::int32_t> values, const CInputManager& inputs,
                              COutputManager& outputs) {
    if (values.empty()) {
        return;
    }
    // Example: values {5, 3, 4} give a count cut to 2. The output with address 1 then shows the
    // input with address 3, and address 2 shows address 4.
    const std::int32_t count =
        std::clamp<std::int32_t>(values[0], 0, static_cast<std::int32_t>(values.size() - 1));
    for (std::int32_t k = 1; k <= count; ++k) {
        // k is an output address, not a position; the list maps it to a position.
        const int output = outputs.GetIndexByAddress(k);
        if (output < 0) {
            continue;
        }
        const int input = inputs.GetIndexByAddress(values[static_cast<std::size_t>(k)]);
        // An input address that no input has passes -1, which leaves the output with no routed
        // input.
        outputs.SetRoutedInput(output, input < 0 ? -1 : inputs.GetPortKey(input), false);
    }
}

std::string SwitchPortCountText(const CInputManager& inputs, const CInputManager& outputs) {
    return "[ IN :" + std::to_string(inputs.GetVisiblePortCount()) +
           ", OUT :" + std::to_string(outputs.GetVisiblePortCount()) + " ]";
}

} // namespace quorlen
