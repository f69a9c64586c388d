/*
 * Checks what a remote caller sends against the forms device commands take, with one rule for
 * every number field: 1 to 5 ASCII digits, value at most 65535.
 */
#include "remote/RemoteValidators.h"

#include <cstddef>

#include "link/CommandConventions.h"

namespace quorlen {

namespace {

constexpr std::size_t kMaxNumberDigits = 5;
constexpr long kMaxNumber = 65535;

// A run of 1 to 5 ASCII digits whose value fits 16 bits.
bool isSmallNumber(std::string_view text) {
    if (text.empty() || text.size() > kMaxNumberDigits) {
        return false;
    }
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        // Five digits reach at most 99999, so this cannot overflow; "65536" is read whole and then
        // refused.
        value = value * 10 + (c - '0');
    }
    return value <= kMaxNumber;
}

} // namespace

bool IsRemoteWindowId(std::string_view text) {
    if (text.size() < 2) {
        return false;
    }
    const char letter = text.back();
    return letter >= 'A' && letter <= 'F' && isSmallNumber(text.substr(0, text.size() - 1));
}

bool IsRemotePortAddress(std::string_view text) {
    constexpr int kMaxParts = 3;
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        // substr(0, npos) takes the rest, so the last part is checked too; an empty part, as in
        // "3..1" or "3.", fails the digit check.
        if (++parts > kMaxParts || !isSmallNumber(text.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(dot + 1);
    }
}

bool IsRemoteWallIndex(int wallIndex) {
    return (wallIndex >= 0 && wallIndex <= 5) || wallIndex == kMatrixWall;
}

bool IsRemoteSceneNumber(int scene) {
    return scene >= 0 && scene <= 128;
}

} // namespace quorlen
