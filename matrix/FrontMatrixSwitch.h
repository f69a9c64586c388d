#pragma once
// One switch of the front matrix: front input `input` (from 1) to front output `output` (from 1). The
// choice is recorded in the data and its file first, whatever the front matrix answers; then the API is
// asked in turn: login, receivers, channels and, when both numbers lie within the lists, the connect.
#include <string>
#include <vector>

#include "matrix/FrontMatrixHttp.h"
#include "matrix/PreMatrixData.h"

namespace quorlen {

struct FrontMatrixSwitchOutcome {
    bool saved = false;       // the recorded choice reached the data file
    bool connectSent = false; // both numbers were within the lists
    bool connected = false;   // the connect request was answered with status 200
    bool timedOut = false;    // an exchange passed its deadline; nothing more was sent after it
    std::vector<std::string> receivers;
    std::vector<std::string> channels;
};

FrontMatrixSwitchOutcome SwitchFrontMatrix(CPreMatrixData& data, int input, int output,
                                           FrontMatrixHttp& http);

} // namespace quorlen
