#pragma once
// Checks on what a remote caller sends before any of it becomes part of a device command: an id may
// only name a window, a port, a wall or a scene, never add fields or frames of its own.
#include <string_view>

namespace quorlen {

// A window number and its wall letter: digits then one of A to F ("3A"); the number at most 65535.
bool IsRemoteWindowId(std::string_view text);
// An input port address: "%d", "%d.%d" or "%d.%d.%d" ("5", "3.1", "5.1.1"); each number at most 65535.
bool IsRemotePortAddress(std::string_view text);
// Walls 0 to 5, or 20 for the matrix.
bool IsRemoteWallIndex(int wallIndex);
// Scene 0 (the current state) to 128.
bool IsRemoteSceneNumber(int scene);

} // namespace quorlen
