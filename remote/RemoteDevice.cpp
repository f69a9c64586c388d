/*
 * Sends the scene commands through the link and turns a recalled wall scene's flat value list into
 * windows, nine values per window.
 */
#include "remote/RemoteDevice.h"

#include <algorithm>

#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/SceneRecords.h"

namespace quorlen {

int RecallRemoteScene(CCommunicateManager& link, int scene, int wallIndex,
                      std::vector<RemoteWindow>& windows) {
    std::vector<std::int32_t> values;
    int count = 0;
    const int result = link.CallScene(kUnitDevice, kPrefixNone, scene, values, count, 1, 0, wallIndex, 0);
    windows.clear();
    // The matrix's read-back is no window list, so it yields none, and a failed recall also leaves
    // the list empty.
    if (result == kResultOk && wallIndex != kMatrixWall) {
        // count may disagree with the list's size, so it is clamped to [0, size] before the list
        // is cut to it.
        values.resize(static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(values.size()))));
        windows = RemoteWindowsFromSceneList(values, wallIndex);
    }
    return result;
}

int StoreRemoteScene(CCommunicateManager& link, int scene, int wallIndex) {
    return link.CmdSAVE(kUnitDevice, kPrefixNone, scene, wallIndex);
}

std::vector<RemoteWindow> RemoteWindowsFromSceneList(const std::vector<std::int32_t>& values, int wallIndex) {
    std::vector<RemoteWindow> windows;
    if (values.size() % kWindowEntryValues != 0) {
        return windows;
    }
    for (std::size_t i = 0; i < values.size(); i += kWindowEntryValues) {
        // Values 0 and 4 of each entry are not read.
        const std::int32_t* w = &values[i];
        RemoteWindow window;
        window.winId = FormatWallId(w[1], wallIndex);
        window.sourceId = FormatSourceText(static_cast<std::uint32_t>(w[2]));
        window.level = w[3];
        window.left = w[5];
        window.top = w[6];
        window.right = w[7];
        window.bottom = w[8];
        windows.push_back(std::move(window));
    }
    return windows;
}

} // namespace quorlen
