#include "overlays/ui/SubtitleMessages.h"

#include <QApplication>

namespace quorlen {

void ShowSubtitleBox(QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

void ShowSubtitleStandardBox(QWidget* owner, const QString& text) {
    ShowSubtitleBox(owner, text, QApplication::applicationDisplayName(), QMessageBox::Warning);
}

} // namespace quorlen
