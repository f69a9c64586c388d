#include "widgets/QtUiNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include "platform/HandOff.h"
#include "platform/HandOffMark.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

QtUiNotifier::QtUiNotifier(QObject* parent) : QObject(parent) {}

void QtUiNotifier::SetOwner(QWidget* owner) {
    m_owner = owner;
}

int QtUiNotifier::Present(const Notice& notice) {
    if (QThread::currentThread() == thread()) {
        return showOnGuiThread(notice);
    }
    // The worker waits here for the operator; a quit ends the wait at once.
    const auto post = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, MarkHandOff(std::move(call)), Qt::QueuedConnection);
    };
    return HandOffAndWait<int>(post, [this, notice] { return showOnGuiThread(notice); }).value_or(kIdClosing);
}

int QtUiNotifier::showOnGuiThread(const Notice& notice) {
    // Over the dialog that asked, when one is open; else over the main window.
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox box(modal != nullptr ? modal : m_owner.data());
    box.setText(QString::fromStdString(NoticeText(notice)));
    if (!notice.untitled) {
        box.setWindowTitle(notice.caption.empty() ? QApplication::applicationDisplayName()
                                                  : QString::fromStdString(notice.caption));
    }
    switch (notice.icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    // The buttons speak the interface language, whatever Qt's own translation.
    const auto add = [&box](QMessageBox::StandardButton button, const QString& text) {
        box.addButton(button)->setText(text);
    };
    switch (notice.buttons) {
    case MsgButtons::Ok:
        add(QMessageBox::Ok, TemplateText("OK", "确定", "確定"));
        break;
    case MsgButtons::OkCancel:
        add(QMessageBox::Ok, TemplateText("OK", "确定", "確定"));
        add(QMessageBox::Cancel, TemplateText("Cancel", "取消", "取消"));
        break;
    case MsgButtons::YesNo:
        add(QMessageBox::Yes, TemplateText("Yes", "是", "是"));
        add(QMessageBox::No, TemplateText("No", "否", "否"));
        break;
    case MsgButtons::YesNoCancel:
        add(QMessageBox::Yes, TemplateText("Yes", "是", "是"));
        add(QMessageBox::No, TemplateText("No", "否", "否"));
        add(QMessageBox::Cancel, TemplateText("Cancel", "取消", "取消"));
        break;
    case MsgButtons::RetryCancel:
        add(QMessageBox::Retry, TemplateText("Retry", "重试", "重試"));
        add(QMessageBox::Cancel, TemplateText("Cancel", "取消", "取消"));
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return kIdOk;
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    case QMessageBox::Retry:
        return kIdRetry;
    default:
        return kIdCancel;
    }
}

} // namespace quorlen
