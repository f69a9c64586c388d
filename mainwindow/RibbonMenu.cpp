#include "mainwindow/RibbonMenu.h"

#include <QAction>
#include <QMouseEvent>

namespace quorlen {

void RibbonMenu::mouseReleaseEvent(QMouseEvent* event) {
    QAction* action = actionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && action && action->menu() && action->isEnabled()) {
        // Close the whole menu chain first: the command may open a modal dialog.
        QMenu* top = this;
        while (auto* parentMenu = qobject_cast<QMenu*>(top->parentWidget())) {
            top = parentMenu;
        }
        top->close();
        close();
        action->trigger();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

} // namespace quorlen
