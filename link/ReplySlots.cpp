/*
 * Lends each ReplySlots a vector of kReplySlots strings from this thread's spare list and returns
 * it, emptied, when the object is destroyed, so nested queries on one thread hold separate sets.
 * Slot texts are read as wrapping 32-bit integers.
 */
#include "link/ReplySlots.h"

#include "platform/LeadingInteger.h"

namespace quorlen {

namespace {

// This thread's slots not in use; a query inside a query takes a second set.
thread_local std::vector<std::unique_ptr<std::vector<std::string>>> t_spare;

} // namespace

ReplySlots::ReplySlots() {
    if (!t_spare.empty()) {
        m_slots = std::move(t_spare.back());
        t_spare.pop_back();
    } else {
        m_slots = std::make_unique<std::vector<std::string>>(kReplySlots);
    }
}

ReplySlots::~ReplySlots() {
    Clear();
    t_spare.push_back(std::move(m_slots));
}

void ReplySlots::Clear() {
    for (std::string& s : *m_slots) {
        if (!s.empty()) {
            s.clear();
        }
    }
}

std::int32_t SlotToInt(std::string_view text) {
    return ReadLeadingInteger(text, kWrappedInteger);
}

std::int32_t SlotToIntWithoutWallLetter(std::string_view text) {
    // A letter anywhere counts: "12A" reads as 12, while "A12" becomes "A1" and so reads 0.
    if (!text.empty() && text.find_first_of("ABCDEF") != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return SlotToInt(text);
}

} // namespace quorlen
