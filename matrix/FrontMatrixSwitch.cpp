#include "matrix/FrontMatrixSwitch.h"

#include "scenes/ThirdPartySend.h"

namespace quorlen {

FrontMatrixSwitchOutcome SwitchFrontMatrix(CPreMatrixData& data, int input, int output,
                                           FrontMatrixHttp& http) {
    FrontMatrixSwitchOutcome outcome;
    data.m_SwitchStatus[output] = input;
    outcome.saved = data.Save();

    // The host goes out in the front matrix's 8-bit code page; characters it lacks are dropped.
    const std::string host = ToGbkDroppingOthers(data.m_matrixLink);
    // A failed login still asks for the lists, with an empty token; a front matrix that lets its deadline
    // pass is not asked again, so the operator waits for one time-out, not four.
    const FrontMatrixReply login =
        http.HttpGet(host, FrontMatrixHttp::LoginPath(data.m_loginUser, data.m_loginPassword));
    if (login.timedOut) {
        outcome.timedOut = true;
        return outcome;
    }
    const std::string token = FrontMatrixHttp::ParseLoginReply(login.body).second;

    const FrontMatrixReply devices = http.HttpGet(host, FrontMatrixHttp::DevicesPath(token));
    if (devices.timedOut) {
        outcome.timedOut = true;
        return outcome;
    }
    outcome.receivers = FrontMatrixHttp::ParseIdList(devices.body, "api_response.devices", "device", "d_id");

    const FrontMatrixReply channels = http.HttpGet(host, FrontMatrixHttp::ChannelsPath(token));
    if (channels.timedOut) {
        outcome.timedOut = true;
        return outcome;
    }
    outcome.channels =
        FrontMatrixHttp::ParseIdList(channels.body, "api_response.channels", "channel", "c_id");

    const auto within = [](int n, const std::vector<std::string>& list) {
        return n >= 1 && static_cast<std::size_t>(n) <= list.size();
    };
    if (!within(input, outcome.channels) || !within(output, outcome.receivers)) {
        return outcome;
    }
    outcome.connectSent = true;
    const FrontMatrixReply connect = http.HttpGet(
        host, FrontMatrixHttp::ConnectPath(token, outcome.channels[static_cast<std::size_t>(input - 1)],
                                           outcome.receivers[static_cast<std::size_t>(output - 1)]));
    outcome.connected = connect.ok;
    outcome.timedOut = connect.timedOut;
    return outcome;
}

} // namespace quorlen
