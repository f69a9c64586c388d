// The slots of a text query are reused on their thread: what one query filled must never show through in
// the next, and a query made while another's slots are held gets slots of its own.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "link/ReplySlots.h"

namespace quorlen {
namespace {

TEST(ReplySlotsTest, ReusedSlotsComeBackEmptyAndNestedQueriesDoNotShare) {
    const std::string* first = nullptr;
    {
        ReplySlots slots;
        ASSERT_EQ(slots.size(), kReplySlots);
        slots[0] = "7";
        slots[kReplySlots - 1] = "9";
        first = &slots[0];
        ReplySlots nested;
        EXPECT_NE(&nested[0], first);
        EXPECT_TRUE(nested[0].empty());
        nested[3] = "5";
    }
    ReplySlots again;
    EXPECT_TRUE(again[0].empty());
    EXPECT_TRUE(again[3].empty());
    EXPECT_TRUE(again[kReplySlots - 1].empty());
    again[1] = "1";
    again.Clear();
    EXPECT_TRUE(again[1].empty());
    // Another thread has slots of its own.
    std::thread([first] {
        ReplySlots other;
        EXPECT_NE(&other[0], first);
    }).join();
}

TEST(ReplySlotsTest, SlotTextsReadAsTheCommandMethodsReadThem) {
    struct Case {
        const char* text;
        std::int32_t plain;
        std::int32_t withoutWallLetter;
    };
    const Case cases[] = {{"", 0, 0},      {" -12", -12, -12}, {"3A", 3, 3},
                          {"12B", 12, 12}, {"x", 0, 0},        {"4294967297", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SlotToInt(c.text), c.plain);
        EXPECT_EQ(SlotToIntWithoutWallLetter(c.text), c.withoutWallLetter);
    }
}

} // namespace
} // namespace quorlen
