/*
 * Shows the clock dialogs' notices through the program's presenter: a warning for any given text,
 * and an untitled success notice.
 */
#include "overlays/ui/ClockMessageBoxes.h"

#include "overlays/ClockTexts.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

void ShowClockNotice(const std::string& text) {
    PresentNotice(Notice(text, {}, MsgIcon::Warning));
}

void ShowClockSetSuccess() {
    PresentNotice(Notice(ClockSetSuccessText()).Untitled());
}

} // namespace quorlen
