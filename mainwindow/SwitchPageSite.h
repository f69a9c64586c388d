#pragma once
// Where the matrix switching page meets the main window: the wall view state that also hands scene
// calls' switch lists and the loads' refresh to the page, and the page put into the view area with its
// dialogs, its refresh task and its zoom level.
#include <cstdint>
#include <functional>
#include <span>

#include "wall/WallViewModel.h"

namespace quorlen {

class CSwitchPage;
class ModelParts;
class ViewArea;

class SwitchPageWallViewModel : public WallViewModel {
public:
    // The windows' source facts come from the wall input list.
    SwitchPageWallViewModel();

    struct PageHooks {
        std::function<void(std::span<const std::int32_t> values)> applySwitchList;
        std::function<void()> refresh;
    };
    // Set on the user-interface thread while no load runs.
    void SetPageHooks(PageHooks hooks) { m_hooks = std::move(hooks); }

    void ApplySwitchList(std::span<const std::int32_t> values) override;
    void RefreshSwitchPage() override;

private:
    PageHooks m_hooks;
};

// Makes the page, puts it into the view area and installs it as the loads' switch page; `model` is the
// frame's wall view state.
CSwitchPage* InstallSwitchPage(ModelParts& parts, ViewArea& view, SwitchPageWallViewModel& model);
// The zoom level kept for the next run: read at start, written at exit.
int LoadSwitchZoomLevel();
void SaveSwitchZoomLevel(int level);

} // namespace quorlen
