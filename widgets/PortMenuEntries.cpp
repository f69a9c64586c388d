/*
 * Turns planned port-menu entries into Qt menus and actions, recursing into nested entries; the
 * caller reads a triggered action's data to get its command id.
 */
#include "widgets/PortMenuEntries.h"

#include <QAction>
#include <QMenu>

namespace quorlen {

// Current entries are the submenu's default, drawn bold.
void AddPortMenuEntries(QMenu& menu, const std::vector<PortMenuEntry>& entries) {
    for (const PortMenuEntry& e : entries) {
        if (e.separator) {
            menu.addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(e.text);
        // An entry with children, or with id 0 even when it has none, becomes a submenu filled by
        // recursion; an id-0 leaf therefore shows as an empty submenu.
        if (!e.submenu.empty() || e.id == 0) {
            QMenu* sub = menu.addMenu(text);
            AddPortMenuEntries(*sub, e.submenu);
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setData(e.id);
        action->setEnabled(e.enabled);
        if (e.current) {
            menu.setDefaultAction(action);
        }
    }
}

} // namespace quorlen
