/*
 * Converts line ends byte by byte in each direction: a CR is dropped only when an LF follows it,
 * and every LF gets a CR before it.
 */
#include "platform/LineEnds.h"

namespace quorlen {

std::string CrLfToLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR at the very end stays, because no byte follows it. For example, "\r\r\n" keeps its
        // first CR and becomes "\r\n".
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            out += bytes[i];
        }
    }
    return out;
}

std::string LfToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

} // namespace quorlen
