/*
 * Turns a model notice into a message box, using the language-pack text its section and key select
 * and the notice's icon.
 */
#include "widgets/ModelNoticeBox.h"

#include "base/LangText.h"
#include "platform/UiNotifier.h"

namespace quorlen {

void ShowModelNotice(const ModelNotice& notice) {
    ShowMessage(GetLangText(notice.section, notice.key), {}, notice.icon);
}

} // namespace quorlen
