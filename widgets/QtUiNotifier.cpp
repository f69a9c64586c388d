/*
 * Shows a Notice as a QMessageBox on the GUI thread, whichever thread calls Present, and turns the
 * pressed button into one of the kId answer codes. A call already on this object's thread runs the
 * box inline. Any other thread posts the work as a queued call to this object and blocks in
 * HandOffAndWait until an answer comes back. The box takes the active modal dialog as its parent,
 * or else the owner window.
 */
#include "widgets/QtUiNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <vector>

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
    // thread() is the thread this QObject lives in; on that thread the box runs directly, with no
    // hand-off.
    if (QThread::currentThread() == thread()) {
        return showOnGuiThread(notice);
    }
    // The worker waits here for the operator; a quit ends the wait at once.
    const auto post = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, MarkHandOff(std::move(call)), Qt::QueuedConnection);
    };
    // The notice is captured by value, so the queued call holds its own copy. When the wait ends
    // without an answer, the caller gets kIdClosing.
    return HandOffAndWait<int>(post, [this, notice] { return showOnGuiThread(notice); }).value_or(kIdClosing);
}

namespace {

// Lists each button set's Qt standard buttons in the order they are added to the box. The trailing
// return covers a value outside the listed cases with a single OK.
std::vector<QMessageBox::StandardButton> buttonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return {QMessageBox::Ok};
    case MsgButtons::OkCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

// Every label goes through TemplateText in the three interface languages. Any button not listed
// here, OK included, gets the OK text.
QString buttonText(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Cancel:
        return TemplateText("Cancel", "取消", "取消");
    case QMessageBox::Yes:
        return TemplateText("Yes", "是", "是");
    case QMessageBox::No:
        return TemplateText("No", "否", "否");
    case QMessageBox::Retry:
        return TemplateText("Retry", "重试", "重試");
    default:
        return TemplateText("OK", "确定", "確定");
    }
}

} // namespace

int QtUiNotifier::showOnGuiThread(const Notice& notice) {
    // Over the dialog that asked, when one is open; else over the main window.
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox box(modal != nullptr ? modal : m_owner.data());
    box.setText(QString::fromStdString(NoticeText(notice)));
    // An untitled notice keeps QMessageBox's default title. Otherwise an empty caption falls back
    // to the application's display name.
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
    for (const QMessageBox::StandardButton button : buttonsOf(notice.buttons)) {
        box.addButton(button)->setText(buttonText(button));
    }
    // exec() returns the StandardButton that was pressed; for example, No in a YesNo box gives
    // kIdNo. Anything unmatched, Cancel included, maps to kIdCancel.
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
