#pragma once
// The subtitle dialogs' message boxes; GUI thread only.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace quorlen {

void ShowSubtitleBox(QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon);
// The application's standard box: its title as caption, a warning icon.
void ShowSubtitleStandardBox(QWidget* owner, const QString& text);

} // namespace quorlen
