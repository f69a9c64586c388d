#pragma once
// Column widths of the dialogs' lists: wide enough for the header caption and for every row.
#include <QList>

class QAbstractItemView;
class QHeaderView;

namespace quorlen {

// Widens each column of `view` (whose column header is `header`) to fit its caption and its contents,
// never below minimum[column] where one is given. Run again after the rows change.
void FitColumns(QAbstractItemView* view, QHeaderView* header, const QList<int>& minimum = {});

} // namespace quorlen
