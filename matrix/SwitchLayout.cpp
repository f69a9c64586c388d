/*
 * Turns a page size, zoom level and port counts into the switch page's metrics, and answers the
 * geometry and scroll questions asked of those metrics. ComputeSwitchMetrics comes first: the hit
 * tests read the cell, dot and column sizes it sets, and the scroll functions take column and row
 * counts like the ones it produces. A zoom level outside 1 to 3 falls back to the default, so
 * every computation uses one of three size sets. Output scrolling leaves room for one extra
 * column, the all-outputs column; input scrolling has no such extra row.
 */
#include "matrix/SwitchLayout.h"

#include <algorithm>

namespace quorlen {

namespace {

struct ZoomSet {
    int cellSize;
    int sourceWidth;
    int horizontalSpacing;
    int verticalSpacing;
    int fontSize;
};

// Levels 1 and 2 have their own sets; every other level, 3 included, gets the largest set.
ZoomSet zoomSet(int level) {
    switch (level) {
    case 1:
        return {16, 240, 7, 7, 10};
    case 2:
        return {20, 240, 8, 8, 12};
    default:
        return {24, 240, 10, 10, 16};
    }
}

// With the three sets, cellSize plus verticalSpacing is 23, 28 or 34, so this floor only matters
// for smaller sets.
constexpr int kMinimumCellHeight = 21;

} // namespace

int ValidSwitchZoomLevel(int level) {
    return level >= 1 && level <= 3 ? level : kSwitchZoomDefault;
}

tagSwitchMetrics ComputeSwitchMetrics(int width, int height, int zoomLevel, int outputCount, int inputCount,
                                      const SwitchArtSizes& art) {
    const ZoomSet set = zoomSet(ValidSwitchZoomLevel(zoomLevel));
    tagSwitchMetrics m;
    m.pageWidth = width;
    m.pageHeight = height;
    m.topStripHeight = art.topStripHeight;
    m.bottomStripHeight = art.bottomStripHeight;
    m.headWidth = width;
    m.headHeight = art.headHeight;
    m.headerCellHeight = art.headHeight;
    m.columnWidth = set.cellSize + set.horizontalSpacing;
    m.sourceWidth = set.sourceWidth;
    m.buttonsAreaWidth = 5 * art.arrowButtonWidth;
    m.columnsAreaWidth = width - m.sourceWidth - m.buttonsAreaWidth;
    m.inputTestOffset = 1;

    const int gripsAndMargin = 2 * art.gripWidth + 4;
    // Example with the default art at zoom 3 and width 1000: columnWidth is 34, columnsAreaWidth
    // 1000 - 240 - 60 = 700, and grips plus margin take 10, so (700 - 10) / 34 = 20 columns fit.
    m.columnCount = std::max(0, (m.columnsAreaWidth - gripsAndMargin) / m.columnWidth);
    // With fewer outputs than fit, the grid shrinks to the outputs plus the all-outputs column,
    // and the buttons area takes the freed width. In the example above with 8 outputs: 9 columns,
    // columnsAreaWidth 9 * 34 + 10 = 316, buttonsAreaWidth 1000 - 240 - 316 = 444.
    if (outputCount < m.columnCount) {
        m.columnCount = std::max(0, outputCount) + 1;
        m.columnsAreaWidth = m.columnCount * m.columnWidth + gripsAndMargin;
        m.buttonsAreaWidth = width - m.sourceWidth - m.columnsAreaWidth;
    }

    m.totalWidth = m.columnsAreaWidth + m.buttonsAreaWidth;
    // The grid gets what the strips, the head bar and the band of output names leave. For example,
    // a height of 700 gives 700 - 18 - 18 - 30 - 120 = 514.
    m.gridHeight = height - m.topStripHeight - m.bottomStripHeight - m.headHeight - kSwitchBandHeight;
    m.cellHeight = std::max(set.cellSize + set.verticalSpacing, kMinimumCellHeight);
    m.rowHeight = m.cellHeight;
    m.cellWidth = m.columnWidth;
    m.gridColumnCount = m.columnCount;
    // For example, 514 / 34 gives 15 rows. The next step caps this at the input count, so the grid
    // never shows empty rows.
    m.visibleRowCount = std::max(0, m.gridHeight / m.cellHeight);
    m.visibleRowCount = std::min(m.visibleRowCount, std::max(0, inputCount));

    m.sourceCellX = m.sourceWidth;
    m.sourceAreaHeight = m.gridHeight;
    m.sourceCellWidth = m.sourceWidth;
    m.sourceFirstRow = 1;
    m.rowCount = m.visibleRowCount;
    m.dotSize = set.cellSize;
    m.setWidth = set.sourceWidth;
    m.horizontalSpacing = set.horizontalSpacing;
    m.verticalSpacing = set.verticalSpacing;
    m.fontSize = set.fontSize;
    return m;
}

std::pair<int, int> SwitchGridHitTest(const tagSwitchMetrics& m, int x, int y) {
    const std::pair<int, int> none{-1, -1};
    if (m.cellWidth <= 0 || m.cellHeight <= 0 || x < kSwitchGridLeft || y < 0 ||
        x >= kSwitchGridLeft + m.cellWidth * m.columnCount || y >= m.cellHeight * m.visibleRowCount) {
        return none;
    }
    const int column = (x - kSwitchGridLeft) / m.cellWidth;
    const int row = y / m.cellHeight;
    // The dot is centred in its cell. With cellWidth 34 and dotSize 24 it starts 5 pixels in, so x
    // = 76 lies in column 2 but left of that column's dot at 78, and the test misses.
    const int dotLeft = kSwitchGridLeft + column * m.cellWidth + (m.cellWidth - m.dotSize) / 2;
    const int dotTop = row * m.cellHeight + (m.cellHeight - m.dotSize) / 2;
    if (x < dotLeft || x >= dotLeft + m.dotSize || y < dotTop || y >= dotTop + m.dotSize) {
        return none;
    }
    return {column, row};
}

int SwitchHeadColumnAt(const tagSwitchMetrics& m, int x) {
    // The columns start 6 pixels right of the source area, and the last 10 pixels of the columns
    // area belong to no column.
    const int left = m.sourceWidth + 6;
    if (m.columnWidth <= 0 || x < left || x >= left + m.columnsAreaWidth - 10) {
        return -1;
    }
    return (x - left) / m.columnWidth;
}

int ScrollOutputsPageLeftFrom(int first, int columns) {
    return first == 0 ? first : std::max(0, first - columns);
}

int ScrollOutputsPageRightFrom(int first, int columns, int outputCount) {
    // When the last page already ends exactly at the last output, the view stays put. When two
    // more pages remain, it moves a whole page. Otherwise it jumps to the end, with one position
    // for the all-outputs column. Example with 30 outputs and 9 columns: 0 goes to 9, 9 goes to
    // 18, and 18 goes to 22.
    if (outputCount == first + columns) {
        return first;
    }
    if (first + 2 * columns < outputCount) {
        return first + columns;
    }
    return std::max(0, outputCount - columns + 1);
}

int ScrollOutputsLastFrom(int first, int columns, int outputCount) {
    if (outputCount == first + columns) {
        return first;
    }
    return std::max(0, outputCount - columns + 1);
}

int ScrollInputsPageUpFrom(int first, int rows) {
    return first == 0 ? first : std::max(0, first - rows);
}

int ScrollInputsPageDownFrom(int first, int rows, int inputCount) {
    if (inputCount == first + rows) {
        return first;
    }
    // The same steps as paging the outputs, but the end is inputCount - rows, with no extra row.
    if (first + 2 * rows < inputCount) {
        return first + rows;
    }
    return std::max(0, inputCount - rows);
}

int ScrollInputsLastFrom(int first, int rows, int inputCount) {
    if (inputCount == first + rows) {
        return first;
    }
    return std::max(0, inputCount - rows);
}

int WheelOutputsFrom(int first, int columns, int outputCount, int wheelDelta) {
    if (columns >= outputCount) {
        return first;
    }
    // One wheel notch of 120 moves one column, and a positive delta moves toward the first output.
    // The result stays between 0 and outputCount - columns.
    return std::min(std::max(0, first - wheelDelta / 120), outputCount - columns);
}

int OutputScrollMaximum(int columns, int outputCount) {
    // For example, 30 outputs and 9 columns give 22.
    return std::max(0, outputCount - columns + 1);
}

int ClampFirstOutput(int first, int columns, int outputCount) {
    // For example, when the list shrinks to 10 outputs with 9 columns, a first output of 5 is
    // pulled back to 2.
    if (outputCount < first + columns) {
        return std::max(0, outputCount - columns + 1);
    }
    return first;
}

} // namespace quorlen
