#include "devicecfg/ConnectConfigActions.h"

#include "link/LinkStatus.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LanBroadcast.h"
#include "platform/BackgroundJob.h"
#include "platform/Notice.h"
#include "platform/Waits.h"
#include "shell/CurrentUser.h"
#include "shell/DeviceIdentification.h"
#include "shell/ResourceStrings.h"
#include "shell/Singletons.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "ConnectConfigDlg";
constexpr int kMaxSweepDevices = 254;

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

void tell(const char* key, const char* captionKey, MsgIcon icon) {
    PostNotice({text(key), captionKey ? text(captionKey) : std::string(), icon});
}

// The box of a device of the wrong type, with the whole type answer in hexadecimal.
void tellMismatch(std::int32_t rdfnAnswer) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "(0x%x)", static_cast<unsigned>(rdfnAnswer));
    PostNotice({text("strMessBox14") + hex, text("strMessBox8"), MsgIcon::Error});
}

void tellNoLink() {
    PostNotice({GetResourceString(kIdsNoDeviceLinked), {}, MsgIcon::Error});
}

void tellBaud(bool success) {
    const std::string message = text(success ? "strMessBox15" : "strMessBox16");
    PostNotice({message, message, MsgIcon::None});
}

// Opening a UDP link asks the device whether it takes UDP, and a connect may wait its whole window: from
// the GUI thread it runs as a background job behind the busy popup, as the identification after it does.
// False when the operator gave up with Escape (or the program is closing) before the open ended: the open
// then goes on alone, and closes the link it makes, which nothing would identify.
bool openLink(CCommunicateManager& link, std::function<void(CCommunicateManager&)> open) {
    BackgroundJob job("device link");
    job.SetPopup(GetLangText("MainFrm", "strProcessWaitData"));
    // Whichever comes first, the open's end or the giving up, decides what the link is left as.
    auto decided = std::make_shared<std::atomic<bool>>(false);
    const bool ended = job.Run<bool>([&link, open = std::move(open), decided](JobControl&) {
                              open(link);
                              const std::uint64_t made = link.ConnectionSerial();
                              if (decided->exchange(true) && made != 0 && link.ConnectionSerial() == made) {
                                  link.Disconnect();
                              }
                              return true;
                          })
                           .has_value();
    return ended || decided->exchange(true);
}

} // namespace

ConnectConfigActions::ConnectConfigActions(CCommunicateManager& link) : m_link(link) {}

bool ConnectConfigActions::ConnectLink(const ConnectChoice& choice, DeviceIdentifyHooks& hooks) {
    if (choice.linkType == 0) {
        // Only a real address may reach the resolver; a host name or a typing slip is refused here.
        if (!ParseIpv4Text(choice.address)) {
            tell("strMessBox4", "strMessBox8", MsgIcon::Error);
            return false;
        }
        if (!openLink(m_link, [address = choice.address, udp = choice.protocol == 1 ? 1 : 0](
                                  CCommunicateManager& link) { link.Connect(address, udp); })) {
            return false; // the operator's own choice: nothing to tell
        }
    } else {
        const auto port = SerialPortIndexOfName(choice.serialPortName);
        if (port && choice.serialRate > 0) {
            if (!openLink(m_link, [port = *port, rate = choice.serialRate](CCommunicateManager& link) {
                    link.OpenSerialLink(port, rate);
                })) {
                return false;
            }
        }
    }
    if (!m_link.IsConnected()) {
        tell("strMessBox9", "strMessBox8", MsgIcon::Error);
        return false;
    }
    if (!identify(hooks)) {
        m_link.Disconnect();
        return false;
    }
    CSysConfManager settings;
    settings.SetDefaultIP(choice.address);
    settings.SetInt("DefaultAdddresss", "LastMode", choice.linkType);
    settings.SetTCPorUDP(choice.protocol);
    tell("strMessBox7", "strMessBox8", MsgIcon::Information);
    return true;
}

bool ConnectConfigActions::identify(DeviceIdentifyHooks& hooks) {
    std::int32_t rdfnAnswer = -1;
    switch (IdentifyDevice(m_link, hooks, &rdfnAnswer)) {
    case IdentifyOutcome::Identified:
        return true;
    case IdentifyOutcome::WrongModel:
        tell("strMessBox13", "strMessBox8", MsgIcon::Error);
        return false;
    case IdentifyOutcome::OverTemperature:
        // Both temperature boxes were shown while the device was still linked.
        return false;
    case IdentifyOutcome::Cancelled:
        return false; // the operator's own choice: nothing to tell
    case IdentifyOutcome::UnservedType:
    case IdentifyOutcome::NoDeviceCode:
        tellMismatch(rdfnAnswer);
        return false;
    }
    return false;
}

