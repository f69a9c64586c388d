#pragma once
// The busy popup of one clock-data transfer. It runs on a thread of its own so that it answers Escape
// while the transfer blocks in exchanges; Escape sets the transfer's cancel flag, the only state the two
// threads share.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/BusyPopup.h"

namespace quorlen {

class TransferPopup {
public:
    // Shows `text` at once. When a popup is already up only its text changes, and Escape on it is not
    // seen as a cancel.
    TransferPopup(std::shared_ptr<BusyPopup> popup, const std::string& text, std::atomic<bool>& cancel);
    ~TransferPopup();
    TransferPopup(const TransferPopup&) = delete;
    TransferPopup& operator=(const TransferPopup&) = delete;

    // Waits until the popup is up, cancelled or gone, closes it and waits for its thread. Closing never
    // sets the cancel flag. Later calls do nothing.
    void Close();

private:
    std::shared_ptr<BusyPopup> m_popup;
    std::atomic<bool>& m_cancel;
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

} // namespace quorlen
