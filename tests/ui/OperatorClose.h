#pragma once
// Closing a window as the operator would: a box by its escape (or first) button, a dialog by Cancel,
// and where Cancel is not its way out, by the window's close.
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace quorlen::test {

inline void CloseLikeTheOperator(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        QAbstractButton* button = box->escapeButton();
        for (QAbstractButton* b : box->buttons()) {
            const QMessageBox::ButtonRole role = box->buttonRole(b);
            if (button == nullptr && (role == QMessageBox::RejectRole || role == QMessageBox::NoRole)) {
                button = b;
            }
        }
        if (button == nullptr) {
            button = box->buttons().value(0);
        }
        if (button != nullptr) {
            button->click();
        }
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        const QPointer<QDialog> alive(dialog);
        dialog->reject();
        if (alive && alive->isVisible()) {
            alive->close();
        }
        return;
    }
    window->close();
}

} // namespace quorlen::test
