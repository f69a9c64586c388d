#pragma once
// The windows of the simulated device, per wall, and the handlers of the window commands that change
// them: OPEN, MOVE, SIZE, MOVS, MOVZ, SHUT, and the source cut RICT/WICT. The scene handlers
// (SimScenes.h) share the same state, so a recalled scene replaces a wall's windows.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DeviceSimulator.h"

namespace quorlen {

struct SimWindow {
    int id = 0;
    std::string source; // as the device received it: "5", "5.1"
    int level = 0;
    int fifth = 0;
    int left = 0;
    int top = 0;
    int right = 0;                 // inclusive
    int bottom = 0;                // inclusive
    std::array<int, 4> cut{};      // h-start, v-start, width, height; all 0 = none
    std::array<int, 5> contents{}; // kept for scene backups
    bool operator==(const SimWindow&) const = default;
};

// Thread-safe: the simulator's handlers run on its own thread.
class SimWindowState {
public:
    // Walls by letter: 'A' to 'F', 'N' for the matrix.
    std::vector<SimWindow> Windows(char wall) const;
    void SetWindows(char wall, std::vector<SimWindow> windows);
    // Runs `edit` on a wall's windows under the state's lock.
    void Edit(char wall, const std::function<void(std::vector<SimWindow>&)>& edit);
    // Asked with every wall's windows before and after a window command would change them; false
    // refuses the command and keeps the windows as they were.
    using WindowMap = std::map<char, std::vector<SimWindow>>;
    using Admission = std::function<bool(const WindowMap& before, const WindowMap& after)>;
    void SetAdmission(Admission admission);
    // As Edit, but the result must pass the admission; false when refused.
    bool EditAdmitted(char wall, const std::function<void(std::vector<SimWindow>&)>& edit);

private:
    mutable std::mutex m_mutex;
    std::map<char, std::vector<SimWindow>> m_walls;
    Admission m_admission;
};

void InstallWindowHandlers(DeviceSimulator& sim, std::shared_ptr<SimWindowState> state);

// Shared by the window and scene handlers.
namespace simwin {
// "3A" into 3 and 'A'; nothing for any other form or a letter outside `letters`.
std::optional<std::pair<int, char>> ParseWallId(const std::string& text, const std::string& letters);
std::optional<int> ParseInt(const std::string& text);
// "<[prefix,]CODE" + body + ">"; body starts with its own comma when not empty.
std::string Reply(const SimRequest& r, const std::string& body);
// ",1,3A,src,level,fifth,l,t,r,b" of a window list entry.
std::string EntryText(const SimWindow& w, char wall);
} // namespace simwin

} // namespace quorlen
