#pragma once
// The device's running-state dump for the service tools: every wall input is asked how many state items
// it reports (GDRS), then for each item, and the raw answers are appended to "<device folder>run_state.log"
// in the DeviceInfo folder, one line each.
#include <filesystem>
#include <functional>

namespace quorlen {

class CCommunicateManager;
class CInputManager;

class DeviceDiagnostics {
public:
    // "<config>/DeviceInfo/<device folder>run_state.log": the name runs on from the device folder's name,
    // where the device's service tools look for it.
    static std::filesystem::path RunStateLogPath();

    // Blocks for one count query per input and one exchange per item; the file is only ever appended to.
    // Returns the number of answers written. Asked through `link`; ends before its next question once
    // `stopped` says so (the operator closed the popup).
    static int DumpRunState(CCommunicateManager& link, const CInputManager& inputs,
                            const std::function<bool()>& stopped = {});
};

} // namespace quorlen
