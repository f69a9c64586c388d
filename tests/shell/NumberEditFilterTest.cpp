/*
 * Runs a table of typed characters through FilterNumberChar, each with the edit's current text and
 * selection, and checks whether it is accepted as typed, refused, or turned into a replacement
 * text and caret. Each row is checked on its own, so one wrong decision does not hide the rest.
 */
#include "shell/NumberEditFilter.h"

#include <gtest/gtest.h>

namespace quorlen {
namespace {

using Kind = NumberEditDecision::Kind;

// selStart and selEnd bound the selection; when they are equal they give the caret position, as in
// "12" with 2,2 for a caret after both digits.
struct FilterCase {
    const char* name;
    const char* text;
    int selStart;
    int selEnd;
    char32_t ch;
    Kind kind;
    // newText and caret are compared only for Replace rows, so the defaults on Accept and Refuse
    // rows are never read.
    const char* newText = "";
    int caret = 0;
};

TEST(NumberEditFilter, DecidesEveryKindOfCharacter) {
    const FilterCase cases[] = {
        {"minus after digits goes to the front", "12", 2, 2, U'-', Kind::Replace, "-12", 3},
        {"minus inside the text goes to the front", "12", 1, 1, U'-', Kind::Replace, "-12", 2},
        {"minus at the start is typed", "12", 0, 0, U'-', Kind::Accept},
        {"second minus refused", "-12", 3, 3, U'-', Kind::Refuse},
        {"first point accepted", "12", 2, 2, U'.', Kind::Accept},
        {"second point refused", "1.2", 3, 3, U'.', Kind::Refuse},
        {"point replaces a whole selection", "1.2", 0, 3, U'.', Kind::Accept},
        {"zero after a lone zero refused", "0", 1, 1, U'0', Kind::Refuse},
        {"zero before a leading zero refused", "0", 0, 0, U'0', Kind::Refuse},
        {"zero after a negative zero refused", "-0", 2, 2, U'0', Kind::Refuse},
        {"zero between minus and zero refused", "-0", 1, 1, U'0', Kind::Refuse},
        {"zero after other digits accepted", "10", 2, 2, U'0', Kind::Accept},
        {"zero after a point accepted", "0.", 2, 2, U'0', Kind::Accept},
        {"zero into empty text accepted", "", 0, 0, U'0', Kind::Accept},
        {"zero replaces a whole selection", "0", 0, 1, U'0', Kind::Accept},
        {"digit accepted", "0", 1, 1, U'7', Kind::Accept},
        {"backspace accepted", "12", 2, 2, kNumberEditBackspace, Kind::Accept},
        {"code 16 accepted", "12", 2, 2, kNumberEditCode16, Kind::Accept},
        {"letter refused", "12", 2, 2, U'a', Kind::Refuse},
        {"letter refused over a whole selection", "12", 0, 2, U'e', Kind::Refuse},
        {"space refused", "", 0, 0, U' ', Kind::Refuse},
        {"paste key refused", "12", 2, 2, 22, Kind::Refuse},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberEditDecision d = FilterNumberChar(c.text, c.selStart, c.selEnd, c.ch);
        EXPECT_EQ(d.kind, c.kind);
        // A minus typed inside the text moves to the front and pushes the caret one place right:
        // caret 2 in "12" becomes "-12" with caret 3.
        if (c.kind == Kind::Replace) {
            EXPECT_EQ(d.text, c.newText);
            EXPECT_EQ(d.caret, c.caret);
        }
    }
}

} // namespace
} // namespace quorlen
