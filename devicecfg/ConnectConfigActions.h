#pragma once
// What the connection dialog does with the device link: connect and identify, disconnect, read and
// write the device's network settings, change its serial rate, and the two LAN searches. Every outcome
// is told in a message box through the notifier; the dialog only moves texts in and out.
#include <optional>
#include <string>
#include <vector>

#include "devicecfg/ConnectConfigRules.h"

namespace quorlen {

class CCommunicateManager;
class DeviceIdentifyHooks;

// The link the operator chose.
struct ConnectChoice {
    int linkType = 0; // 0 network, 1 serial port
    int protocol = 0; // 0 TCP, 1 UDP
    std::string address;
    std::string serialPortName; // "COMn"
    int serialRate = 0;         // the device's present rate
};

class ConnectConfigActions {
public:
    explicit ConnectConfigActions(CCommunicateManager& link);

    // Opens the chosen link and identifies the device. True when a served device is linked; the choice
    // is then stored in the settings. A refused device leaves no link.
    bool ConnectLink(const ConnectChoice& choice, DeviceIdentifyHooks& hooks);
    void DisconnectLink(DeviceIdentifyHooks& hooks);

    // The device's network settings as texts; nothing when there is no link or the read failed.
    std::optional<NetworkInputs> ReadDeviceNetwork();
    // The field the operator must correct, or None (whether the device took the settings or not).
    NetworkInputField WriteDeviceNetwork(const NetworkInputs& inputs);

    // Sets the device's serial rate to list index `index`: over the link when one is up, else by
    // finding the device's present rate on `serialPortName`. The new rate, stored as the device's rate,
    // or nothing on failure.
    std::optional<int> ApplyBaudRate(int index, const std::string& serialPortName);
    // The baud list index of the device's present rate; nothing when it does not answer one.
    std::optional<int> ReadDeviceBaudIndex();

    // The searches; any thread. Neither tells that it has finished (see TellSearchFinished).
    std::vector<SearchRow> SearchByBroadcast();
    std::vector<SearchRow> SweepSearch();
    static void TellSearchFinished();

private:
    bool identify(DeviceIdentifyHooks& hooks);
    std::optional<int> findSerialRate(int index, int portIndex);

    CCommunicateManager& m_link;
};

} // namespace quorlen
