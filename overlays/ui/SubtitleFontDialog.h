#pragma once
// The font dialog of a text subtitle. The device draws a subtitle in its own text colour, without
// underline or strike-out, so the dialog offers family, style and size only.
#include <QFont>
#include <memory>
#include <optional>

class QFontDialog;
class QWidget;

namespace quorlen {

// The dialog, set to `current`, its effect choices removed; not yet shown.
std::unique_ptr<QFontDialog> MakeSubtitleFontDialog(const QFont& current, QWidget* owner);
// Runs that dialog modally: the chosen font, or nothing when cancelled.
std::optional<QFont> ChooseSubtitleFont(const QFont& current, QWidget* owner);

} // namespace quorlen
