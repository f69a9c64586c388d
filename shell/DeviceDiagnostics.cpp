/*
 * Writes a diagnostic dump of the device's running state to a log file. For each port of the input
 * manager, it asks the link for the port's item count and then for each item in turn. Every raw
 * reply goes to the end of the run-state log, followed by CRLF. The count returned covers only
 * replies that reached the file.
 */
#include "shell/DeviceDiagnostics.h"

#include <fstream>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "platform/Paths.h"

namespace quorlen {

namespace {

// Opened per answer, as the service tools may read the file between answers; an answer that cannot be
// written is dropped.
bool AppendLine(const std::filesystem::path& file, const std::vector<unsigned char>& reply) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        return false;
    }
    out.write(reinterpret_cast<const char*>(reply.data()), static_cast<std::streamsize>(reply.size()));
    out.write("\r\n", 2);
    // Checked after both writes, so a reply whose bytes went out but whose CRLF failed is not
    // counted.
    return static_cast<bool>(out);
}

} // namespace

std::filesystem::path DeviceDiagnostics::RunStateLogPath() {
    // The log name is appended to the folder name as a plain string, not as a path step, so it
    // forms one file name with it.
    return DeviceInfoFolder() / (GetDeviceFolderName() + "run_state.log");
}

int DeviceDiagnostics::DumpRunState(CCommunicateManager& link, const CInputManager& inputs,
                                    const std::function<bool()>& stopped) {
    const std::filesystem::path file = RunStateLogPath();
    // Creates the DeviceInfo folder chain before the first append, which the ofstream would not
    // create by itself.
    CreateParentFolders(file);
    int written = 0;
    // An empty std::function means the dump is never stopped.
    const auto stop = [&stopped] { return stopped && stopped(); };
    for (const tagBasePort& port : inputs.GetPorts()) {
        if (stop()) {
            return written;
        }
        // A count of zero or less asks that port nothing more.
        const int count = link.TypedQueries().CmdGDRSCount(static_cast<std::uint32_t>(port.address));
        for (int item = 0; item < count; ++item) {
            // Nothing more can be asked once the link is gone.
            if (!link.IsConnected() || stop()) {
                return written;
            }
            // Each item is one blocking exchange on the calling thread.
            const auto reply = link.CmdGDRS(static_cast<std::uint32_t>(port.address), item);
            if (AppendLine(file, reply)) {
                ++written;
            }
        }
    }
    return written;
}

} // namespace quorlen
