/*
 * Strips trailing slashes from the executable's folder, reads hexadecimal digits into an int from
 * narrow or UTF-16 text, rounds doubles to int with clamping, and posts a localized error box
 * naming a failed preview card. The two hex readers share one template, so both text kinds follow
 * the same digit rules.
 */
#include "shell/SharedUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/LangText.h"
#include "platform/Notice.h"
#include "platform/Paths.h"

namespace quorlen {

namespace {

std::uint32_t hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

// Each digit shifts the 32-bit value left by four, so older digits fall off the top. Example:
// "1G2" with n=3 reads 1, 0, 2 and gives 0x102, which is 258. An n of zero or below reads nothing
// and gives 0.
template <class Char> int hexToInt(std::basic_string_view<Char> text, int n) {
    std::uint32_t value = 0;
    const std::size_t count = n > 0 ? std::min(text.size(), static_cast<std::size_t>(n)) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 4) | hexDigit(static_cast<char32_t>(text[i]));
    }
    return static_cast<int>(value);
}

} // namespace

std::string GetModuleDirectory() {
    // A program in "/" gives the empty text, so "<folder>/<name>" still builds a valid path.
    std::string folder = ModuleDirectory().string();
    // The loop removes every trailing slash, not just one: "/opt/app//" becomes "/opt/app".
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

int HexTextToInt(std::string_view text, int n) {
    return hexToInt(text, n);
}

int HexTextToInt(std::u16string_view text, int n) {
    return hexToInt(text, n);
}

int RoundToInt(double x) {
    // An infinite input passes the NaN test and is then caught by the clamps: +inf gives INT_MAX.
    const double r = std::floor(x + 0.5);
    if (std::isnan(r)) {
        return 0;
    }
    if (r >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (r <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(r);
}

void ShowRecordCardFailure(int index) {
    const std::string failed = GetLangText("GlobalDefines", "strFailed");
    const std::string text = GetLangText("GlobalDefines", "strRecordCard") +
                             std::to_string(static_cast<long long>(index) + 1) + failed;
    PostNotice({text, failed, MsgIcon::Error});
}

} // namespace quorlen
