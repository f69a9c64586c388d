#include "link/ReplySlots.h"

#include "platform/LeadingInteger.h"

namespace quorlen {

std::vector<std::string> MakeReplySlots() {
    return std::vector<std::string>(kReplySlots);
}

void ClearReplySlots(std::vector<std::string>& slots) {
    for (std::string& s : slots) {
        s.clear();
    }
}

std::int32_t SlotToInt(std::string_view text) {
    return ReadLeadingInteger(text, kWrappedInteger);
}

std::int32_t SlotToIntWithoutWallLetter(std::string_view text) {
    if (!text.empty() && text.find_first_of("ABCDEF") != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return SlotToInt(text);
}

} // namespace quorlen
