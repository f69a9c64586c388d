#include "link/ReplySlots.h"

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
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t SlotToIntWithoutWallLetter(std::string_view text) {
    if (!text.empty() && text.find_first_of("ABCDEF") != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return SlotToInt(text);
}

} // namespace quorlen
