#include "overlays/ui/ClockMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "overlays/ClockTexts.h"

namespace quorlen {

void ShowClockNotice(QWidget* owner, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Ok, owner);
    box.exec();
}

void ShowClockSetSuccess(QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(ClockSetSuccessText()),
                    QMessageBox::Ok, owner);
    box.exec();
}

} // namespace quorlen
