#include "matrix/FrontMatrixSwitch.h"

#include "platform/TextCodec.h"

namespace quorlen {

namespace {

// True when the exchanges end here: a deadline passed or a stop came.
bool ends(const FrontMatrixReply& reply, FrontMatrixSwitchOutcome& outcome) {
    outcome.timedOut = reply.timedOut;
    outcome.stopped = reply.stopped;
    return reply.timedOut || reply.stopped;
}

} // namespace

bool RecordFrontMatrixChoice(CPreMatrixData& data, int input, int output) {
    data.m_SwitchStatus[output] = input;
    return data.Save();
}

FrontMatrixSwitchOutcome SwitchFrontMatrix(CPreMatrixData& data, int input, int output,
                                           FrontMatrixHttp& http) {
    const bool saved = RecordFrontMatrixChoice(data, input, output);
    FrontMatrixSwitchOutcome outcome = ExchangeFrontMatrixSwitch(
        {data.m_matrixLink, data.m_loginUser, data.m_loginPassword}, input, output, http);
    outcome.saved = saved;
    return outcome;
}

FrontMatrixSwitchOutcome ExchangeFrontMatrixSwitch(const FrontMatrixLogin& data, int input, int output,
                                                   FrontMatrixHttp& http) {
    FrontMatrixSwitchOutcome outcome;
    // The host goes out in the front matrix's 8-bit code page; characters it lacks are dropped.
    const std::string host = ToGbkDroppingOthers(data.link);
    // A failed login still asks for the lists, with an empty token; a front matrix that lets its deadline
    // pass is not asked again, so the operator waits for one time-out, not four.
    const FrontMatrixReply login = http.HttpGet(host, FrontMatrixHttp::LoginPath(data.user, data.password));
    if (ends(login, outcome)) {
        return outcome;
    }
    const std::string token = FrontMatrixHttp::ParseLoginReply(login.body).second;

    const FrontMatrixReply devices = http.HttpGet(host, FrontMatrixHttp::DevicesPath(token));
    if (ends(devices, outcome)) {
        return outcome;
    }
    outcome.receivers = FrontMatrixHttp::ParseIdList(devices.body, "api_response.devices", "device", "d_id");

    const FrontMatrixReply channels = http.HttpGet(host, FrontMatrixHttp::ChannelsPath(token));
    if (ends(channels, outcome)) {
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
    ends(connect, outcome);
    return outcome;
}

} // namespace quorlen
