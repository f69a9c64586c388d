#pragma once
// The offline port lists shown before a device is loaded: demonstration records built from the built-in
// timings and a cycle of port types.
#include <string>
#include <vector>

#include "model/BasePort.h"

namespace quorlen {

// 20 inputs with addresses 1 to 20; port 12 is a parent of four sub-ports 12.1 to 12.4 (24 records,
// keys 0 to 23). The matrix form marks ports 1, 6, 11 and 16 as plain matrix ports (childCount 1) and
// leaves the sub-index of the four children at 0. Names are `sourceText` and the place.
std::vector<tagBasePort> BuildDefaultInputPorts(bool matrix, const std::string& sourceText);

// `count` outputs with keys 0.. and addresses 1..; names are `outputText` and the number. The wall form
// has no owning wall (wallIndex -1); the matrix form routes input key i mod `inputCount` to output i, or
// none (-1) when there are no inputs.
std::vector<tagBasePort> BuildDefaultOutputPorts(int count, bool wallForm, int inputCount,
                                                 const std::string& outputText);

} // namespace quorlen
