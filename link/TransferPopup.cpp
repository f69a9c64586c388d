#include "link/TransferPopup.h"

#include "platform/Waits.h"

namespace quorlen {

TransferPopup::TransferPopup(std::shared_ptr<BusyPopup> popup, const std::string& text,
                             std::atomic<bool>& cancel)
    : m_popup(std::move(popup)), m_cancel(cancel) {
    m_thread = std::thread([this, text] {
        if (!m_popup->ShowBusyDialog(true, text)) {
            m_cancel = true;
        }
        m_ended = true;
    });
}

TransferPopup::~TransferPopup() {
    Close();
}

void TransferPopup::Close() {
    if (!m_thread.joinable()) {
        return;
    }
    // A close sent before the popup is up could be lost with some popups; wait for it to come up.
    const auto check = GetWaits().popupCheck;
    while (!m_popup->IsBusyDialogVisible() && !m_cancel && !m_ended) {
        std::this_thread::sleep_for(check);
    }
    m_popup->ShowBusyDialog(false, {});
    m_thread.join();
}

} // namespace quorlen
