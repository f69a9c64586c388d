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
    bool stopped = false;     // a quit or a stop ended the exchanges; nothing more was sent after it
    std::vector<std::string> receivers;
    std::vector<std::string> channels;
};

// What the exchanges need of the data, copied so that a worker can run them.
struct FrontMatrixLogin {
    std::string link; // the host as the operator typed it
    std::string user;
    std::string password;
};

// Records the choice in the data and its file; true when the file was written.
bool RecordFrontMatrixChoice(CPreMatrixData& data, int input, int output);
// The exchanges of one switch alone (`saved` stays false): for a worker, while the data stays with its owner.
FrontMatrixSwitchOutcome ExchangeFrontMatrixSwitch(const FrontMatrixLogin& login, int input, int output,
                                                   FrontMatrixHttp& http);
// Both, in turn.
FrontMatrixSwitchOutcome SwitchFrontMatrix(CPreMatrixData& data, int input, int output,
                                           FrontMatrixHttp& http);

} // namespace quorlen
