#pragma once
// Shows the device link's notices to the operator: a message box each, in the order they came, with the
// language pack's text where the notice names an entry.
#include <string>

#include "link/LinkNotice.h"

namespace quorlen {

// The text the operator reads: the language pack's, or the notice's own when the pack has none.
std::string LinkNoticeText(const LinkNotice& notice);
// Makes the process's link notices appear through the message-box seam (GetUiNotifier).
void InstallLinkNoticePresenter();

} // namespace quorlen
