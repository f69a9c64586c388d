#pragma once
// What an account name and a password may hold. Lengths count UTF-16 code units, as the store does.
#include <cstddef>
#include <string>

namespace quorlen {

constexpr std::size_t kMaxUserNameLength = 127;
constexpr std::size_t kMaxPasswordLength = 20;

enum class PasswordProblem {
    None,
    TooLong,         // more than kMaxPasswordLength
    InvalidCharacter // anything but a-z, 0-9 and '_' (upper case included); an empty password passes
};

PasswordProblem CheckPasswordText(const std::string& password);

// A new password and its confirmation, checked in this order: the password, the confirmation, then that
// both agree.
enum class PasswordPairProblem {
    None,
    PasswordTooLong,
    PasswordInvalid,
    ConfirmationTooLong,
    ConfirmationInvalid,
    Mismatch
};

PasswordPairProblem CheckPasswordPair(const std::string& password, const std::string& confirmation);

// Length of UTF-8 text in UTF-16 code units.
std::size_t Utf16Length(const std::string& text);

} // namespace quorlen
