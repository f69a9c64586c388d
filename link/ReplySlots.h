#pragma once
// Reply values of SendTextQuery read as numbers, the way the command methods read them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

// Slots for one text query; a reply of at most 8191 bytes carries fewer values than this.
constexpr std::size_t kReplySlots = 4096;

// The slots of one text query (or a sequence of them): a value the device did not send reads as empty.
// Queries come thousands at a time in a backup, so the slots are reused on each thread instead of made
// and freed per query; what a reply filled is emptied when they go back.
class ReplySlots {
public:
    ReplySlots();
    ~ReplySlots();
    ReplySlots(const ReplySlots&) = delete;
    ReplySlots& operator=(const ReplySlots&) = delete;

    operator std::span<std::string>() { return *m_slots; }
    std::string& operator[](std::size_t i) { return (*m_slots)[i]; }
    const std::string& operator[](std::size_t i) const { return (*m_slots)[i]; }
    std::size_t size() const { return m_slots->size(); }
    // Empties every slot before the next request of a sequence.
    void Clear();

private:
    std::unique_ptr<std::vector<std::string>> m_slots;
};

// Optional blanks and sign, then the leading digits; 0 when there are none. Wraps to 32 bits.
std::int32_t SlotToInt(std::string_view text);
// A text holding one of the wall letters A to F loses its last character before it is read.
std::int32_t SlotToIntWithoutWallLetter(std::string_view text);

} // namespace quorlen
