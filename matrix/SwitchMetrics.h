#pragma once
// The geometry that the switch page and its bars share, and the two scroll positions they share. The
// page computes the metrics from its size and zoom level; the bars only read them.
namespace quorlen {

// All values in pixels unless said otherwise.
struct tagSwitchMetrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int topStripHeight = 18;
    int bottomStripHeight = 18;
    int headWidth = 0;
    int headHeight = 30;
    int columnWidth = 0;
    int headerCellHeight = 30;
    int columnCount = 0; // grid columns, the all-outputs column 0 included
    int inputTestOffset = 1;
    int sourceWidth = 240;
    int columnsAreaWidth = 0;
    int buttonsAreaWidth = 60;
    int sourceCellX = 240;
    int sourceAreaHeight = 0;
    int sourceCellWidth = 240;
    int rowHeight = 0;
    int sourceFirstRow = 1;
    int rowCount = 0;
    int totalWidth = 0;
    int gridHeight = 0;
    int cellWidth = 0;
    int cellHeight = 21;
    int gridColumnCount = 0;
    int visibleRowCount = 0;
    int dotSize = 24;
    int setWidth = 240;
    int horizontalSpacing = 10;
    int verticalSpacing = 10;
    int fontSize = 16;
};

// First visible output and input positions of the matrix lists; user-interface thread only.
extern int g_nFirstOutput;
extern int g_nFirstInput;

} // namespace quorlen
