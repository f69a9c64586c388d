#pragma once
// What the main frame's commands need of the wall view: the mode, the current wall, each wall's screens,
// windows and active area, and the zoom. The wall subsystem provides it; the commands never see how the
// wall is drawn.
#include <cstdint>
#include <span>
#include <vector>

#include "model/BasePort.h"
#include "model/SpliceModel.h"

namespace quorlen {

// One screen of a wall: right and bottom exclusive.
struct FrameScreen {
    std::int32_t screenNo = 0;
    std::int32_t outputPort = -1; // output address; -1 none
    tagPortRect rect;
};

class FrameView {
public:
    virtual ~FrameView() = default;

    // 1 matrix switching page, 2 wall canvas.
    virtual int GetViewMode() const = 0;
    virtual void SetViewMode(int mode) = 0;
    // 0-5; other values are ignored.
    virtual int GetCurrentWall() const = 0;
    virtual void SetCurrentWall(int wall) = 0;
    // Makes the current layout record a copy of the wall's layout.
    virtual void UseWallLayout(int wall) = 0;

    // -1 for a wall outside 0-5.
    virtual int GetWindowCount(int wall) const = 0;
    // Drops the wall's windows from the view; nothing is sent.
    virtual void RemoveAllWindows(int wall) = 0;
    // A device window list, 9 values a window (right and bottom inclusive).
    virtual void LoadWindowList(std::span<const std::int32_t> values, int wall) = 0;
    // The matrix switch list as the device reads back its matrix scene 0.
    virtual void ApplySwitchList(std::span<const std::int32_t> values) = 0;

    virtual std::vector<FrameScreen> GetScreens(int wall) const = 0;
    // By position in the wall's screen list; out of range is ignored.
    virtual void SetScreenOutputPort(int wall, int index, std::int32_t port) = 0;

    virtual bool IsActiveAreaEnabled(int wall) const = 0;
    // 0 also clears both active-area records of the wall.
    virtual void SetActiveAreaEnabled(int wall, int flag) = 0;

    // 1.0 = 100 %.
    virtual double GetZoomFactor() const = 0;
    virtual void SetZoom(double zoom) = 0;
    // The zoom at which the current wall fits a client area of that size with a margin on each side;
    // stores it and returns it.
    virtual double ZoomToFit(int clientWidth, int clientHeight) = 0;
};

} // namespace quorlen
