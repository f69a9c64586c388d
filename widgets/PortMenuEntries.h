#pragma once
// The planned entries of a port's context menu as menu actions, for the port trees' menus and the
// switching page's source bar alike.
#include <vector>

#include "shell/InputPortMenu.h"

class QMenu;

namespace quorlen {

// Adds planned entries to a menu: submenus, separators, disabled entries and each submenu's current
// entry as its default. An entry's command id is its action's data.
void AddPortMenuEntries(QMenu& menu, const std::vector<PortMenuEntry>& entries);

} // namespace quorlen
