#pragma once
// What the remote control service does on the device: the window commands and the scene calls, each
// sent through the one communication manager on the calling connection's thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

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

// Argument texts of the window commands; the ids must have passed the remote validators.
// OPEN and MOVE: id, source, 0, left, top, right, bottom.
std::string FormatRemotePlacement(std::string_view winId, std::string_view sourceId, int left, int top,
                                  int right, int bottom);
std::string FormatRemoteSourceChange(std::string_view winId, std::string_view sourceId);
std::string FormatRemoteLayer(std::string_view winId, int z);

// One window command with its argument text, to the device as a whole. Result: the link's status,
// 0 only when the device answered "RTOK".
int SendRemoteWindowCommand(const char* code, const std::string& text);

// Recalls scene `scene` of wall `wallIndex` (0 to 5, or the matrix) and reads back its windows (none
// for the matrix, whose read-back is a switch list). 0 when the device recalled it; else the failure.
int RecallRemoteScene(int scene, int wallIndex, std::vector<RemoteWindow>& windows);
// Has the device store the wall's (or the matrix's) current state as the scene. 0 when accepted.
int StoreRemoteScene(int scene, int wallIndex);

// The windows of a flat scene list (9 values per window, ids without their letter) of a wall 0 to 5.
// A list that does not split into whole windows (an empty scene reads as the single value 0) has none.
std::vector<RemoteWindow> RemoteWindowsFromSceneList(const std::vector<std::int32_t>& values, int wallIndex);

} // namespace quorlen
