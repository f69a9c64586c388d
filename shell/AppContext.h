#pragma once
// What the application object owns for the parts it wires: each part is handed this when it registers
// and keeps a reference to what it needs, instead of looking it up. The start-up load's neighbours live
// here and are handed to the task runner.
#include <memory>

#include "model/LoadTargets.h"

namespace quorlen {

class AppContext {
public:
    AppContext() = default;
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The neighbours of the device loads: the main window, the wall view, the preview cards, the scene
    // stores, the switching page and the overlays each set their own here.
    LoadTargets& Targets() { return *m_targets; }
    // For the task runner, which may outlive this context's owner.
    std::shared_ptr<LoadTargets> SharedTargets() const { return m_targets; }

private:
    std::shared_ptr<LoadTargets> m_targets = std::make_shared<LoadTargets>();
};

} // namespace quorlen
