#pragma once
// What the main window needs of the two scene stores (the wall store with one list per wall, and the
// matrix store): the scenes to list and the call of one scene. The scene subsystem provides the real
// stores; until it is installed the window lists no scenes.
#include <vector>

#include "shell/RibbonModel.h"

namespace quorlen {

class FrameSceneSource {
public:
    virtual ~FrameSceneSource() = default;
    // The scenes of the matrix store, or of the given wall (0-5) of the wall store, ids ascending.
    virtual std::vector<RibbonSceneEntry> ListScenes(bool matrix, int wall) const = 0;
    // Starts the call of a stored scene on the device, whose outcome the source shows when the device has
    // answered; 1 when started, 0 when not.
    virtual int CallScene(bool matrix, int wall, int sceneId) = 0;
};

} // namespace quorlen
