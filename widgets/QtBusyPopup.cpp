#include "widgets/QtBusyPopup.h"

#include <QThread>
#include <QWidget>
#include <memory>

#include "platform/HandOff.h"
#include "platform/HandOffMark.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {

QtBusyPopup::QtBusyPopup(QObject* parent) : QObject(parent) {}

QtBusyPopup::~QtBusyPopup() = default;

void QtBusyPopup::SetOwner(QWidget* owner) {
    m_owner = owner;
}

std::function<void(std::function<void()>)> QtBusyPopup::post() {
    return [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, MarkHandOff(std::move(call)), Qt::QueuedConnection);
    };
}

bool QtBusyPopup::onGuiThread() const {
    return QThread::currentThread() == thread();
}

bool QtBusyPopup::ShowBusyDialog(bool show, const std::string& text) {
    if (!show) {
        const std::uint64_t serial = m_state.RequestClose(text);
        if (serial == 0) {
            return true;
        }
        if (onGuiThread()) {
            closeShowing(serial);
        } else {
            HandOffAndWait(post(), [this, serial] { closeShowing(serial); });
        }
        return true;
    }

    const auto showing = m_state.BeginShowing(text);
    if (!showing.started) {
        // Already showing: the new text is picked up at the next repaint.
        if (onGuiThread()) {
            passText(showing.serial, false);
        } else {
            QMetaObject::invokeMethod(
                this, MarkHandOff([this, serial = showing.serial] { passText(serial, false); }),
                Qt::QueuedConnection);
        }
        return true;
    }
    if (onGuiThread()) {
        return runShowing(showing.serial);
    }
    const std::uint64_t serial = showing.serial;
    const std::optional<bool> result =
        HandOffAndWait<bool>(post(), [this, serial] { return runShowing(serial); });
    if (!result) {
        // The quit overtook the showing. One that never began still counts as in progress: end it, after
        // the call that would have run it.
        QMetaObject::invokeMethod(this, MarkHandOff([this, serial] {
                                      if (!m_dialog || m_dialogSerial != serial) {
                                          m_state.EndShowing(serial);
                                      }
                                  }),
                                  Qt::QueuedConnection);
    }
    return result.value_or(true);
}

void QtBusyPopup::SetBusyText(const std::string& text) {
    const std::uint64_t serial = m_state.ChangeText(text);
    if (serial == 0) {
        return;
    }
    if (onGuiThread()) {
        passText(serial, true);
    } else {
        QMetaObject::invokeMethod(this, MarkHandOff([this, serial] { passText(serial, true); }),
                                  Qt::QueuedConnection);
    }
}

bool QtBusyPopup::IsBusyDialogVisible() const {
    return m_state.GetPhase() == BusyPopupState::Phase::Up;
}

bool QtBusyPopup::runShowing(std::uint64_t serial) {
    // Marked up before the loop starts: a close from a worker is then handled inside the dialog's own
    // loop, and a close that came while this showing was on its way ends it before any window appears.
    if (!m_state.MarkUp(serial)) {
        m_state.EndShowing(serial);
        return true;
    }
    auto dialog = std::make_unique<CWaittingMsg>(m_owner.data());
    dialog->SetText(m_state.Text());
    m_dialog = dialog.get();
    m_dialogSerial = serial;
    const int endCode = dialog->exec();
    m_dialog = nullptr;
    m_state.EndShowing(serial);
    return !CWaittingMsg::EndedByOperator(endCode);
}

void QtBusyPopup::closeShowing(std::uint64_t serial) {
    if (m_dialog && m_dialogSerial == serial) {
        m_dialog->done(CWaittingMsg::kEndClosed);
    }
}

void QtBusyPopup::passText(std::uint64_t serial, bool stopAnimation) {
    if (!m_dialog || m_dialogSerial != serial) {
        return;
    }
    // Always the latest stored text, whatever order the hand-overs arrive in.
    m_dialog->SetText(m_state.Text());
    if (stopAnimation) {
        m_dialog->StopAnimation();
    }
}

} // namespace quorlen
