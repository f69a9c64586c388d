#pragma once
// The switch page as the start-up load and the source refresh reach it: the reads run on the task
// runner's worker, write the port lists' audio fields (each under the list's own lock) and hand the
// blocked crosspoints and the output tree's entries, built whole, to sinks the page installs. A sink must
// only post to the page's thread.
#include <functional>
#include <vector>

#include "matrix/SwitchPageLoads.h"
#include "model/LoadTargets.h"

namespace quorlen {

class ModelParts;

class SwitchPageLoader : public SwitchPageTarget {
public:
    struct Sinks {
        std::function<void(BlockedCrosspoints blocked)> blocked;
        std::function<void(std::vector<OutputTreeEntry> entries)> tree;
        std::function<void()> volumes;
    };

    // Reads `parts`' matrix lists.
    SwitchPageLoader(ModelParts& parts, Sinks sinks);

    void LoadInputVolumes(int matrixInputCount) override;
    void LoadOutputVolumes(int matrixOutputCount) override;
    void LoadOutputTree() override;
    void LoadBlockedCrosspoints() override;

private:
    ModelParts& m_parts;
    Sinks m_sinks;
};

} // namespace quorlen
