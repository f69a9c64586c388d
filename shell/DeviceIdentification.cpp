#include "shell/DeviceIdentification.h"
#include "link/LinkStatus.h"

#include <span>

#include "base/DeviceFolder.h"
#include "base/LogManager.h"
#include "link/CommunicateManager.h"
#include "link/DeviceIdentity.h"
#include "platform/Notice.h"
#include "shell/CurrentUser.h"
#include "shell/ResourceStrings.h"
#include "shell/Singletons.h"

namespace quorlen {

namespace {

constexpr std::uint32_t kClassA0 = 0xA0;
constexpr std::uint32_t kClassB0 = 0xB0;
constexpr std::uint32_t kClassB1 = 0xB1;
constexpr std::uint32_t kClassC0 = 0xC0;
constexpr std::uint32_t kClassC1 = 0xC1;

constexpr int kViewModeMatrix = 1;
constexpr int kViewModeWall = 2;

IdentifyOutcome refuse(CCommunicateManager& link, IdentifyOutcome outcome) {
    link.Disconnect();
    return outcome;
}

void tellOverTemperature(CCommunicateManager& link) {
    const std::string hot = GetResourceString(kIdsOverTemperature);
    PostNotice({hot, hot, MsgIcon::Error});
    const std::string clear = GetResourceString(kIdsOverTemperatureClear);
    PostNotice({clear, clear, MsgIcon::None});
    link.CmdCTMP();
}

} // namespace

std::string DeviceFolderNameOf(const std::array<std::int32_t, 4>& code) {
    return std::to_string(code[0]) + "-" + std::to_string(code[1]) + "-" + std::to_string(code[2]) + "-" +
           std::to_string(code[3]);
}

IdentifyOutcome IdentifyDevice(CCommunicateManager& link, DeviceIdentifyHooks& hooks,
                               std::int32_t* rdfnAnswer) {
    if (rdfnAnswer) {
        *rdfnAnswer = -1;
    }
    if (link.CmdQZKT(kUnitDevice, kPrefixNone) != kDeviceModel) {
        return refuse(link, IdentifyOutcome::WrongModel);
    }
    const std::int32_t typeValue = link.CmdRDFN(kUnitDevice, kPrefixNone);
    if (rdfnAnswer) {
        *rdfnAnswer = typeValue;
    }
    if (link.CmdGSTA(kUnitDevice, kPrefixNone) == kOverTemperature) {
        tellOverTemperature(link);
        return refuse(link, IdentifyOutcome::OverTemperature);
    }
    if (!IsAcceptedDeviceType(typeValue)) {
        return refuse(link, IdentifyOutcome::UnservedType);
    }
    // Read before anything changes, so that a device refused here leaves the previous state untouched
    // (apart from the folder, which must not keep pointing at the last device).
    std::array<std::int32_t, 4> code{};
    if (!IsAccepted(link.CmdRCOD(kUnitDevice, kPrefixNone, std::span<std::int32_t, 4>(code)))) {
        SetDeviceFolderName("");
        return refuse(link, IdentifyOutcome::NoDeviceCode);
    }

    const std::uint32_t deviceClass = static_cast<std::uint32_t>(typeValue) >> 24;
    if (deviceClass == kClassB0 || deviceClass == kClassC0) {
        GetGlobalManager()->SetDeviceSubType(0);
    } else if (deviceClass == kClassB1 || deviceClass == kClassC1) {
        GetGlobalManager()->SetDeviceSubType(1);
    }
    const int level = GetCurrentUser().level;
    if (level != kLevelNormalUser && level != kLevelSceneUser) {
        hooks.UpdateDevicePanels();
    }
    if (deviceClass == kClassA0 || deviceClass == kClassB0) {
        hooks.SetViewModeAndSwitch(deviceClass == kClassA0 ? kViewModeWall : kViewModeMatrix);
        g_nViewModeLocked = 1;
    }

    const std::string folderName = DeviceFolderNameOf(code);
    SetDeviceFolderName(folderName);
    GetLogManager()->SetPath(CLogManager::DevicePath(folderName));
    hooks.ReloadSceneStores();
    return IdentifyOutcome::Identified;
}

} // namespace quorlen
