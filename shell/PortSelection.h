#pragma once
// The ports the operator last picked in the port trees. The wall canvas reads them when a port is
// dropped or double-clicked, the port menus and their dialogs when they act. GUI thread only.
#include <cstdint>

namespace quorlen {

// Device address of the input last selected, right-clicked, double-clicked or dragged; -1 at start.
extern std::int32_t g_nSelectedSource;
// The same for the output tree.
extern std::int32_t g_nSelectedOutput;
// The row whose tooltip shows in each tree; -1 none.
extern int g_nLastInputTipRow;
extern int g_nLastOutputTipRow;

} // namespace quorlen
