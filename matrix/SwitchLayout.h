#pragma once
// The switch page's geometry and scroll rules as plain functions: the metrics for a page size and zoom
// level, where a point falls on the crosspoint grid and the head bar, and where each scroll operation
// moves the first visible output or input.
#include <utility>

#include "matrix/SwitchMetrics.h"

namespace quorlen {

// Sizes of the page's pictures that the metrics depend on; the page draws its own, of these sizes.
struct SwitchArtSizes {
    int topStripHeight = 18;
    int bottomStripHeight = 18;
    int headHeight = 30;
    int arrowButtonWidth = 12;
    int gripWidth = 3;
};

inline constexpr int kSwitchZoomDefault = 3;
inline constexpr int kSwitchBandHeight = 120; // the band of vertical output names above the head bar
inline constexpr int kSwitchGridLeft = 5;     // the grid's first column starts this far in

// Only levels 1 to 3 have a zoom set; any other stored value is taken as the default level.
int ValidSwitchZoomLevel(int level);

tagSwitchMetrics ComputeSwitchMetrics(int width, int height, int zoomLevel, int outputCount, int inputCount,
                                      const SwitchArtSizes& art = {});

// (column, row) of the crosspoint dot under (x, y) in the grid's coordinates, (-1, -1) when the point
// misses every dot.
std::pair<int, int> SwitchGridHitTest(const tagSwitchMetrics& m, int x, int y);

// The head bar column under x (head bar coordinates), -1 outside the columns area.
int SwitchHeadColumnAt(const tagSwitchMetrics& m, int x);

// New first positions. `columns` is the grid's column count (the all-outputs column included), `rows`
// the visible row count; each returns `first` when the operation does not move.
int ScrollOutputsPageLeftFrom(int first, int columns);
int ScrollOutputsPageRightFrom(int first, int columns, int outputCount);
int ScrollOutputsLastFrom(int first, int columns, int outputCount);
int ScrollInputsPageUpFrom(int first, int rows);
int ScrollInputsPageDownFrom(int first, int rows, int inputCount);
int ScrollInputsLastFrom(int first, int rows, int inputCount);
// The wheel over the head bar: never past output count - column count.
int WheelOutputsFrom(int first, int columns, int outputCount, int wheelDelta);
// The horizontal scroll bar's maximum.
int OutputScrollMaximum(int columns, int outputCount);
// After the output list shrank: the first output that still fills the columns.
int ClampFirstOutput(int first, int columns, int outputCount);

} // namespace quorlen
