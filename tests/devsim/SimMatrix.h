#pragma once
// The matrix side of the switching page: the current switching read as matrix scene 0 and the
// crosspoints the device forbids (GCHM).
//
//   SimMatrix matrix;
//   matrix.Edit([](SimMatrixData& d) { d.blocked["3"] = {5, 6}; });
//   InstallMatrixHandlers(sim, outputs, matrix);   // after the scene and output families
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SimOutputs.h"
#include "SimState.h"

namespace quorlen {

struct SimMatrixData {
    // By the input as GCHM names it ("3", "2.1"): the outputs it may not be switched to. SWCH refuses
    // them.
    std::map<std::string, std::vector<std::int32_t>> blocked;
};

using SimMatrix = SimState<SimMatrixData>;

// CALL of scene 0N answers "<CALL,0N,n,a1..an>", for each output 1 to n the address of the input the
// outputs' routing shows (0 none); every other CALL and every SWCH that is allowed go on to the handlers
// installed before.
void InstallMatrixHandlers(DeviceSimulator& sim, SimOutputs& outputs, SimMatrix& matrix);

// The device address of an input as SWCH wrote it: "3" 3, "3.2" port 3 with sub-port code 2, "3A" and
// "3B" the channels 1 and 2 of port 3; 0 for anything else.
std::int32_t SimSwitchInputAddress(const std::string& text);

} // namespace quorlen
