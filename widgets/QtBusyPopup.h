#pragma once
// The busy popup of the program. Any thread may ask for it; its modal loop always runs on the GUI thread
// and a worker that shows it waits until it ends. Text changes and closes from workers are handed to the
// GUI thread, so the window is only ever touched there.
//
// A worker blocks while the GUI thread runs the showing or handles its close: the GUI thread must never
// wait for such a worker.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "platform/BusyPopup.h"
#include "platform/BusyPopupState.h"

class QWidget;

namespace quorlen {

class CWaittingMsg;

class QtBusyPopup : public QObject, public BusyPopup {
    Q_OBJECT
public:
    // Create on the GUI thread.
    explicit QtBusyPopup(QObject* parent = nullptr);
    ~QtBusyPopup() override;

    bool ShowBusyDialog(bool show, const std::string& text) override;
    void SetBusyText(const std::string& text) override;
    bool IsBusyDialogVisible() const override;
    std::uint64_t AddPhaseListener(std::function<void()> changed) override {
        return m_state.AddPhaseListener(std::move(changed));
    }
    void RemovePhaseListener(std::uint64_t id) override { m_state.RemovePhaseListener(id); }

    // The window the popup is centred on and blocks (the main window once it exists).
    void SetOwner(QWidget* owner);
    // A showing has been asked for and has not ended; it may not be up yet.
    bool IsShowingInProgress() const { return m_state.GetPhase() != BusyPopupState::Phase::Down; }
    // The popup window while a showing is up, else null. GUI thread only.
    CWaittingMsg* Dialog() const { return m_dialog; }

private:
    bool onGuiThread() const;
    std::function<void(std::function<void()>)> post();
    // Runs on the GUI thread, for the duration of the showing.
    bool runShowing(std::uint64_t serial);
    void closeShowing(std::uint64_t serial);
    void passText(std::uint64_t serial, bool stopAnimation);

    BusyPopupState m_state;
    QPointer<QWidget> m_owner;
    CWaittingMsg* m_dialog = nullptr;
    std::uint64_t m_dialogSerial = 0;
};

} // namespace quorlen
