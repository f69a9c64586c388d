/*
 * Decides for each typed character whether the numeric field drops it, lets it through or rewrites
 * the text. The rules allow at most one minus and one point and refuse a second leading zero.
 */
#include "shell/NumberEditFilter.h"

namespace quorlen {

namespace {

bool isDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}

bool isEditingKey(char32_t ch) {
    return ch == kNumberEditBackspace || ch == kNumberEditCode16;
}

NumberEditDecision accept() {
    return {NumberEditDecision::Kind::Accept, {}, 0};
}

NumberEditDecision refuse() {
    return {NumberEditDecision::Kind::Refuse, {}, 0};
}

} // namespace

NumberEditDecision FilterNumberChar(const std::string& text, int selStart, int selEnd, char32_t ch) {
    // With the whole text selected, any number character replaces the text, so the one-minus,
    // one-point and zero rules below do not apply.
    const bool wholeSelected = !text.empty() && selStart == 0 && selEnd == static_cast<int>(text.size());
    if (wholeSelected && (ch == U'.' || ch == U'-' || isDigit(ch) || isEditingKey(ch))) {
        return accept();
    }
    const bool hasMinus = text.find('-') != std::string::npos;
    if (ch == U'.') {
        return text.find('.') == std::string::npos ? accept() : refuse();
    }
    if (ch == U'-') {
        if (hasMinus) {
            return refuse();
        }
        if (selEnd == 0) {
            return accept();
        }
        // A minus typed inside the text is moved to the front; e.g. text "12" with the caret at 2
        // becomes "-12" with the caret at 3.
        return {NumberEditDecision::Kind::Replace, "-" + text, selEnd + 1};
    }
    if (isDigit(ch) || isEditingKey(ch)) {
        if (text.empty()) {
            return accept();
        }
        if (ch == U'0') {
            // Refuses a zero typed at or just after an existing leading zero; e.g. "0" with the
            // caret at 1 is refused, and so is "-05" with the caret at 2.
            const bool leadingZero = !hasMinus && text[0] == '0' && (selEnd == 0 || selEnd == 1);
            const bool leadingZeroAfterMinus =
                hasMinus && text.size() > 1 && text[1] == '0' && (selEnd == 1 || selEnd == 2);
            if (leadingZero || leadingZeroAfterMinus) {
                return refuse();
            }
        }
        return accept();
    }
    return refuse();
}

} // namespace quorlen
