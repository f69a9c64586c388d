#pragma once
// The subtitle dialogs' message boxes, as notices; GUI thread only.
#include <QString>

#include "platform/Notice.h"

namespace quorlen {

// A box with this caption; an empty caption is a box without one.
void ShowSubtitleBox(const QString& text, const QString& caption, MsgIcon icon);
// The application's standard box: its title as caption, a warning icon.
void ShowSubtitleStandardBox(const QString& text);

} // namespace quorlen
