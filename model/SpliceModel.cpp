#include "model/SpliceModel.h"

#include <algorithm>

namespace quorlen {

tagSpliceModel::tagSpliceModel() : timing(BuiltInOutputTimings()[1]) {}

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
    layout.nMode = model.nMode;
    const TimingValues values = ToTimingValues(model.timing);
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
