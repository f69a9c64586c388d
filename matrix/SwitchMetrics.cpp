/*
 * Holds the shared first visible output and input positions, both starting at zero.
 */
#include "matrix/SwitchMetrics.h"

namespace quorlen {

int g_nFirstOutput = 0;
int g_nFirstInput = 0;

} // namespace quorlen
