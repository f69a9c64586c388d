#pragma once
// Readable test names for table cases: the case's wire text with characters that test runners mangle
// replaced by "_".
#include <ostream>
#include <string>
#include <string_view>

namespace quorlen::test {

inline std::string CaseName(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool awkward = u < 0x20 || u > 0x7E || c == '"' || c == ';' || c == '\\' || c == '#' ||
                             c == '[' || c == ']' || c == '$';
        out += awkward ? '_' : c;
    }
    return out;
}

} // namespace quorlen::test
