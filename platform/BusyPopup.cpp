#include "platform/BusyPopup.h"

#include <mutex>

#include "platform/RecordingBusyPopup.h"

namespace quorlen {

namespace {

std::mutex g_popupMutex;
std::shared_ptr<BusyPopup> g_popup = std::make_shared<RecordingBusyPopup>();

} // namespace

std::shared_ptr<BusyPopup> GetBusyPopup() {
    std::lock_guard lock(g_popupMutex);
    return g_popup;
}

std::shared_ptr<BusyPopup> SetBusyPopup(std::shared_ptr<BusyPopup> popup) {
    std::lock_guard lock(g_popupMutex);
    auto previous = g_popup;
    g_popup = popup ? std::move(popup) : std::make_shared<RecordingBusyPopup>();
    return previous;
}

} // namespace quorlen
