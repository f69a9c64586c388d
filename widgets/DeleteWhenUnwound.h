#pragma once
// Deleting a widget or action that may be handling the event that led here. deleteLater alone is not
// enough once a modal loop runs inside that handler (a dialog, the busy popup): Qt deletes the object
// in the inner loop, and the handler below it goes on with a freed object when the dialog returns.
#include <QObject>

namespace quorlen {

// Deletes `object` once its thread is back in its outermost event loop: at once through deleteLater when
// no inner loop runs, else when the last inner loop has ended. The object should be hidden or detached by
// the caller; it stays owned by its parent until then, so a parent deleted first takes it along.
void DeleteWhenUnwound(QObject* object);

} // namespace quorlen
