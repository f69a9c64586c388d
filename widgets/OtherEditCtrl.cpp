/*
 * Overrides the base list's column check so that only columns other than 0, 1 and 6 accept
 * in-place edits.
 */
#include "widgets/OtherEditCtrl.h"

namespace quorlen {

bool COtherEditCtrl::IsEditableColumn(int column) const {
    return column != 0 && column != 1 && column != 6;
}

} // namespace quorlen
