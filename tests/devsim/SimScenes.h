#pragma once
// The stored scenes of the simulated device and the handlers of the scene commands: GFNS 256 (single or
// chunked window lists), CALL, GWNN/GWNM/GWCT, SAVE (current windows or a full list), SWNN/SWNM/SWCT,
// RSCN and WSCN. A recall replaces the wall's windows in the shared SimWindowState; a save stores them.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DeviceSimulator.h"
#include "SimWindows.h"

namespace quorlen {

struct SimScene {
    std::vector<SimWindow> windows;
    std::string name; // in the device's encoding; empty = none
    bool operator==(const SimScene&) const = default;
};

// Thread-safe: the simulator's handlers run on its own thread.
class SimSceneState {
public:
    // GFNS 256 answers 2 (chunked lists) when set, 1 otherwise.
    void SetChunked(bool chunked);
    bool Chunked() const;
    // Walls by letter: 'A' to 'F', 'N' for the matrix.
    std::optional<SimScene> Scene(char wall, int number) const;
    void SetScene(char wall, int number, SimScene scene);
    // Runs `edit` on a stored scene under the state's lock; false when there is no such scene.
    bool Edit(char wall, int number, const std::function<void(SimScene&)>& edit);
    // A device that stops answering part-way: CALL and RSCN for scene `number` and above get no reply
    // (0: every scene is answered).
    void SetSilentFrom(int number);
    bool IsSilent(int number) const;

    // Every recall (CALL of a stored scene, not a query) with the process clock's time it arrived.
    struct Recall {
        char wall = 0;
        int number = 0;
        std::chrono::steady_clock::time_point at;
    };
    void LogRecall(char wall, int number);
    std::vector<Recall> Recalls() const;
    void ClearRecalls();

private:
    mutable std::mutex m_mutex;
    bool m_chunked = false;
    int m_silentFrom = 0;
    std::map<std::pair<char, int>, SimScene> m_scenes;
    std::vector<Recall> m_recalls;
};

void InstallSceneHandlers(DeviceSimulator& sim, std::shared_ptr<SimWindowState> windows,
                          std::shared_ptr<SimSceneState> scenes);

} // namespace quorlen
