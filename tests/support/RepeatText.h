#pragma once
// Long texts for tests of bounds: a part repeated, and elements nested to a depth.
#include <string>

namespace quorlen::test {

inline std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += part;
    }
    return out;
}

// `depth` levels of <a>, with `innermost` at the bottom.
inline std::string Nested(int depth, const std::string& innermost = "") {
    return Repeat("<a>", depth) + innermost + Repeat("</a>", depth);
}

} // namespace quorlen::test
