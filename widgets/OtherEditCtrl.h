#pragma once
// The editable report list of the IP-card settings: the same in-place editing with its own read-only
// columns.
#include "widgets/EditCtrl.h"

namespace quorlen {

class COtherEditCtrl : public CEditCtrl {
    Q_OBJECT
public:
    using CEditCtrl::CEditCtrl;

    // Columns 0, 1 and 6 are not editable.
    bool IsEditableColumn(int column) const override;
};

} // namespace quorlen
