#pragma once
// A dialog's push button as this program makes them: named for the tests and the walk of the windows,
// and never the default one, so Enter in a field presses nothing.
#include <QPushButton>
#include <QString>

namespace quorlen {

inline QPushButton* NewDialogButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace quorlen
