/*
 * Turns text and caption into a Notice and hands it to PresentNotice.
 */
#include "overlays/ui/SubtitleMessages.h"

#include "widgets/NoticePresenter.h"

namespace quorlen {

void ShowSubtitleBox(const QString& text, const QString& caption, MsgIcon icon) {
    Notice notice(text.toStdString(), caption.toStdString(), icon);
    // An empty caption marks the notice as untitled.
    if (caption.isEmpty()) {
        notice.Untitled();
    }
    PresentNotice(notice);
}

void ShowSubtitleStandardBox(const QString& text) {
    // The caption is left empty without Untitled.
    PresentNotice(Notice(text.toStdString(), {}, MsgIcon::Warning));
}

} // namespace quorlen
