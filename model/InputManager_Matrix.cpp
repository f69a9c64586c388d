// Loading the matrix ports from the device: the matrix slot map, dual-channel inputs, and the inputs'
// type, signal and audio state.
#include <set>

#include "base/LangText.h"
#include "link/CommandSupportFunction.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/LinkStatus.h"
#include "link/PortLabel.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"
#include "model/ModelNotice.h"
#include "model/OutputManager.h"
#include "model/PortListBuilder.h"
#include "platform/Workers.h"

namespace quorlen {

namespace {

// Code passed to CmdGCMG for the matrix slot map.
constexpr int kMatrixSlotMap = 160;
constexpr std::int32_t kSlotPort = 1;
constexpr std::int32_t kSlotSecondKind = 2;
constexpr std::int32_t kSubPortBits = 0xFF0000;
constexpr std::int32_t kOutputKind2Marker = 0xFF0000;
constexpr std::int32_t kUnreadTimingMark = 255;
constexpr std::size_t kDualChannelRecords = 3; // the port and its two channels

// dualChannel is set for second-kind slots, which the builder adds by port number alone.
struct MatrixInputEntry {
    std::int32_t entry = 0;
    bool dualChannel = false;
};

// Unlike the wall list, a sub-port slot always gives its code plus the port, with no per-port
// query. For example, value 0x00020000 at index 0 gives 0x00020001.
std::vector<MatrixInputEntry> MatrixInputEntries(const std::vector<std::int32_t>& slots) {
    std::vector<MatrixInputEntry> entries;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::int32_t value = slots[i];
        const int port = static_cast<int>(i) + 1;
        if (value == kSlotPort) {
            entries.push_back({port, false});
        } else if (value == kSlotSecondKind) {
            entries.push_back({port, true});
        } else if ((value & kSubPortBits) != 0) {
            const auto code = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF0000u);
            entries.push_back({code + port, false});
        }
    }
    return entries;
}

// The address keeps the whole entry, second-kind marker included, while the display type is
// queried with the bare port number. Stored names are not consulted.
tagBasePort LoadMatrixOutput(CCommunicateManager& link, int index, std::int32_t entry,
                             const std::string& outputText) {
    const int port = PortNumberOf(entry);
    tagBasePort output;
    output.key = index;
    output.address = entry;
    output.routedInput = -1;
    output.portType = kPortTypeDvi;
    output.timing.lastMember = kUnreadTimingMark;
    int type = 0;
    const int status = link.CmdGCTP(static_cast<std::uint32_t>(port), kPrefixOutput, type);
    output.displayType = IsAccepted(status) ? type : 0;
    // The switching page names matrix outputs itself.
    output.name = CutToUtf16Units(outputText + std::to_string(port), kPortNameMax);
    return output;
}

} // namespace

// A damaged map returns 1 without refreshing status. Otherwise the result is that of the status
// refresh.
int CInputManager::LoadMatrixFromDevice() {
    const int loaded = LoadMatrixPorts();
    if (loaded == kSlotMapDamaged) {
        return 1; // the lists stay as they were; the load goes on without them
    }
    if (loaded == 0) {
        return 0;
    }
    return RefreshMatrixStatus();
}

// Both lists are cleared only after the map has been accepted and found undamaged.
int CInputManager::LoadMatrixPorts() {
    std::vector<std::int32_t> inputSlots;
    std::vector<std::int32_t> outputSlots;
    CCommunicateManager& link = Link();
    if (!IsAccepted(link.CmdGCMG(kUnitDevice, kPrefixNone, kMatrixSlotMap, inputSlots, outputSlots))) {
        PostNotice(kSlotMapFailed);
        return 0;
    }
    // Passes 3 records per dual-channel slot where the wall load passes 1.
    if (IsDamagedSlotMap(inputSlots, outputSlots, kDualChannelRecords)) {
        PostNotice(kDamagedDeviceCount);
        return kSlotMapDamaged;
    }
    const std::vector<MatrixInputEntry> entries = MatrixInputEntries(inputSlots);

    RemoveAllPorts();
    PortListBuilder builder(PortListBuilder::Kind::Matrix, *this, link);
    for (const MatrixInputEntry& e : entries) {
        if (IsClosing()) {
            return 0;
        }
        if (e.dualChannel) {
            builder.AddDualChannelEntry(PortNumberOf(e.entry));
        } else {
            builder.AddEntry(e.entry);
        }
    }
    // The wall canvas's selected source names a wall input: this list leaves it alone.

    COutputManager& outputs = Outputs();
    outputs.RemoveAllPorts();
    const std::string outputText = GetLangText("InputManager", "strOutput");
    for (std::size_t j = 0; j < outputSlots.size(); ++j) {
        if (IsClosing()) {
            return 0;
        }
        const int port = static_cast<int>(j) + 1;
        // Slots of any other value give no output. The key is the slot index j.
        if (outputSlots[j] == kSlotPort) {
            outputs.AddPort(LoadMatrixOutput(link, static_cast<int>(j), port, outputText));
        } else if (outputSlots[j] == kSlotSecondKind) {
            outputs.AddPort(
                LoadMatrixOutput(link, static_cast<int>(j), port | kOutputKind2Marker, outputText));
        }
    }
    return 1;
}

// Clears every port's stream text. Parents of four get portType 0 and no queries. When a type read
// fails, its skip key is recorded, and later ports sharing that key are skipped and keep their old
// values. Returns 0 only when closing; the link state is never checked.
int CInputManager::RefreshMatrixStatus() {
    CCommunicateManager& link = Link();
    std::set<std::int32_t> dropped;
    const std::vector<tagBasePort> ports = GetPorts();
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (IsClosing()) {
            return 0;
        }
        const int index = static_cast<int>(i);
        const std::int32_t address = ports[i].address;
        WritePortAt(index, address, [](tagBasePort& p) { p.rtspText.clear(); });
        if (ports[i].childCount == kChildParentOfFour) {
            WritePortAt(index, address, [](tagBasePort& p) { p.portType = 0; });
            continue;
        }
        const std::int32_t skipKey = SubPortSkipKey(address);
        if (dropped.contains(skipKey)) {
            continue;
        }
        const auto unit = static_cast<std::uint32_t>(address);
        int type = 0;
        if (!IsAccepted(link.CmdRPM3(unit, kPrefixInput, type))) {
            WritePortAt(index, address, [](tagBasePort& p) { p.portType = kPortTypeUnknown; });
            dropped.insert(skipKey);
            continue;
        }
        DetectedTiming timing;
        if (!IsAccepted(link.CmdGETR(unit, kPrefixInput, timing))) {
            timing = DetectedTiming{};
        }
        const std::string label = FormatPortLabelX(unit);
        const bool audio = link.FunctionSupport().IsSupported("832", label);
        // The audio value is queried even when the audio function is not supported.
        const int audioValue = QueryPortAudioValue(link, label);
        WritePortAt(index, address, [&](tagBasePort& p) {
            p.portType = type;
            p.width = timing.hActive;
            p.height = timing.vActive;
            p.refresh = timing.refresh;
            // 0 marks audio as supported and -1 as not supported.
            p.audioSupport = audio ? 0 : -1;
            p.audioValue = audioValue;
        });
    }
    return 1;
}

} // namespace quorlen
