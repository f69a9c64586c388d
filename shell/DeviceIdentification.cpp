#include "shell/DeviceIdentification.h"
#include "link/LinkStatus.h"

#include <functional>
#include <optional>
#include <span>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "link/CommunicateManager.h"
#include "link/DeviceIdentity.h"
#include "platform/BackgroundJob.h"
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

// What the device told about itself; Identified when it is one to accept.
struct IdentityReads {
    IdentifyOutcome outcome = IdentifyOutcome::Identified;
    std::int32_t type = -1; // the type query's answer, -1 when not asked
    std::array<std::int32_t, 4> code{};
};

// The exchanges, in the order the device must see them; `stop` ends them between two (the operator's
// Escape on the popup).
IdentityReads readIdentity(CCommunicateManager& link, const std::function<bool()>& stop) {
    IdentityReads reads;
    if (link.CmdQZKT(kUnitDevice, kPrefixNone) != kDeviceModel) {
        reads.outcome = IdentifyOutcome::WrongModel;
        return reads;
    }
    if (stop()) {
        reads.outcome = IdentifyOutcome::Cancelled;
        return reads;
    }
    reads.type = link.CmdRDFN(kUnitDevice, kPrefixNone);
    if (stop()) {
        reads.outcome = IdentifyOutcome::Cancelled;
        return reads;
    }
    if (link.CmdGSTA(kUnitDevice, kPrefixNone) == kOverTemperature) {
        const std::string hot = GetResourceString(kIdsOverTemperature);
        PostNotice({hot, hot, MsgIcon::Error});
        const std::string clear = GetResourceString(kIdsOverTemperatureClear);
        PostNotice({clear, clear, MsgIcon::None});
        link.CmdCTMP();
        reads.outcome = IdentifyOutcome::OverTemperature;
        return reads;
    }
    if (!IsAcceptedDeviceType(reads.type)) {
        reads.outcome = IdentifyOutcome::UnservedType;
        return reads;
    }
    if (stop()) {
        reads.outcome = IdentifyOutcome::Cancelled;
        return reads;
    }
    // Read before anything changes, so that a device refused here leaves the previous state untouched
    // (apart from the folder, which must not keep pointing at the last device).
    if (!IsAccepted(link.CmdRCOD(kUnitDevice, kPrefixNone, std::span<std::int32_t, 4>(reads.code)))) {
        reads.outcome = IdentifyOutcome::NoDeviceCode;
    }
    return reads;
}

// The window does not wait for the device: from the GUI thread the reads run as a background job behind
// the busy popup, whose loop keeps the window answering.
IdentityReads readIdentityOffGuiThread(CCommunicateManager& link) {
    BackgroundJob job("device identification");
    job.SetPopup(GetLangText("MainFrm", "strProcessWaitData"));
    const std::optional<IdentityReads> reads = job.Run<IdentityReads>([&link](JobControl& control) {
        return readIdentity(link, [&control] { return control.Cancelled(); });
    });
    if (!reads || job.Cancelled()) {
        IdentityReads cancelled;
        cancelled.outcome = IdentifyOutcome::Cancelled; // the program is closing, or the operator gave up
        return cancelled;
    }
    return *reads;
}

} // namespace

std::string DeviceFolderNameOf(const std::array<std::int32_t, 4>& code) {
    return std::to_string(code[0]) + "-" + std::to_string(code[1]) + "-" + std::to_string(code[2]) + "-" +
           std::to_string(code[3]);
}

IdentifyOutcome IdentifyDevice(CCommunicateManager& link, DeviceIdentifyHooks& hooks,
                               std::int32_t* rdfnAnswer) {
    const IdentityReads reads = readIdentityOffGuiThread(link);
    if (rdfnAnswer) {
        *rdfnAnswer = reads.type;
    }
    if (reads.outcome == IdentifyOutcome::NoDeviceCode) {
        SetDeviceFolderName("");
    }
    if (reads.outcome != IdentifyOutcome::Identified) {
        return refuse(link, reads.outcome);
    }
    const std::int32_t typeValue = reads.type;
    const std::array<std::int32_t, 4>& code = reads.code;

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
