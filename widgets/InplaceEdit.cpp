/*
 * Emits escapePressed or enterPressed for those keys, then still passes every key, those two
 * included, to the line edit's normal handling.
 */
#include "widgets/InplaceEdit.h"

#include <QKeyEvent>

namespace quorlen {

void CInplaceEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace quorlen
