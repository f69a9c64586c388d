/*
 * Defines the selection and tooltip-row globals, each starting at -1 for none.
 */
#include "shell/PortSelection.h"

namespace quorlen {

std::int32_t g_nSelectedSource = -1;
std::int32_t g_nSelectedOutput = -1;
int g_nLastInputTipRow = -1;
int g_nLastOutputTipRow = -1;

} // namespace quorlen
