#pragma once
// What the remote control service does on the device beyond the window commands (the communication
// manager's Cmd…Text methods): the scene calls, sent through the link on the connection's thread.
#include <cstdint>
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;

// One window of a recalled scene as the service reports it.
struct RemoteWindow {
    std::string winId;    // window number and wall letter, "3A"
    std::string sourceId; // "%d", or "%d.%d" for a sub-port
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int level = 0;
};

// Recalls scene `scene` of wall `wallIndex` (0 to 5, or the matrix) and reads back its windows (none
// for the matrix, whose read-back is a switch list). 0 when the device recalled it; else the failure.
int RecallRemoteScene(CCommunicateManager& link, int scene, int wallIndex,
                      std::vector<RemoteWindow>& windows);
// Has the device store the wall's (or the matrix's) current state as the scene. 0 when accepted.
int StoreRemoteScene(CCommunicateManager& link, int scene, int wallIndex);

// The windows of a flat scene list (9 values per window, ids without their letter) of a wall 0 to 5.
// A list that does not split into whole windows (an empty scene reads as the single value 0) has none.
std::vector<RemoteWindow> RemoteWindowsFromSceneList(const std::vector<std::int32_t>& values, int wallIndex);

} // namespace quorlen
