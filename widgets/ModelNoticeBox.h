#pragma once
// Shows what the device model told: the box with the language pack's text.
#include "model/ModelNotice.h"

namespace quorlen {

void ShowModelNotice(const ModelNotice& notice);

} // namespace quorlen
