/*
 * Supplies the defaults of a wall's layout record and copies it field by field to and from the
 * layout commands' shorter form, the timing passing through its flat value array.
 */
#include "model/SpliceModel.h"

#include <algorithm>

namespace quorlen {

namespace {

// 1024 x 768 at 60 Hz: the screen size the default 4 x 4 grid and its 4096 x 3072 total are made of.
tagTiming defaultScreenTiming() {
    // Each total is active plus blank: 1024 + 320 = 1344 and 768 + 38 = 806.
    tagTiming t;
    t.pixelClock = 6500;
    t.hActive = 1024;
    t.hBlank = 320;
    t.vActive = 768;
    t.vBlank = 38;
    t.hFrontPorch = 24;
    t.hSync = 136;
    t.vFrontPorch = 3;
    t.vSync = 6;
    t.hActiveRepeat = 1024;
    t.vActiveRepeat = 768;
    t.refresh = 60;
    t.hTotal = 1344;
    t.vTotal = 806;
    return t;
}

} // namespace

tagSpliceModel::tagSpliceModel() : timing(defaultScreenTiming()) {}

tagSpliceLayout ToSpliceLayout(const tagSpliceModel& model) {
    tagSpliceLayout layout;
    layout.nHorzScreens = model.nHorzScreens;
    layout.nVertScreens = model.nVertScreens;
    layout.nHorzLines = model.nHorzLines;
    layout.nVertLines = model.nVertLines;
    layout.nTotalWidth = model.nTotalWidth;
    layout.nTotalHeight = model.nTotalHeight;
    layout.nHorzSpace = model.nHorzSpace;
    layout.nVertSpace = model.nVertSpace;
    // nReserved1 and nReserved2 have no place in tagSpliceLayout and are left out.
    layout.nMode = model.nMode;
    const TimingValues values = ToTimingValues(model.timing);
    // The timing travels as the flat array that ToTimingValues produces.
    std::copy(values.begin(), values.end(), layout.timing.begin());
    return layout;
}

void ApplySpliceLayout(tagSpliceModel& model, const tagSpliceLayout& layout) {
    model.nHorzScreens = layout.nHorzScreens;
    model.nVertScreens = layout.nVertScreens;
    model.nHorzLines = layout.nHorzLines;
    model.nVertLines = layout.nVertLines;
    model.nTotalWidth = layout.nTotalWidth;
    model.nTotalHeight = layout.nTotalHeight;
    model.nHorzSpace = layout.nHorzSpace;
    model.nVertSpace = layout.nVertSpace;
    model.nMode = layout.nMode;
    model.timing = FromTimingValues(layout.timing);
}

// Spacing, mode, timing and nReserved2 are kept.
void ClearSpliceCounts(tagSpliceModel& model) {
    model.nHorzScreens = 0;
    model.nVertScreens = 0;
    model.nHorzLines = 0;
    model.nVertLines = 0;
    model.nTotalWidth = 0;
    model.nTotalHeight = 0;
    model.nReserved1 = 0;
}

} // namespace quorlen
