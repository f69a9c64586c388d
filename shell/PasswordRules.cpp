/*
 * Checks a password's length in UTF-16 units and its characters, and checks a password pair in the
 * order password, confirmation, then agreement.
 */
#include "shell/PasswordRules.h"

#include <algorithm>

#include "platform/TextCodec.h"

namespace quorlen {

std::size_t Utf16Length(const std::string& text) {
    return Utf8ToUtf16(text).size();
}

PasswordProblem CheckPasswordText(const std::string& password) {
    // The length is counted after conversion to UTF-16; non-ASCII text fails the character check
    // below in any case.
    if (Utf16Length(password) > kMaxPasswordLength) {
        return PasswordProblem::TooLong;
    }
    // Each byte is tested on its own; e.g. "pass_1" passes, and "Pass1" fails on the capital P.
    const bool valid = std::all_of(password.begin(), password.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    return valid ? PasswordProblem::None : PasswordProblem::InvalidCharacter;
}

PasswordPairProblem CheckPasswordPair(const std::string& password, const std::string& confirmation) {
    switch (CheckPasswordText(password)) {
    case PasswordProblem::TooLong:
        return PasswordPairProblem::PasswordTooLong;
    case PasswordProblem::InvalidCharacter:
        return PasswordPairProblem::PasswordInvalid;
    case PasswordProblem::None:
        break;
    }
    switch (CheckPasswordText(confirmation)) {
    case PasswordProblem::TooLong:
        return PasswordPairProblem::ConfirmationTooLong;
    case PasswordProblem::InvalidCharacter:
        return PasswordPairProblem::ConfirmationInvalid;
    case PasswordProblem::None:
        break;
    }
    return password == confirmation ? PasswordPairProblem::None : PasswordPairProblem::Mismatch;
}

} // namespace quorlen
