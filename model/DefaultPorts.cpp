/*
 * Builds demo port lists with generated names, timings and types. The inputs are 20 ports, with
 * four sub-ports inserted right after port 12, and keys run consecutively over all 24 records. The
 * outputs are numbered 1 to count, each routed to an input or marked for a wall.
 */
#include "model/DefaultPorts.h"

#include <array>
#include <cstddef>

namespace quorlen {

namespace {

constexpr int kDefaultInputCount = 20;
constexpr int kParentPortIndex = 11; // port 12
constexpr int kChildrenOfParent = 4;

constexpr std::array<int, 15> kTypeCycle = {0, 1, 2, 3, 6, 8, 9, 22, 7, 24, 32, 33, 34, 35, 255};

// Record i shows built-in input timing number 7 + (i mod 11), the table being numbered from 1.
void ApplyDemoSignal(tagBasePort& port, int recordIndex) {
    const auto timings = BuiltInInputTimings();
    // For example, record 13 uses index 6 + 13 % 11 = 8 and type kTypeCycle[13 % 15] = 35.
    const tagTiming& timing = timings[static_cast<std::size_t>(6 + recordIndex % 11)];
    port.timing = timing;
    port.width = timing.hActive;
    port.height = timing.vActive;
    port.refresh = timing.refresh;
    port.portType = kTypeCycle[static_cast<std::size_t>(recordIndex) % kTypeCycle.size()];
}

bool IsPlainMatrixPort(int portIndex) {
    return portIndex % 5 == 0 && portIndex < 20; // ports 1, 6, 11 and 16
}

} // namespace

std::vector<tagBasePort> BuildDefaultInputPorts(bool matrix, const std::string& sourceText) {
    std::vector<tagBasePort> ports;
    int key = 0;
    // Keys follow append order: port 12 gets key 11, its sub-ports keys 12-15, and port 13 key 16.
    auto append = [&](tagBasePort port) {
        port.key = key;
        ApplyDemoSignal(port, key);
        // The name is the caller's text followed by the port's place, such as "12.1" for the first
        // sub-port, cut to 127 UTF-16 units.
        port.name = CutToUtf16Units(sourceText + FormatPortPlace(port.address), kPortNameMax);
        ports.push_back(std::move(port));
        ++key;
    };
    for (int i = 0; i < kDefaultInputCount; ++i) {
        tagBasePort port;
        port.address = i + 1;
        // Port 12 always gets the parent marker; its index, 11, is not a multiple of 5, so the
        // matrix rule never applies to it.
        if (i == kParentPortIndex) {
            port.childCount = kChildParentOfFour;
        } else if (matrix && IsPlainMatrixPort(i)) {
            port.childCount = 1;
        }
        append(port);
        if (i != kParentPortIndex) {
            continue;
        }
        for (int s = 0; s < kChildrenOfParent; ++s) {
            tagBasePort child;
            child.address = MakePortAddress(i + 1, SubPortCode(s));
            child.childCount = kChildFirstOfFour + s;
            child.addressLevel = 1;
            // In matrix form every sub-port keeps subIndex 0.
            child.subIndex = matrix ? 0 : s;
            append(child);
        }
    }
    return ports;
}

std::vector<tagBasePort> BuildDefaultOutputPorts(int count, bool wallForm, int inputCount,
                                                 const std::string& outputText) {
    std::vector<tagBasePort> ports;
    // A count of 0 or less gives an empty list.
    for (int i = 0; i < count; ++i) {
        tagBasePort port;
        port.key = i;
        port.address = i + 1;
        ApplyDemoSignal(port, i);
        port.name = CutToUtf16Units(outputText + std::to_string(i + 1), kPortNameMax);
        if (wallForm) {
            port.wallIndex = -1;
        } else {
            // Outputs cycle through the inputs: count 5 with 3 inputs gives 0, 1, 2, 0, 1. No
            // inputs gives -1. In wall form routedInput stays 0 and wallIndex is -1.
            port.routedInput = inputCount > 0 ? i % inputCount : -1;
        }
        ports.push_back(std::move(port));
    }
    return ports;
}

} // namespace quorlen
