/*
 * Sizes each visible column of a list to the wider of its caption and its widest row, raised to
 * the caller's minimum where one is given.
 */
#include "widgets/ListColumns.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <algorithm>

namespace quorlen {

void FitColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& minimum) {
    if (!view || !header) {
        return;
    }
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns are skipped and keep their width.
        if (header->isSectionHidden(column)) {
            continue;
        }
        int width = std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
        // `minimum` may be shorter than the column count; columns past its end get no floor.
        if (column < minimum.size()) {
            width = std::max(width, minimum[column]);
        }
        header->resizeSection(column, width);
    }
}

} // namespace quorlen
