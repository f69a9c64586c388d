/*
 * Shows a message box on the thread this object lives in and turns the pressed button into one of
 * the kId answer codes. A call from that thread builds and runs the box directly. A call from any
 * other thread is posted there as a queued call, and the caller blocks until the answer comes
 * back.
 */
#include "mainwindow/QtUiNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include "platform/HandOff.h"
#include "platform/HandOffMark.h"

namespace quorlen {

QtUiNotifier::QtUiNotifier(QObject* parent) : QObject(parent) {}

void QtUiNotifier::SetOwner(QWidget* owner) {
    m_owner = owner;
}

int QtUiNotifier::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                             MsgIcon icon) {
    if (QThread::currentThread() == thread()) {
        return showOnGuiThread(text, caption, buttons, icon);
    }
    // The worker waits here for the operator; a quit ends the wait at once.
    const auto post = [this](std::function<void()> call) {
        // The queued invocation runs the marked call in the event loop of this object's thread.
        // The lambda below captures the texts by value, so the posted work holds its own copies.
        QMetaObject::invokeMethod(this, MarkHandOff(std::move(call)), Qt::QueuedConnection);
    };
    // When the hand-off yields no answer, the caller gets kIdClosing instead of a button code.
    return HandOffAndWait<int>(post, [this, text, caption, buttons,
                                      icon] { return showOnGuiThread(text, caption, buttons, icon); })
        .value_or(kIdClosing);
}

int QtUiNotifier::showOnGuiThread(const std::string& text, const std::string& caption, MsgButtons buttons,
                                  MsgIcon icon) {
    // With m_owner set, the box is parented to the main window; before SetOwner it has no parent
    // window.
    QMessageBox box(m_owner);
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(caption.empty() ? QApplication::applicationDisplayName()
                                       : QString::fromStdString(caption));
    switch (icon) {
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
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // Anything other than Ok, Yes, No or Retry maps to kIdCancel, Cancel itself included.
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
