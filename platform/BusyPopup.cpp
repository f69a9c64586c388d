#include "platform/BusyPopup.h"

#include "platform/GuardedValue.h"
#include "platform/RecordingBusyPopup.h"

namespace quorlen {

namespace {
GuardedValue<std::shared_ptr<BusyPopup>> g_popup{std::make_shared<RecordingBusyPopup>()};
} // namespace

std::shared_ptr<BusyPopup> GetBusyPopup() {
    return g_popup.Get();
}

std::shared_ptr<BusyPopup> SetBusyPopup(std::shared_ptr<BusyPopup> popup) {
    return g_popup.Set(popup ? std::move(popup) : std::make_shared<RecordingBusyPopup>());
}

} // namespace quorlen