void ConnectConfigActions::DisconnectLink(DeviceIdentifyHooks& hooks) {
    m_link.Disconnect();
    if (m_link.IsConnected()) {
        tell("strMessBox12", "strMessBox11", MsgIcon::Error);
    } else {
        tell("strMessBox10", "strMessBox11", MsgIcon::Information);
    }
    GetGlobalManager()->SetDeviceSubType(0);
    if (GetCurrentUser().level != kLevelNormalUser) {
        hooks.UpdateDevicePanels();
    }
}

std::optional<NetworkInputs> ConnectConfigActions::ReadDeviceNetwork() {
    if (!m_link.IsConnected()) {
        tellNoLink();
        return std::nullopt;
    }
    NetworkRecord record{};
    if (!IsAccepted(m_link.CmdRNET(kUnitDevice, kPrefixNone, record))) {
        tell("strMessBox1", "strMessBox2", MsgIcon::Error);
        return std::nullopt;
    }
    const NetworkInputs texts = NetworkInputsOfRecord(record);
    tell("strMessBox3", "strMessBox2", MsgIcon::Information);
    return texts;
}

NetworkInputField ConnectConfigActions::WriteDeviceNetwork(const NetworkInputs& inputs) {
    if (!m_link.IsConnected()) {
        tellNoLink();
        return NetworkInputField::None;
    }
    NetworkRecord record{};
    const NetworkInputField invalid = ReadNetworkInputs(inputs, record);
    if (invalid != NetworkInputField::None) {
        tell("strMessBox4", "strMessBox18", MsgIcon::Error);
        return invalid;
    }
    if (!IsAccepted(m_link.CmdWNET(kUnitDevice, kPrefixNone, record))) {
        tell("strMessBox5", "strMessBox18", MsgIcon::Error);
    } else {
        tell("strMessBox6", "strMessBox18", MsgIcon::Information);
    }
    return NetworkInputField::None;
}

std::optional<int> ConnectConfigActions::ApplyBaudRate(int index, const std::string& serialPortName) {
    const int target = BaudRateOfIndex(index);
    std::optional<int> result;
    if (target == 0) {
        // No rate chosen: nothing the device could be told.
    } else if (m_link.IsConnected()) {
        if (IsAccepted(m_link.CmdSCOM(index + 1))) {
            result = target;
        }
    } else if (const auto port = SerialPortIndexOfName(serialPortName)) {
        result = findSerialRate(index, *port);
    }
    if (result) {
        CSysConfManager().SetInt("LastComRate", "LastComRate", *result);
    }
    tellBaud(result.has_value());
    return result;
}

std::optional<int> ConnectConfigActions::findSerialRate(int index, int portIndex) {
    constexpr int kRates = static_cast<int>(kDeviceBaudRates.size());
    const int target = BaudRateOfIndex(index);
    const int code = index + 1;
    std::optional<int> result;
    m_link.SetFastPoll(1);
    m_link.OpenSerialLink(portIndex, target);
    int attemptIndex = index;
    bool accepted = false;
    for (int attempt = 0; attempt < kRates && !accepted; ++attempt) {
        accepted = IsAccepted(m_link.CmdSCOM(code));
        if (!accepted) {
            attemptIndex = (attemptIndex + 1) % kRates;
            m_link.Disconnect();
            m_link.OpenSerialLink(portIndex, BaudRateOfIndex(attemptIndex));
        }
    }
    if (accepted) {
        // The device switches over after its reply; it is asked again at the new rate.
        std::this_thread::sleep_for(GetWaits().baudSettle);
        m_link.Disconnect();
        m_link.OpenSerialLink(portIndex, target);
        std::int32_t answer = 0;
        if (IsAccepted(m_link.CmdGCOM(answer)) && answer == code) {
            result = target;
        }
    }
    m_link.SetFastPoll(0);
    m_link.Disconnect();
    return result;
}

std::optional<int> ConnectConfigActions::ReadDeviceBaudIndex() {
    std::int32_t answer = 0;
    if (!IsAccepted(m_link.CmdGCOM(answer)) || BaudRateOfIndex(answer - 1) == 0) {
        return std::nullopt;
    }
    return answer - 1;
}

std::vector<SearchRow> ConnectConfigActions::SearchByBroadcast() {
    return RowsOfBroadcast(FindDevicesByBroadcast());
}

std::vector<SearchRow> ConnectConfigActions::SweepSearch() {
    std::vector<tagLanDevice> found(kMaxSweepDevices);
    int count = 0;
    m_link.DiscoverDevices(found, count);
    found.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxSweepDevices)));
    return RowsOfSweep(found);
}

void ConnectConfigActions::TellSearchFinished() {
    tell("strMessBox17", nullptr, MsgIcon::Information);
}

} // namespace quorlen
