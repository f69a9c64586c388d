#pragma once
// The character filter of the numeric edit field: which typed characters it takes and what they do.
#include <string>

namespace quorlen {

struct NumberEditDecision {
    enum class Kind {
        Refuse, // the character is dropped
        Accept, // the field handles the character as usual
        Replace // the field takes `text` and puts the caret at `caret`; the character itself is dropped
    };
    Kind kind = Kind::Refuse;
    std::string text;
    int caret = 0;
};

constexpr char32_t kNumberEditBackspace = 8;
constexpr char32_t kNumberEditCode16 = 16;

// `text` is the field's text, `selStart`/`selEnd` the selection (equal for a plain caret), in characters.
// The text of a numeric field holds only ASCII characters, so byte and character positions agree.
NumberEditDecision FilterNumberChar(const std::string& text, int selStart, int selEnd, char32_t ch);

} // namespace quorlen
