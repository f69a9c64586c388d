#include "overlays/ui/SubtitleFontDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDialog>
#include <QGroupBox>

namespace quorlen {

std::unique_ptr<QFontDialog> MakeSubtitleFontDialog(const QFont& current, QWidget* owner) {
    auto dialog = std::make_unique<QFontDialog>(owner);
    // The platform's own dialog could not be kept from offering the effects.
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    dialog->setCurrentFont(current);
    // Qt's dialog keeps its underline and strike-out boxes in a group of their own.
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        if (!group->findChildren<QCheckBox*>().isEmpty()) {
            group->hide();
        }
    }
    return dialog;
}

std::optional<QFont> ChooseSubtitleFont(const QFont& current, QWidget* owner) {
    const auto dialog = MakeSubtitleFontDialog(current, owner);
    if (dialog->exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    QFont font = dialog->selectedFont();
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace quorlen
